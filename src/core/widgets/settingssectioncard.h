#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
enum class TextStyle;

// The shared look of the settings screen: the two-line header above each section and the standard
// card every section body is drawn in.
namespace SettingsSection {

// A wrapping label in bold of a type style, and a small muted one: the two text looks of the cards.
QLabel *boldLabel(const QString &text, TextStyle style, QWidget *parent = nullptr);
QLabel *mutedLabel(const QString &text, bool dark, QWidget *parent = nullptr, const QString &objectName = {});

// The header that introduces a section: the title (large, bold) over a small muted subtitle.
QWidget *header(const QString &title, const QString &subtitle, bool dark, QWidget *parent = nullptr);

// A full-width outlined button (at least 48 px high) for a card action that opens another page. The
// border takes `borderColor` when it is valid, else the accent colour.
QPushButton *outlinedButton(const QString &text, const QString &iconName, bool dark, QWidget *parent = nullptr,
                            const QColor &accent = {}, const QColor &borderColor = {});

// The style sheet of checkable choices (the tab chips, the role segments): plain and outlined while
// off, tinted and written in the accent colour while checked, with a ring while focused. It replaces
// the app's filled button look, which would make the unchosen ones look chosen.
QString choiceStyle(bool dark);

// A tappable row with a title, a muted subtitle and a chevron, drawn flat inside a card.
QPushButton *linkRow(const QString &title, const QString &subtitle, bool dark, QWidget *parent = nullptr);

// A row inside a card: a bold title over a muted subtitle and a switch at the right end. The switch
// toggles with Space and carries the title as its accessible name and the subtitle as its
// description. With a name, the switch is called so, the row name + "Row" and the subtitle
// name + "Explanation". A blank subtitle is hidden.
struct SwitchRow
{
    QWidget *row = nullptr;
    QCheckBox *toggle = nullptr;
    QLabel *title = nullptr;
    QLabel *subtitle = nullptr;
};
SwitchRow switchRow(const QString &title, const QString &subtitle, bool dark, const QString &name = {},
                    QWidget *parent = nullptr);

// A thin line between the rows of a card.
QWidget *divider(bool dark, QWidget *parent = nullptr);

} // namespace SettingsSection

// The standard section card: rounded corners and a thin border; its first row holds a tinted tile
// with the section's icon, a bold title over a one-line muted subtitle and, where the section has
// one main switch or button, that control at the right end. Content that depends on that control
// goes below the row, in contentLayout().
class SettingsSectionCard : public QFrame
{
    Q_OBJECT
public:
    SettingsSectionCard(const QString &iconName, const QString &title, const QString &subtitle, bool dark,
                        QWidget *parent = nullptr);

    // Places the section's main control at the right end of the first row (ownership passes).
    void setTrailing(QWidget *control);
    // The section's main switch, placed so: named `objectName`, it carries the card's title as its
    // accessible name (a card whose title changes renames it too).
    QCheckBox *addTrailingSwitch(const QString &objectName);
    // The column under the first row.
    QVBoxLayout *contentLayout() const { return m_content; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    bool isDark() const { return m_dark; }

private:
    bool m_dark;
    QHBoxLayout *m_firstRow = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QVBoxLayout *m_content = nullptr;
};
