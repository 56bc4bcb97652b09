#include "features/reports/presentation/reportsheader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/look/apptheme.h"
#include "core/widgets/appicons.h"
#include "core/widgets/flowlayout.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The row of controls, scrolling sideways when its place is narrower than the row.
class SidewaysRow : public QScrollArea
{
public:
    SidewaysRow(QWidget *content, QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(u"reportsHeaderControls"_s);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidgetResizable(true);
        // Sized when it is placed: sized here, its controls would be styled before the screen
        // has its place, and styled again under the window's sheet when it gets it.
        content->setAttribute(Qt::WA_Resized);
        setWidget(content);
        // The header's own background shows through.
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }
    QSize sizeHint() const override { return widget()->sizeHint(); }
    QSize minimumSizeHint() const override { return QSize(0, widget()->sizeHint().height()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QSize content = widget()->sizeHint();
        return content.height() + (width < content.width() ? horizontalScrollBar()->sizeHint().height() : 0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The row's size follows its controls (the date button's text changes): the header places
        // it again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

// The title and chips (the lead) beside the controls (the trail) when both fit side by side and
// the layout is not compact; else the trail under the lead, across the whole width.
class ReportsHeaderLayout : public QLayout
{
public:
    ReportsHeaderLayout(QWidget *parent, QWidget *lead, QWidget *trail) : QLayout(parent)
    {
        addWidget(lead);
        addWidget(trail);
    }
    ~ReportsHeaderLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void setCompact(bool compact)
    {
        if (compact == m_compact)
            return;
        m_compact = compact;
        invalidate();
    }
    // Whether the trail stands under the lead at this width (the header's whole width).
    bool stackedAt(int width) const
    {
        const QMargins m = contentsMargins();
        return m_compact ||
               lead()->minimumSize().width() + spacing() + trail()->sizeHint().width() > width - m.left() - m.right();
    }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override
    {
        const QMargins m = contentsMargins();
        const int width = std::max(lead()->minimumSize().width(), trail()->minimumSize().width());
        return QSize(width + m.left() + m.right(), place(QRect(0, 0, width + m.left() + m.right(), 0), false));
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const QSize leadHint = lead()->sizeHint();
        const QSize trailHint = trail()->sizeHint();
        return QSize(leadHint.width() + spacing() + trailHint.width() + m.left() + m.right(),
                     std::max(leadHint.height(), trailHint.height()) + m.top() + m.bottom());
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    static int heightAt(const QLayoutItem *item, int width)
    {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    // Places both parts in the rectangle (or only measures) and answers the height they take.
    int place(const QRect &rect, bool apply) const
    {
        const QMargins m = contentsMargins();
        const QRect area = rect.marginsRemoved(m);
        int height = 0;
        if (stackedAt(rect.width())) {
            const int leadHeight = heightAt(lead(), area.width());
            const int trailHeight = heightAt(trail(), area.width());
            if (apply) {
                lead()->setGeometry(QRect(area.x(), area.y(), area.width(), leadHeight));
                trail()->setGeometry(QRect(area.x(), area.y() + leadHeight + spacing(), area.width(), trailHeight));
            }
            height = leadHeight + spacing() + trailHeight;
        } else {
            const int trailWidth = trail()->sizeHint().width();
            const int leadWidth = area.width() - spacing() - trailWidth;
            const int leadHeight = heightAt(lead(), leadWidth);
            const int trailHeight = heightAt(trail(), trailWidth);
            height = std::max(leadHeight, trailHeight);
            if (apply) {
                lead()->setGeometry(QRect(area.x(), area.y(), leadWidth, leadHeight));
                trail()->setGeometry(QRect(area.right() + 1 - trailWidth, area.y() + (height - trailHeight) / 2,
                                           trailWidth, trailHeight));
            }
        }
        return height + m.top() + m.bottom();
    }

    QLayoutItem *lead() const { return m_items.at(0); }
    QLayoutItem *trail() const { return m_items.at(1); }

    QList<QLayoutItem *> m_items;
    bool m_compact = false;
};

namespace {

// The date and view buttons are small outlined buttons (the view being shown in the accent colour,
// tinted, with a stronger border), as is the export button beside them; the chips are tinted pills.
QPushButton *compactOutlined(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("compactOutlined", true);
    return b;
}

} // namespace

// The controls' looks are kinds of the app's sheet: a sheet of the header's own would have every
// control styled again when the screen, made away from the window, is placed in it.
ReportsHeader::ReportsHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"reportsHeader"_s);
    auto *lead = new QWidget(this);
    lead->setObjectName(u"reportsHeaderTitle"_s);
    auto *column = new QVBoxLayout(lead);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(u"Reports & Analytics"_s, lead);
    title->setFont(AppTheme::font(TextStyle::titleLarge));
    column->addWidget(title);
    auto *chips = new FlowLayout;
    const struct
    {
        const char16_t *text;
        const char16_t *name;
        int days;
        bool thisMonth;
    } presets[] = {{u"Today", u"presetToday", 1, false},
                   {u"7 days", u"preset7Days", 7, false},
                   {u"30 days", u"preset30Days", 30, false},
                   {u"This month", u"presetThisMonth", 1, true}};
    for (const auto &preset : presets) {
        auto *chip = new QPushButton(QString::fromUtf16(preset.text), lead);
        chip->setObjectName(QString::fromUtf16(preset.name));
        chip->setProperty("chip", true);
        const int days = preset.days;
        const bool thisMonth = preset.thisMonth;
        connect(chip, &QPushButton::clicked, this, [this, days, thisMonth] { emit presetChosen(days, thisMonth); });
        chips->addWidget(chip);
    }
    column->addLayout(chips);

    auto *row = new QWidget(this);
    m_controls = new QHBoxLayout(row);
    m_controls->setContentsMargins(0, 0, 0, 0);
    m_controls->setSpacing(6);
    // In the sideways row before the controls are in it: measured now, the controls would be
    // styled before the screen has its place, and styled again when it gets it.
    auto *trail = new SidewaysRow(row, this);
    m_dateButton = compactOutlined(QString(), u"reportsDateButton"_s, row);
    connect(m_dateButton, &QPushButton::clicked, this, &ReportsHeader::pickRange);
    auto *refresh = new QToolButton(row);
    refresh->setObjectName(u"reportsRefresh"_s);
    refresh->setIcon(AppIcons::standard(QStyle::SP_BrowserReload));
    refresh->setToolTip(u"Refresh"_s);
    refresh->setAccessibleName(u"Refresh"_s);
    refresh->setFocusPolicy(Qt::StrongFocus);
    connect(refresh, &QToolButton::clicked, this, &ReportsHeader::refresh);
    m_historyButton = compactOutlined(u"History"_s, u"reportsHistoryButton"_s, row);
    connect(m_historyButton, &QPushButton::clicked, this, &ReportsHeader::historyClicked);
    m_retailButton = compactOutlined(u"Retail"_s, u"reportsRetailButton"_s, row);
    connect(m_retailButton, &QPushButton::clicked, this, &ReportsHeader::retailClicked);
    for (QWidget *w : {static_cast<QWidget *>(m_dateButton), static_cast<QWidget *>(refresh),
                       static_cast<QWidget *>(m_historyButton), static_cast<QWidget *>(m_retailButton)})
        m_controls->addWidget(w);
    // Under the title the controls keep their own widths, from the start of the line.
    m_controls->addStretch(1);

    m_layout = new ReportsHeaderLayout(this, lead, trail);
    m_layout->setContentsMargins(24, 12, 24, 8);
    m_layout->setSpacing(8);
}

void ReportsHeader::addExportButton(QAbstractButton *button)
{
    button->setProperty("compactOutlined", true);
    button->setProperty("withMenu", true);
    m_controls->insertWidget(m_controls->count() - 1, button);
}

void ReportsHeader::setRange(const ReportDateRange &range)
{
    m_range = range;
    showRange();
}

void ReportsHeader::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_layout->setCompact(compact);
    showRange();
}

void ReportsHeader::showRange()
{
    const QString range = ReportWidgets::english.toString(m_range.start, u"MMM d"_s) + u" – "_s +
                          ReportWidgets::english.toString(m_range.end, u"MMM d, yyyy"_s);
    m_dateButton->setText(m_compact ? u"Dates"_s : range);
    m_dateButton->setAccessibleName(u"Date range "_s + range);
}

void ReportsHeader::setShownView(View view)
{
    if (view == m_view)
        return;
    const auto shows = [](QPushButton *b, QPushButton *history, View shown) {
        return b == history ? shown == View::history : shown == View::retail;
    };
    const View before = m_view;
    m_view = view;
    for (QPushButton *b : {m_historyButton, m_retailButton}) {
        const bool current = shows(b, m_historyButton, view);
        if (shows(b, m_historyButton, before) == current)
            continue;
        b->setProperty("current", current);
        // The sheet's selectors read the property when the button is polished.
        b->style()->unpolish(b);
        b->style()->polish(b);
        b->update();
    }
}
