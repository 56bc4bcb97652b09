// Reports, dashboard and exports on the large generated shop (with the lines' bill-id indexes):
// the year's GST spreadsheet and bill-lines CSV beside bare SQLite writing the same output, and
// the dashboard and reports screen from request to figures shown, offscreen, over the host's real
// plug-ins; the reports screen's first open with its longest UI-thread stall, idle and with every
// core busy.
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/screendeps.h"
#include "appentry.h"
#include "appwindow.h"
#include "baresqlite.h"
#include "busycores.h"
#include "core/database/appdatabase.h"
#include "core/database/billstoragesql.h"
#include "core/database/stockrules.h"
#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/billingclock.h"
#include "features/dashboard/presentation/dashboardscreen.h"
#include "features/reports/data/reportsql.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/customreportexport.h"
#include "features/reports/domain/gstexcelexport.h"
#include "features/reports/domain/gsthsntable.h"
#include "features/reports/presentation/reportsscreen.h"
#include "host/generatedpluginregistrant.h"
#include "host/pluginregistry.h"
#include "largeshop.h"
#include "widgetsbenchmain.h"

// The benchmark starts no application library through the host's entry point.
void zembiraAppMain(QWidget *, BinaryMessenger *)
{
}

namespace {

const LargeShop &shop()
{
    static const LargeShop s = LargeShop::fromEnvironment();
    return s;
}

struct Shop
{
    Shop()
        : path(shop().file()), db(std::make_shared<AppDatabase>(path)),
          reports(db, std::make_shared<BillRepository>(db, std::make_shared<BillingClock>())), bare(path)
    {
    }
    QString path;
    std::shared_ptr<AppDatabase> db;
    ReportsRepository reports;
    BareSqlite bare;
    QTemporaryDir out;
};

Shop &theShop()
{
    static Shop s;
    return s;
}

std::pair<QDateTime, QDateTime> range(const benchmark::State &state)
{
    return state.range(0) == 0 ? LargeShop::lastMonth() : LargeShop::lastYear();
}

// The CPU time of the calling thread so far.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A 1 ms ticker on the UI thread while it lives: the longest gap between two ticks (how long the
// thread was busy or not run at all) and the most CPU the thread spent between two ticks.
class StallTicker
{
public:
    StallTicker()
    {
        m_clock.start();
        m_lastCpu = threadCpuMs();
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker, [this] {
            const qint64 now = m_clock.elapsed();
            m_worstMs = std::max(m_worstMs, double(now - m_lastTick));
            m_lastTick = now;
            const double cpu = threadCpuMs();
            m_worstCpuMs = std::max(m_worstCpuMs, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
        m_ticker.start();
    }
    double worstMs() const { return m_worstMs; }
    double worstCpuMs() const { return m_worstCpuMs; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastTick = 0;
    double m_worstMs = 0;
    double m_lastCpu = 0;
    double m_worstCpuMs = 0;
};

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// ---- the year's GST spreadsheet ----

void GstXlsxOurs(benchmark::State &state)
{
    Shop &s = theShop();
    const auto [from, to] = range(state);
    const QString path = s.out.filePath(QStringLiteral("gst_ours.xlsx"));
    for (auto _ : state)
        awaitTask(GstExcelExport::writeXlsx(s.reports, from, to, path));
}

void GstXlsxBare(benchmark::State &state)
{
    Shop &s = theShop();
    const auto [from, to] = range(state);
    const QByteArray path = QFile::encodeName(s.out.filePath(QStringLiteral("gst_bare.xlsx")));
    const char *headers[] = {"HSN_SAC",       "Tax_Rate_Pct",          "Quantity",
                             "Taxable_Value", "Tax_Amount_Calculated", "Line_Total_Inclusive"};
    for (auto _ : state) {
        ReportSql::HsnFold fold;
        for (int era = 0; era < 2; ++era) {
            sqlite3_stmt *q = s.bare.stmt(ReportSql::hsnLines[era]);
            sqlite3_bind_int64(q, 1, from.toSecsSinceEpoch());
            sqlite3_bind_int64(q, 2, to.toSecsSinceEpoch());
            while (s.bare.step(q)) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
                fold.add(t ? std::string_view(t, size_t(sqlite3_column_bytes(q, 0))) : std::string_view(),
                         sqlite3_column_int64(q, 1), sqlite3_column_double(q, 2), sqlite3_column_double(q, 3),
                         sqlite3_column_double(q, 4), sqlite3_column_double(q, 5), sqlite3_column_double(q, 6));
            }
            sqlite3_reset(q);
        }
        const QList<HsnSummaryRow> rows = fold.result();
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "GST_HSN");
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), headers[c], nullptr);
        lxw_row_t r = 1;
        for (const HsnSummaryRow &row : rows) {
            worksheet_write_string(ws, r, 0, GstHsnTable::codeText(row).toUtf8().constData(), nullptr);
            worksheet_write_number(ws, r, 1, row.taxPercent, nullptr);
            worksheet_write_number(ws, r, 2, double(row.totalQuantity), nullptr);
            worksheet_write_number(ws, r, 3, row.totalTaxableValue, nullptr);
            worksheet_write_number(ws, r, 4, row.totalTaxAmount, nullptr);
            worksheet_write_number(ws, r, 5, row.finalTotal, nullptr);
            ++r;
        }
        workbook_close(wb);
    }
}

// ---- the bill-lines CSV ----

void BillLinesCsvOurs(benchmark::State &state)
{
    Shop &s = theShop();
    const auto [from, to] = range(state);
    const QString folder = s.out.path();
    for (auto _ : state) {
        const QList<CustomReportType> types{CustomReportType::billItems};
        awaitTask(CustomReportExport::writeToTempFiles(s.reports, types, from, to, folder, LargeShop::lastDay()));
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// The same rows and bytes with plain buffered writes.
void BillLinesCsvBare(benchmark::State &state)
{
    Shop &s = theShop();
    const auto [from, to] = range(state);
    const QByteArray path = QFile::encodeName(s.out.filePath(QStringLiteral("bill_items_bare.csv")));
    auto money = [](std::string &out, double v) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
        out.append(buf, size_t(r.ptr - buf));
    };
    auto integer = [](std::string &out, qint64 v) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, size_t(r.ptr - buf));
    };
    auto text = [](std::string &out, const char *t, int n) {
        const std::string_view v(t ? t : "", size_t(n));
        if (v.find_first_of(",\"\r\n") == std::string_view::npos) {
            out.append(v);
            return;
        }
        out += '"';
        for (char ch : v) {
            if (ch == '"')
                out += '"';
            out += ch;
        }
        out += '"';
    };
    for (auto _ : state) {
        FILE *f = std::fopen(path.constData(), "wb");
        std::string buf = "Bill_ID,Date,Item,Price,Qty,Tax_Pct,Discount_Pct,Discount_Amount,HSN,Line_Total";
        sqlite3_stmt *q = s.bare.stmt(ReportSql::billLines);
        sqlite3_bind_int64(q, 1, from.toSecsSinceEpoch());
        sqlite3_bind_int64(q, 2, to.toSecsSinceEpoch());
        qint64 lastSeconds = -1;
        QByteArray lastDate;
        while (s.bare.step(q)) {
            buf += "\r\n";
            integer(buf, sqlite3_column_int64(q, 0));
            buf += ',';
            const qint64 secs = sqlite3_column_int64(q, 1);
            if (secs != lastSeconds) {
                lastSeconds = secs;
                lastDate = QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toUtf8();
            }
            buf.append(lastDate.constData(), size_t(lastDate.size()));
            buf += ',';
            text(buf, reinterpret_cast<const char *>(sqlite3_column_text(q, 2)), sqlite3_column_bytes(q, 2));
            for (int c : {3, 4, 5, 6, 7}) {
                buf += ',';
                if (c == 4)
                    integer(buf, sqlite3_column_int64(q, c));
                else
                    money(buf, sqlite3_column_double(q, c));
            }
            buf += ',';
            text(buf, reinterpret_cast<const char *>(sqlite3_column_text(q, 8)), sqlite3_column_bytes(q, 8));
            buf += ',';
            money(buf, sqlite3_column_double(q, 9));
            if (buf.size() > 256 * 1024) {
                std::fwrite(buf.data(), 1, buf.size(), f);
                buf.clear();
            }
        }
        sqlite3_reset(q);
        std::fwrite(buf.data(), 1, buf.size(), f);
        std::fclose(f);
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// ---- screens ----

// The screens' world: the large shop and the host's real plug-ins (preferences in their file under
// a fresh data folder), with settings that have finished loading, so no late settings change
// rebuilds a screen.
struct ScreenWorld
{
    ScreenWorld()
    {
        qputenv("ZEMBIRA_DATA_DIR", dataDir.path().toUtf8());
        registry = std::make_unique<PluginRegistry>(&messenger, &host);
        RegisterGeneratedPlugins(registry.get());
        container = std::make_unique<ProviderContainer>(&messenger);
        container->overrideWith(appDatabaseProvider, theShop().db);
        awaitTask(container->read(currencyProvider)->whenLoaded());
        awaitTask(container->read(themeModeProvider)->whenLoaded());
        QCoreApplication::processEvents();
    }
    QTemporaryDir dataDir;
    BinaryMessenger messenger;
    QWidget host;
    std::unique_ptr<PluginRegistry> registry;
    std::unique_ptr<ProviderContainer> container;
};

// From building the dashboard to its data state painted.
void DashboardToData(benchmark::State &state)
{
    ScreenWorld w;
    for (auto _ : state) {
        auto screen = std::make_unique<DashboardScreen>(dashboardScreenDeps(*w.container));
        screen->resize(1200, 800);
        screen->show();
        while (!screen->findChild<QWidget *>(QStringLiteral("dashboardContent")))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        screen->grab();
    }
}

// Notes the first paint of a widget after it is armed: a card's figures on screen as the window
// paints them itself, not a forced render of the whole window.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    void arm()
    {
        m_armed = true;
        m_painted = false;
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_armed && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_armed = false;
    bool m_painted = false;
};

// From choosing a range to the overview cards painted, and to every card shown; the longest the
// UI thread was busy in one go while the loads ran, in wall time and in its own CPU time.
void ReportsRange(benchmark::State &state)
{
    ScreenWorld w;
    const auto [from, to] = range(state);
    ReportsScreen screen(reportsDeps(*w.container));
    screen.resize(1200, 800);
    // The screen opened and painted with its own first load in place, the longest UI-thread stall
    // of that open kept apart: what the loop measures is the user choosing a range on it.
    double openStallMs = 0, openCpuMs = 0;
    {
        int initial = 0;
        auto c = QObject::connect(&screen, &ReportsScreen::cardLoaded, &screen, [&](const QString &) { ++initial; });
        const StallTicker ticker;
        screen.show();
        while (initial < 10)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        screen.grab();
        QCoreApplication::processEvents();
        QObject::disconnect(c);
        openStallMs = ticker.worstMs();
        openCpuMs = ticker.worstCpuMs();
    }
    double overviewMs = 0, allMs = 0, worstStallMs = 0, worstCpuMs = 0;
    int runs = 0;
    std::map<QString, std::unique_ptr<PaintWatch>> overviewCards;
    for (const char *name : {"summaryCard", "dailySalesBody", "transactionsBody"})
        overviewCards[QLatin1String(name)] =
            std::make_unique<PaintWatch>(screen.findChild<QWidget *>(QLatin1String(name)));
    std::vector<double> stalls;
    for (auto _ : state) {
        QStringList loaded;
        // The picked range's key, known once it is picked (no card lands before the next turn).
        QString key;
        // A card is armed when its figures land; its next paint puts them on screen.
        auto c = QObject::connect(&screen, &ReportsScreen::cardLoaded, &screen, [&](const QString &landed) {
            loaded << landed;
            for (const auto &[prefix, host] :
                 {std::pair{"summary-", "summaryCard"}, std::pair{"daily-sales-", "dailySalesBody"},
                  std::pair{"bills-", "transactionsBody"}})
                if (landed == QLatin1String(prefix) + key)
                    overviewCards[QLatin1String(host)]->arm();
        });
        QElapsedTimer clock;
        clock.start();
        const StallTicker ticker;
        screen.setPickedRange(from.date(), to.date().addDays(-1));
        key = screen.reportCacheKey();
        auto has = [&](const char *prefix) { return loaded.contains(QLatin1String(prefix) + key); };
        double overview = -1, all = -1;
        while (true) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (overview < 0 && std::all_of(overviewCards.begin(), overviewCards.end(),
                                            [](const auto &card) { return card.second->painted(); }))
                overview = double(clock.nsecsElapsed()) / 1e6;
            int done = 0;
            for (const char *p : {"summary-", "daily-sales-", "bills-", "cat-table-", "cat-pie-", "cat-legend-", "hsn-",
                                  "inventory-", "payments-", "top-items-"})
                done += has(p);
            if (done == 10 && all < 0)
                all = double(clock.nsecsElapsed()) / 1e6;
            if (all >= 0 && overview >= 0)
                break;
        }
        allMs += all;
        overviewMs += overview;
        worstStallMs = std::max(worstStallMs, ticker.worstMs());
        worstCpuMs = std::max(worstCpuMs, ticker.worstCpuMs());
        stalls.push_back(ticker.worstMs());
        ++runs;
        QObject::disconnect(c);
    }
    state.counters["overview_ms"] = overviewMs / runs;
    state.counters["all_ms"] = allMs / runs;
    state.counters["worst_ui_stall_ms"] = worstStallMs;
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_ui_stall_ms"] = stalls.empty() ? 0.0 : stalls[stalls.size() / 2];
    state.counters["open_worst_ui_stall_ms"] = openStallMs;
    // The same two as the CPU the UI thread spent between two ticks: what a descheduled thread
    // stretches into a stall on a loaded machine.
    state.counters["worst_ui_cpu_ms"] = worstCpuMs;
    state.counters["open_worst_ui_cpu_ms"] = openCpuMs;
}

// One first open's figures: the longest UI stall, the longest CPU burst between two ticks, the time
// to every card, and the floor measured right after the open.
struct OpenFigures
{
    double stall = 0, cpu = 0, all = 0, floor = 0;
};

// Once every card has landed: the frames that show the last cards, then the open's figures.
void cardsLanded(OpenFigures &open, const StallTicker &ticker, const QElapsedTimer &clock)
{
    open.all = double(clock.nsecsElapsed()) / 1e6;
    const qint64 settled = ticker.elapsedMs() + 150;
    while (ticker.elapsedMs() < settled)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    open.stall = ticker.worstMs();
    open.cpu = ticker.worstCpuMs();
}

// The same ticker on a UI thread with nothing else to do, for as long as the open took.
void measureFloor(OpenFigures &open)
{
    const StallTicker floor;
    while (floor.elapsedMs() < qint64(open.all) + 150)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    open.floor = floor.worstMs();
}

// The opens of a first-open benchmark, with every core busy (a spinning process pinned to each)
// for as long as it runs when asked.
struct FirstOpens
{
    explicit FirstOpens(bool busy) : busy(busy)
    {
        if (busy)
            load.emplace();
    }

    const bool busy;
    std::optional<BusyCores> load;
    std::vector<OpenFigures> opens;

    std::vector<double> figures(double OpenFigures::*figure) const
    {
        std::vector<double> all;
        for (const OpenFigures &open : opens)
            all.push_back(open.*figure);
        return all;
    }
    void count(benchmark::State &state) const
    {
        const std::vector<double> stalls = figures(&OpenFigures::stall);
        state.counters["median_ui_stall_ms"] = medianOf(stalls);
        state.counters["worst_ui_stall_ms"] = worstOf(stalls);
        state.counters["worst_ui_cpu_ms"] = worstOf(figures(&OpenFigures::cpu));
        state.counters["all_cards_ms"] = medianOf(figures(&OpenFigures::all));
        state.counters["floor_worst_ui_stall_ms"] = worstOf(figures(&OpenFigures::floor));
    }
};

// The screen's first open, on its first range (the last 30 days), in a fresh container (nothing of
// the reports read yet): from the screen's creation to every card loaded and a few frames after,
// the longest the UI thread was away from its event loop in one go. The screen alone as a window
// of its own, all opens in one process: the process opens the chart library and warms its fonts in
// its first open only (first_in_process_ui_stall_ms). Beside it the floor: the same ticker on a UI
// thread with nothing else to do, for as long, right after each open. Arg 1 runs both with every
// core busy. No goal row: a cashier opens the reports from the shell (below).
void ReportsFirstOpen(benchmark::State &state)
{
    FirstOpens opens(state.range(0) == 1);
    for (auto _ : state) {
        ScreenWorld w;
        QElapsedTimer clock;
        OpenFigures open;
        int loaded = 0;
        {
            const StallTicker ticker;
            clock.start();
            ReportsScreen screen(reportsDeps(*w.container));
            screen.resize(1200, 800);
            QObject::connect(&screen, &ReportsScreen::cardLoaded, &screen, [&](const QString &) { ++loaded; });
            screen.show();
            while (loaded < 10)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            cardsLanded(open, ticker, clock);
        }
        QWidget idle;
        idle.resize(1200, 800);
        idle.show();
        QCoreApplication::processEvents();
        measureFloor(open);
        opens.opens.push_back(open);
    }
    opens.count(state);
    state.counters["first_in_process_ui_stall_ms"] = opens.opens.front().stall;
}

// Set in the environment of a process this benchmark starts to make one first open from the shell.
constexpr const char *firstOpenChild = "ZEMBIRA_BENCH_REPORTS_FIRST_OPEN";

// The first open as a cashier makes it, in this process (which has opened no reports before): the
// app's shell shown on its start page in a fresh process-wide session (its start-up follow-ups set
// off at its first frame, as in every run of the app), and the reports chosen with the shell's
// reports button as soon as the start page shows its figures, the earliest a cashier can choose
// them. From that choice to every card loaded and a few frames after, the longest the UI thread
// was away from its event loop in one go, and the floor right after.
OpenFigures firstOpenFromShell()
{
    OpenFigures open;
    AppWindow app(QStringLiteral("reports-app.sqlite"));
    app.open();
    waitFor("the dashboard", [&] { return app.window->findChild<QWidget *>(QStringLiteral("dashboardContent")); });
    auto *nav = app.window->findChild<QAbstractButton *>(QStringLiteral("nav_reports"));
    if (!nav)
        throw std::runtime_error("the shell shows no reports button");
    int loaded = 0;
    bool opened = false;
    QElapsedTimer clock;
    {
        const StallTicker ticker;
        // The screen's cards are counted from the moment the router shows it.
        QMetaObject::Connection shown, landed;
        shown = QObject::connect(app.router.get(), &AppRouter::locationChanged, nav, [&] {
            if (auto *screen = app.page<ReportsScreen>(); screen && !opened) {
                opened = true;
                landed =
                    QObject::connect(screen, &ReportsScreen::cardLoaded, screen, [&](const QString &) { ++loaded; });
            }
        });
        clock.start();
        // Clicked as a cashier clicks it: handled in a turn of the event loop, so what the click
        // leaves for later turns (the replaced page's deletion) lands as in the app.
        QMetaObject::invokeMethod(nav, &QAbstractButton::click, Qt::QueuedConnection);
        waitFor(
            "the reports screen", [&] { return opened; }, std::chrono::seconds(10));
        waitFor("the reports' cards", [&] { return loaded >= 10; });
        cardsLanded(open, ticker, clock);
        QObject::disconnect(shown);
        QObject::disconnect(landed);
    }
    measureFloor(open);
    return open;
}

// The process a first open from the shell runs in: prints its figures on a line of their own.
int runFirstOpenChild()
{
    try {
        const OpenFigures open = firstOpenFromShell();
        std::printf("reports-first-open %f %f %f %f\n", open.stall, open.cpu, open.all, open.floor);
        std::fflush(stdout);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// One first open from the shell in a process of its own, this benchmark's binary started afresh.
OpenFigures firstOpenInAFreshProcess()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(firstOpenChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!child.waitForFinished(10 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the first open's process failed");
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        OpenFigures open;
        if (std::sscanf(line.constData(), "reports-first-open %lf %lf %lf %lf", &open.stall, &open.cpu, &open.all,
                        &open.floor) == 4)
            return open;
    }
    throw std::runtime_error("the first open's process reported no figures");
}

// The reports' first open from the shell (firstOpenFromShell) as a cashier meets it after each
// start of the app: every open in a fresh process of its own, so each is the first in its process
// (the chart library opened, its fonts warmed, inside the measured open). Arg 1 keeps every core
// busy for the whole session, the child's start included. Goal rows: the median and the worst of
// these first opens, beside the floor.
void ReportsFirstOpenFromShell(benchmark::State &state)
{
    FirstOpens opens(state.range(0) == 1);
    for (auto _ : state) {
        try {
            opens.opens.push_back(firstOpenInAFreshProcess());
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    opens.count(state);
    const std::vector<double> stalls = opens.figures(&OpenFigures::stall);
    const std::vector<double> floors = opens.figures(&OpenFigures::floor);
    const std::string row = std::string("reports first open from the shell, a month, ") +
                            (opens.busy ? "every core busy" : "idle") + ": longest UI stall, ";
    const std::string of = " of " + std::to_string(stalls.size()) + " processes";
    noteGoalRow(row + "median" + of, medianOf(stalls), medianOf(floors));
    noteGoalRow(row + "worst" + of, worstOf(stalls), worstOf(floors));
}

// The floor under the stall figures: the same 1 ms ticker on a UI thread with nothing else to do,
// beside a shown window of the screen's size, for as long as a month's cards take. What it reports
// on a loaded machine is how late the system runs a UI thread that asks for almost no CPU.
void UiThreadFloor(benchmark::State &state)
{
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();
    std::vector<double> stalls;
    for (auto _ : state) {
        const StallTicker ticker;
        while (ticker.elapsedMs() < 400)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        stalls.push_back(ticker.worstMs());
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["worst_ui_stall_ms"] = stalls.back();
    state.counters["median_ui_stall_ms"] = stalls[stalls.size() / 2];
}

// The ten loads' statements run back to back straight through the sqlite3 API, each row read and
// folded as the cards need it: the same reads as the screen's loads, without the store's worker,
// its statement wrapper or its row mapping.
void ReportsRangeQueriesOnly(benchmark::State &state)
{
    Shop &s = theShop();
    const auto [from, to] = range(state);
    const qint64 start = from.toSecsSinceEpoch(), end = to.toSecsSinceEpoch();
    BareSqlite &db = s.bare;
    auto text = [](sqlite3_stmt *q, int c) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(q, c));
        return t ? std::string_view(t, size_t(sqlite3_column_bytes(q, c))) : std::string_view();
    };
    auto ranged = [&](const char *sql) {
        sqlite3_stmt *q = db.stmt(sql);
        sqlite3_bind_int64(q, 1, start);
        sqlite3_bind_int64(q, 2, end);
        return q;
    };
    // Each column of each row read once, as a row mapping would.
    auto readRows = [&](sqlite3_stmt *q) {
        qint64 cells = 0;
        while (db.step(q))
            for (int c = 0; c < sqlite3_column_count(q); ++c)
                cells +=
                    sqlite3_column_type(q, c) == SQLITE_TEXT ? qint64(text(q, c).size()) : sqlite3_column_int64(q, c);
        return cells;
    };
    auto eraHasBills = [&](int era) {
        sqlite3_stmt *q = ranged(era == 0 ? ReportSql::liveHasBills : ReportSql::archiveHasBills);
        return db.step(q) && sqlite3_column_int64(q, 0) != 0;
    };
    auto lines = [&](const char *const statements[2], auto row) {
        for (int era = 0; era < 2; ++era) {
            if (!eraHasBills(era))
                continue;
            sqlite3_stmt *q = ranged(statements[era]);
            while (db.step(q))
                row(era, q);
        }
    };
    for (auto _ : state) {
        double revenue = 0;
        qint64 bills = 0;
        for (const char *sql : ReportSql::revenue) {
            sqlite3_stmt *q = ranged(sql);
            if (db.step(q)) {
                bills += sqlite3_column_int64(q, 0);
                revenue += sqlite3_column_double(q, 1);
            }
        }
        // One fold of the items by revenue serves the summary's top item and the top-items card.
        ReportSql::TopItemsFold top;
        lines(ReportSql::topItemLines, [&](int, sqlite3_stmt *q) {
            top.add(text(q, 0), sqlite3_column_int64(q, 1), sqlite3_column_double(q, 2));
        });
        benchmark::DoNotOptimize(top.result(15));
        BillStorageSql::LocalDayFold days;
        for (const char *sql : BillStorageSql::dateWise) {
            sqlite3_stmt *q = ranged(sql);
            while (db.step(q))
                days.add(sqlite3_column_int64(q, 0), sqlite3_column_double(q, 1));
        }
        benchmark::DoNotOptimize(days.result());
        benchmark::DoNotOptimize(readRows(ranged(ReportSql::recentInRange)));
        ReportSql::CategoryFold categories;
        lines(ReportSql::categoryLines, [&](int era, sqlite3_stmt *q) {
            if (sqlite3_column_type(q, 0) != SQLITE_NULL)
                categories.add(era, sqlite3_column_int64(q, 0), sqlite3_column_double(q, 1));
        });
        sqlite3_stmt *items = db.stmt(ReportSql::categoryOfItems);
        while (db.step(items))
            categories.addItem(sqlite3_column_int64(items, 0), sqlite3_column_int64(items, 1), text(items, 2));
        benchmark::DoNotOptimize(categories.result());
        ReportSql::HsnFold hsn;
        lines(ReportSql::hsnLines, [&](int, sqlite3_stmt *q) {
            hsn.add(text(q, 0), sqlite3_column_int64(q, 1), sqlite3_column_double(q, 2), sqlite3_column_double(q, 3),
                    sqlite3_column_double(q, 4), sqlite3_column_double(q, 5), sqlite3_column_double(q, 6));
        });
        benchmark::DoNotOptimize(hsn.result());
        sqlite3_stmt *totals = db.stmt(ReportSql::inventoryTotals);
        sqlite3_bind_int64(totals, 1, StockRules::lowStockLimit);
        benchmark::DoNotOptimize(readRows(totals));
        benchmark::DoNotOptimize(readRows(db.stmt("SELECT * FROM items WHERE is_active = 1 AND unlimited_stock = 0 "
                                                  "ORDER BY stock_qty ASC LIMIT 120;")));
        ReportSql::TenderFold tenders;
        for (const char *sql : ReportSql::tenderBills) {
            sqlite3_stmt *q = ranged(sql);
            while (db.step(q))
                tenders.add(text(q, 0), sqlite3_column_double(q, 1));
        }
        benchmark::DoNotOptimize(tenders.result());
        benchmark::DoNotOptimize(revenue + double(bills));
    }
}

void rangeArgs(benchmark::internal::Benchmark *b)
{
    b->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

// Idle and every core busy, in fixed iterations: each run notes its goal rows once.
void firstOpenArgs(benchmark::internal::Benchmark *b)
{
    b->ArgName("busy")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(GstXlsxOurs)->Name("GstXlsx/ours")->Apply(rangeArgs);
BENCHMARK(GstXlsxBare)->Name("GstXlsx/bare")->Apply(rangeArgs);
BENCHMARK(BillLinesCsvOurs)->Name("BillLinesCsv/ours")->Apply(rangeArgs);
BENCHMARK(BillLinesCsvBare)->Name("BillLinesCsv/bare")->Apply(rangeArgs);
BENCHMARK(ReportsRange)->Name("ReportsScreenRange/ours")->Apply(rangeArgs);
BENCHMARK(ReportsRangeQueriesOnly)->Name("ReportsScreenRange/bare")->Apply(rangeArgs);
BENCHMARK(UiThreadFloor)->Name("UiThreadFloor/bare")->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportsFirstOpen)->Apply(firstOpenArgs);
BENCHMARK(ReportsFirstOpenFromShell)->Apply(firstOpenArgs);
BENCHMARK(DashboardToData)->Unit(benchmark::kMillisecond)->UseRealTime();

// Started with firstOpenChild set, the binary makes one first open from the shell and ends.
int main(int argc, char **argv)
{
    ZEMBIRA_WIDGETS_BENCH_APPLICATION(app);
    if (qEnvironmentVariableIsSet(firstOpenChild))
        return runFirstOpenChild();
    return runBenchmarks(argc, argv);
}
