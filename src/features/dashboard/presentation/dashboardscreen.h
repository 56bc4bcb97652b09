#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "core/widgets/turnqueue.h"
#include "features/dashboard/domain/dashboardstats.h"

class CurrencyNotifier;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class BillPrintActions;
class ThemeModeNotifier;
struct AppColors;

// What the dashboard works with: the look, the currency, its figures (dropped and computed afresh
// on Refresh) and bill printing, which the reprint buttons use.
struct DashboardScreenDeps
{
    std::shared_ptr<ThemeModeNotifier> themeMode;
    std::shared_ptr<CurrencyNotifier> currency;
    Live<DashboardStatsNotifier> stats;
    // Read at each reprint: its bills and printer stand on the database a restore replaces.
    Live<BillPrintActions> billPrinting;
};

// The first screen: today's figures, quick actions into the other modules, the week's sales
// chart and the five newest bills with a reprint button each. It renders the figures' loading,
// error and data states; Refresh and Retry compute them afresh.
class DashboardScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardScreen(DashboardScreenDeps deps, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *buildLoading();
    QWidget *buildError(const QString &error);
    QWidget *buildData();
    QWidget *buildWeekChart(QWidget *content, const DashboardStats &s, bool dark, const QString &symbol);
    QHBoxLayout *buildHeader(QWidget *content, const AppColors &colors);
    QGridLayout *buildQuickActions(QWidget *content, bool wide);
    QWidget *buildRecentBills(QWidget *content, const DashboardStats &s, bool dark, const QString &symbol);
    void refresh();
    bool isWide() const;

    DashboardScreenDeps m_deps;
    QVBoxLayout *m_root;
    bool m_renderedWide = false;
    // The week's chart is built in turns of its own, once the body it is in has shown.
    TurnQueue m_turns{this};
    QList<std::function<void()>> m_chartSteps;
    quint64 m_renderings = 0;
};
