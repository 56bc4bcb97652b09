/*
 * Fills the payments tab's two cards. The constructor has the loader place each card on page 4,
 * each in a turn of its own, and start() then starts one load per card for the loader's current
 * range. When a load answers, its callback puts the body into that card's layout: centred text
 * when nothing came back, otherwise the payment shares or a ranked table. start() must come after
 * construction, because the callbacks write into the card slots that the placing made.
 */
#include "features/reports/presentation/paymentstab.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/state/currency.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/analyticsloader.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int paymentsTabIndex = 4;
} // namespace

PaymentsTab::PaymentsTab(AnalyticsLoader &loader) : m_loader(loader)
{
    m_loader.placeInTurn(paymentsTabIndex, {&m_payments}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"Payment mode breakdown"_s, u"paymentsCard"_s, m_payments,
                                        u"paymentsBody"_s);
    });
    m_loader.placeInTurn(paymentsTabIndex, {&m_topItems}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"Top selling items"_s, u"topItemsCard"_s, m_topItems, u"topItemsBody"_s);
    });
}

void PaymentsTab::start()
{
    // The load is copied once here and captured by value, so both answers use the range and
    // currency symbol as they were when start() ran.
    const AnalyticsLoad l = m_loader.load();
    m_loader.start(m_payments, u"payments-"_s, m_loader.reports().tenderBreakdown(l.from, l.to),
                   [this, l](const QList<TenderEntry> &entries) {
                       if (entries.isEmpty()) {
                           m_payments.layout->addWidget(
                               ReportWidgets::centredText(u"No payments in selected period"_s, m_payments.host));
                           return;
                       }
                       m_payments.layout->addLayout(
                           AnalyticsCards::paymentShares(entries, l.currencySymbol, m_payments.host));
                   });

    // The rows come from the loader's topItems(), the same call the overview tab's summary uses to
    // get its top item.
    m_loader.start(m_topItems, u"top-items-"_s, m_loader.topItems(), [this, l](const QList<TopItemSalesRow> &rows) {
        if (rows.isEmpty()) {
            m_topItems.layout->addWidget(
                ReportWidgets::centredText(u"No item sales in selected period"_s, m_topItems.host));
            return;
        }
        QTableView *t =
            ReportWidgets::table({u"#"_s, u"Item"_s, u"Qty sold"_s, u"Revenue"_s}, m_topItems.host, u"topItemsTable"_s);
        // Pre-incremented, so the ranks start at 1 and follow the rows' order; with three rows the
        // # column reads 1, 2 and 3.
        int position = 0;
        ReportWidgets::TableRows tableRows(t);
        for (const TopItemSalesRow &r : rows)
            tableRows.append({QString::number(++position), r.itemName, QString::number(r.totalQuantity),
                              formatCurrencyAmount(l.currencySymbol, r.revenue)},
                             {1, 3});
        tableRows.show();
        m_topItems.layout->addWidget(t);
    });
}
