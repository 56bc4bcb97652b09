#include "features/reports/presentation/analyticstabs.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tab pages are made before the tabs place their cards on them.
QTabWidget *withPages(QTabWidget *tabs)
{
    tabs->setObjectName(u"reportsTabs"_s);
    tabs->setUsesScrollButtons(true);
    tabs->setDocumentMode(true);
    AnalyticsCards::addTabPages(tabs);
    return tabs;
}

} // namespace

// The tab bar is made with the screen, its pages empty; each page's scrolling column and cards come
// in turns of their own after it, the tab in view first, each card styled in its turn: the first
// open shows its frame at once, and no turn styles a screen full of widgets. A card's load may
// start before the card is made; it then waits in the card.
AnalyticsTabs::AnalyticsTabs(QWidget *parent)
    : QTabWidget(parent), m_loader(withPages(this)), m_overview(m_loader), m_categories(m_loader), m_taxes(m_loader),
      m_inventory(m_loader), m_payments(m_loader)
{
    connect(&m_loader, &AnalyticsLoader::cardLoaded, this, &AnalyticsTabs::cardLoaded);
    // After the cards are placed, while their figures are read.
    m_loader.warmChartsInTurns();
}

AnalyticsTabs::~AnalyticsTabs() = default;

void AnalyticsTabs::setCompact(bool compact)
{
    m_loader.setCompact(compact);
    for (const QString &name : {u"summaryFigures"_s, u"inventoryFigures"_s})
        for (AnalyticsCards::FigureGrid *grid : findChildren<AnalyticsCards::FigureGrid *>(name))
            AnalyticsCards::flowFigures(grid, compact);
}

void AnalyticsTabs::reload(std::shared_ptr<ReportsRepository> reports, const AnalyticsLoad &load)
{
    m_loader.setLoad(std::move(reports), load);
    m_overview.showRange();
    // A switch rather than a table of member pointers: GCC's bounds check misreads calls through
    // such a table and stops the sanitized build here.
    const auto startTab = [this](int tab) {
        switch (tab) {
        case 0:
            m_overview.start();
            break;
        case 1:
            m_categories.start();
            break;
        case 2:
            m_taxes.start();
            break;
        case 3:
            m_inventory.start();
            break;
        default:
            m_payments.start();
            break;
        }
    };
    // The database runs jobs in arrival order: the tab in view gets its figures first.
    const int shown = std::clamp(currentIndex(), 0, 4);
    startTab(shown);
    for (int i = 0; i < 5; ++i)
        if (i != shown)
            startTab(i);
}
