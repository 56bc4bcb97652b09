/*
 * Fills the inventory page of the analytics view with stock figures and a table of critical items.
 * The constructor registers the page's slot with the shared AnalyticsLoader; start() hands the
 * loader a stats task and a callback that, given the summary, builds the hidden critical-stock
 * card, queues table rows and figure cards for later turns, and returns a finisher. The finisher
 * learns whether this load is still current: if so it adds the figures, spacing and card to the
 * page and shows them; if not it deletes them.
 */
#include "features/reports/presentation/inventorytab.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/look/stockstatuscolor.h"
#include "core/state/currency.h"
#include "features/inventory/domain/stockutils.h"
#include "features/reports/presentation/analyticsloader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int inventoryTabIndex = 3;

// Four figure cards from the totals, the valuation formatted with the load's currency symbol and
// the low and out-of-stock counts in the warning and error colours.
QList<AnalyticsCards::Figure> stockFigures(const InventoryTotals &totals, const AnalyticsLoad &l)
{
    const AppColors c = AppTheme::colors(l.dark);
    return {
        {u"Total Items"_s, u"inventory"_s, QString::number(totals.totalItems), u"invTotalItems"_s, false, c.primary},
        {u"Low Stock"_s, u"error_outline"_s, QString::number(totals.lowStockCount), u"invLowStock"_s, false,
         MessageColors::warningText},
        {u"Out of Stock"_s, u"close"_s, QString::number(totals.outOfStockCount), u"invOutOfStock"_s, false,
         MessageColors::errorText},
        {u"Total Valuation"_s, u"payments"_s, formatCurrencyAmount(l.currencySymbol, totals.totalValuation),
         u"invValuation"_s, false, MessageColors::successText}};
}

} // namespace

InventoryTab::InventoryTab(AnalyticsLoader &loader) : m_loader(loader)
{
    m_loader.placeInTurn(inventoryTabIndex, {&m_inventory}, [this](QWidget *page) {
        return AnalyticsCards::makeSlot(m_inventory, page, u"inventoryBody"_s);
    });
}

void InventoryTab::start()
{
    // The load settings are copied once so all the later callbacks use the same colours and
    // currency symbol.
    const AnalyticsLoad l = m_loader.load();
    m_loader.start(
        m_inventory, u"inventory-"_s, AnalyticsCards::inventoryStats(m_loader.reports()),
        [this, l](const AnalyticsCards::InventorySummary &s) -> std::function<void(bool)> {
            // The critical-stock card with its table is made in this turn, beside the waiting card (a
            // table made elsewhere and moved into the card would be styled again), the rows and the
            // figure cards in the next turns, and the card takes them all in the last.
            QList<Item> low;
            for (const Item &i : s.items)
                if (isCriticalStock(i))
                    low.append(i);
            auto *critical = new ReportCard(u"Critical Stock Items"_s, m_inventory.host);
            critical->setObjectName(u"criticalStockCard"_s);
            // Kept hidden until the finisher places it in the page layout.
            critical->hide();
            std::shared_ptr<ReportWidgets::TableRows> tableRows;
            // With no critical items the card shows a single message and tableRows stays null,
            // which the finisher checks.
            if (low.isEmpty()) {
                critical->body()->addWidget(
                    ReportWidgets::centredText(u"All items are sufficiently stocked!"_s, critical));
            } else {
                QTableView *t = ReportWidgets::table({u"Item Name"_s, u"Current Stock"_s, u"Price"_s, u"Status"_s},
                                                     critical, u"criticalStockTable"_s);
                critical->body()->addWidget(t);
                tableRows = std::make_shared<ReportWidgets::TableRows>(t);
                // The key is taken when the table is made; the predicate turns false once a later
                // load has changed m_inventory.key.
                const QString key = m_inventory.key;
                m_loader.rowsInTurns(
                    low.size(),
                    [low, tableRows, l](qsizetype from, qsizetype to) {
                        for (qsizetype k = from; k < to; ++k) {
                            const Item &i = low[k];
                            const bool out = isOutOfStock(i);
                            // Columns 1 (stock) and 3 (status) get colours, the status in the
                            // error colour when out of stock and the warning colour when low.
                            tableRows->append({i.name, formatAvailableStock(i),
                                               formatCurrencyAmount(l.currencySymbol, i.price),
                                               out ? u"Out of Stock"_s : u"Low Stock"_s},
                                              {0, 1},
                                              {{1, stockStatusColor(i, l.dark)},
                                               {3, out ? MessageColors::errorText : MessageColors::warningText}});
                        }
                    },
                    [this, key] { return m_inventory.key == key; });
            }
            QWidget *grid =
                m_loader.figuresInTurns(m_inventory, u"inventoryFigures"_s, 16, stockFigures(s.totals, l), l.dark);
            return [this, grid, critical, tableRows](bool current) {
                if (!current) {
                    // A superseded load's widgets never enter the page; deleting the card also
                    // deletes the table made as its child.
                    grid->deleteLater();
                    critical->deleteLater();
                    return;
                }
                m_inventory.layout->addWidget(grid);
                grid->show();
                m_inventory.layout->addSpacing(24);
                if (tableRows)
                    tableRows->show();
                m_inventory.layout->addWidget(critical);
                critical->show();
            };
        });
}
