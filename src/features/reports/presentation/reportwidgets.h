#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStyle>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The rounded card every report and dashboard section sits in: a title line and a body, on the
// look's surface with its card border.
class ReportCard : public QFrame
{
    Q_OBJECT
public:
    explicit ReportCard(const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    QLabel *titleLabel() const { return m_title; }
    // The title line's layout, for an item at its right end.
    class QHBoxLayout *titleRow() const { return m_titleRow; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QHBoxLayout *m_titleRow;
    QVBoxLayout *m_body;
};

namespace ReportWidgets {
// A centred, word-wrapped text (empty states, errors).
QLabel *centredText(const QString &text, QWidget *parent = nullptr, const QColor &color = QColor());
// The waiting state of a card: a spinner in the middle.
QWidget *waiting(QWidget *parent = nullptr);
// Removes and deletes every item of a layout.
void clearLayout(class QLayout *layout);
// Keeps the widget's place in its layout while it is hidden.
void keepPlaceWhileHidden(QWidget *widget);
// A paging button: the style's icon, the tip as its tooltip and accessible name, reached with Tab.
QToolButton *pageButton(QStyle::StandardPixmap icon, const QString &tip, const QString &name, QWidget *parent);
// Dates and times on the reports are written in English ("Mar 7, 2026 · 4:05 PM").
inline const QLocale english = QLocale(QLocale::English, QLocale::UnitedStates);
} // namespace ReportWidgets

class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace ReportWidgets {
// A read-only table view over its own model, sized to its rows (the page scrolls, not the table),
// scrolling sideways when the columns do not fit.
QTableView *table(const QStringList &headers, QWidget *parent, const QString &objectName, bool fitRows = true);
// Sizes the columns to their contents and, for a table that does not scroll by itself, its
// height to all its rows. Call once the rows are in.
void fitToRows(QTableView *view);

// A table's rows gathered apart from the table, so that the table takes them in one go and its
// columns are measured once from the font's metrics, not laid out cell by cell.
class TableRows
{
public:
    explicit TableRows(QTableView *view);
    // One row of display texts; a bold column list and per-column colours are optional.
    void append(const QStringList &cells, const QList<int> &boldColumns = {}, const QHash<int, QColor> &colors = {});
    // The table shows these rows in place of its old ones, columns and height fitted.
    void show();

private:
    // One font's text widths, each distinct text measured once.
    struct Measure
    {
        explicit Measure(const QFont &font) : metrics(font), fontUsed(font) {}
        qreal width(const QString &text);
        const QFont &font() const { return fontUsed; }
        void setBold(bool bold)
        {
            fontUsed.setBold(bold);
            metrics = QFontMetricsF(fontUsed);
        }
        QFontMetricsF metrics;
        QFont fontUsed;
        QHash<QString, qreal> widths;
    };

    QTableView *m_view;
    QStandardItemModel *m_model;
    Measure m_plain;
    Measure m_bold;
    QFont m_boldFont;
    // Each column's widest text so far, measured as the rows come in.
    QList<qreal> m_widest;
};
} // namespace ReportWidgets
