/*
 * Runs the "Taxes & HSN" tab's single card through the shared analytics loader. The constructor
 * registers the card in turn 2 with a builder for its slot. `start` takes a snapshot of the
 * current load, starts the HSN read for its range, and once the rows arrive returns a finisher:
 * either an empty-state text or a table that the loader fills in turns.
 */
#include "features/reports/presentation/taxestab.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/state/currency.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/analyticsloader.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int taxesTabIndex = 2;
} // namespace

TaxesTab::TaxesTab(AnalyticsLoader &loader) : m_loader(loader)
{
    // The builder runs later, when the loader creates the page for this turn; it fills `m_hsn`,
    // which `start` then uses.
    m_loader.placeInTurn(taxesTabIndex, {&m_hsn}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"HSN & Tax Report"_s, u"hsnCard"_s, m_hsn, u"hsnBody"_s);
    });
}

void TaxesTab::start()
{
    // A copy of the load, captured by value, so the callbacks keep this range's currency symbol
    // and theme even if the loader moves on.
    const AnalyticsLoad l = m_loader.load();
    m_loader.start(
        m_hsn, u"hsn-"_s, m_loader.reports().hsnSummaryInRange(l.from, l.to),
        [this, l](const QList<HsnSummaryRow> &rows) -> std::function<void(bool)> {
            if (rows.isEmpty())
                return [this](bool current) {
                    if (current)
                        m_hsn.layout->addWidget(
                            ReportWidgets::centredText(u"No tax data found for selected dates"_s, m_hsn.host));
                };
            const QColor accent = AppTheme::colors(l.dark).primary;
            return m_loader.tableInTurns(
                m_hsn,
                {u"HSN/SAC Code"_s, u"GST %"_s, u"Total Qty"_s, u"Taxable Value"_s, u"Tax Amount"_s, u"Total Value"_s},
                u"hsnTable"_s, rows.size(), [rows, l, accent](ReportWidgets::TableRows &tableRows, qsizetype i) {
                    const HsnSummaryRow &r = rows[i];
                    // GST % keeps one decimal, so 18 becomes "18.0%". Code, tax amount and total
                    // are bold, and the tax amount is also drawn in the theme's primary colour.
                    tableRows.append({r.hsnCode, QString::number(r.taxPercent, 'f', 1) + u'%',
                                      QString::number(r.totalQuantity),
                                      formatCurrencyAmount(l.currencySymbol, r.totalTaxableValue),
                                      formatCurrencyAmount(l.currencySymbol, r.totalTaxAmount),
                                      formatCurrencyAmount(l.currencySymbol, r.finalTotal)},
                                     {0, 4, 5}, {{4, accent}});
                });
        });
}
