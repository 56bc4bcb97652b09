#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class QFrame;
class QPushButton;
struct AppColors;

// How the register's chrome is drawn: colours in style sheets, the status bar's chips, the
// footer's actions.
namespace RegisterChromeLook {

QColor withAlpha(QColor colour, double alpha);
QString rgba(const QColor &c);
// Sets a style sheet only when it changed.
void setSheet(QWidget *w, const QString &sheet);
// A footer action: outlined in its colour at 30 % (a faint line for the default colour), an icon
// and, in the wide bar, its name.
void styleAction(QPushButton *b, const QString &icon, const QColor &ink, const QColor &border, const AppColors &c);
// The status bar's printer chip is a button drawn like the bar's other chips.
void setStatusButtonColour(QPushButton *button, const QColor &colour, const AppColors &c);
QFrame *divider(QWidget *parent);

// A status-bar chip: a small icon before a one-line label, both in the chip's colour. The mode
// tag has no icon.
class StatusChip : public QLabel
{
public:
    static constexpr int iconSize = 12;

    StatusChip(const QString &name, QWidget *parent);
    void setLook(const QString &icon, const QColor &colour);
    // What the chip stands for, for its tooltip and for screen readers (the compact bar shows
    // bare numbers).
    void setName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_colour;
};

} // namespace RegisterChromeLook

// A choice of a row of choices (layout switch, compact segments): the chosen one filled with the
// accent and white, the others plain in `ink` with the given border colour.
void styleRegisterChoice(QPushButton *b, const QString &icon, bool chosen, const QColor &accent, const QColor &ink,
                         const AppColors &c, const QColor &border);
