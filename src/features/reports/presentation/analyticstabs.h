#pragma once

#include <QTabWidget>

#include <memory>

#include "features/reports/presentation/analyticsloader.h"
#include "features/reports/presentation/categoriestab.h"
#include "features/reports/presentation/inventorytab.h"
#include "features/reports/presentation/overviewtab.h"
#include "features/reports/presentation/paymentstab.h"
#include "features/reports/presentation/taxestab.h"

class ReportsRepository;

// The five tabs of figures for the selected range, each tab's cards a class of its own, loaded and
// built in turns by one loader.
class AnalyticsTabs : public QTabWidget
{
    Q_OBJECT
public:
    explicit AnalyticsTabs(QWidget *parent = nullptr);
    ~AnalyticsTabs() override;

    // Starts every card's load, the shown tab's cards first.
    void reload(std::shared_ptr<ReportsRepository> reports, const AnalyticsLoad &load);
    // The figure cards in two columns (compact) or four, those shown and those to come.
    void setCompact(bool compact);
    // Runs a step of the screen's in a turn of its own, ahead of the cards' steps (those asked for
    // in one turn in that order).
    void showInTurn(std::function<void()> step) { m_loader.showInTurn(std::move(step), true); }

signals:
    // A card showed the result (or the failure) of the load under this key.
    void cardLoaded(const QString &key);

private:
    // Declared first, so that it goes last: the tabs' cards are built by its steps.
    AnalyticsLoader m_loader;
    OverviewTab m_overview;
    CategoriesTab m_categories;
    TaxesTab m_taxes;
    InventoryTab m_inventory;
    PaymentsTab m_payments;
};
