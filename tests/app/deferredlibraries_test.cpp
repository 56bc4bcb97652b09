#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTest>
#include <QSet>
#include <QTabWidget>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "core/providers/providercontainer.h"
#include "eachtestalone.h"
#include "envvarguard.h"
#include "features/backup/domain/zipfolder.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "app/screendeps.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/analyticsloader.h"
#include "features/reports/presentation/reportcharts.h"
#include "features/reports/presentation/reportsscreen.h"
#include "features/settings/domain/updatenotifier.h"
#include "loadedlibraries.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test looks at what its process has loaded: an earlier test's library would show in the next.
[[maybe_unused]] const bool eachTestAlone = runEachTestInAProcessOfItsOwn();

// Answers one HTTP request on 127.0.0.1 with `answer`, from a thread of its own and with plain
// sockets: this process must not load the network library before App does.
class OneAnswerServer
{
public:
    explicit OneAnswerServer(QByteArray answer)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, answer] {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            QByteArray request;
            char buffer[4096];
            while (!request.contains("\r\n\r\n")) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, got);
            }
            const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                        QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer;
            [[maybe_unused]] const ssize_t sent = ::write(connection, response.constData(), size_t(response.size()));
            ::close(connection);
        });
    }
    ~OneAnswerServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    OneAnswerServer(const OneAnswerServer &) = delete;
    OneAnswerServer &operator=(const OneAnswerServer &) = delete;

    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

} // namespace

// Loading App loads none of the archive, inflate, spreadsheet and barcode libraries (nor what they
// bring); the first archive written opens the archive library, the first compressed member read
// back the inflate library, and the archive is whole.
TEST(DeferredLibraries, AreNotLoadedWithAppAndOpenOnFirstUse)
{
    for (const char *library : {"/libzip.so", "/libisal.so", "/libxlsxwriter.so", "/libzint.so", "/libminizip.so"})
        EXPECT_FALSE(loaded(library)) << library;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/note.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Large enough to be inflated by the inflate library, not by the archive library.
    const QByteArray text = QByteArray("kept ").repeated(400'000);
    file.write(text);
    file.close();
    const QString archive = dir.filePath(QStringLiteral("backup.zip"));
    ZipFolder::write(folder, archive);
    EXPECT_TRUE(loaded("/libzip.so"));
    EXPECT_FALSE(loaded("/libisal.so"));

    const QString back = dir.filePath(QStringLiteral("back"));
    ZipFolder::extract(archive, back);
    EXPECT_TRUE(loaded("/libisal.so"));
    QFile read(back + QStringLiteral("/note.txt"));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), text);
}

// Loading App loads neither the charts library nor the chart and graphics libraries it brings; the
// first chart opens them all, and is the real chart.
TEST(DeferredLibraries, ChartsOpenWithTheFirstChart)
{
    const char *const charts[] = {"/libzembira_charts.so", "/libQt6Charts.so", "/libQt6OpenGLWidgets.so",
                                  "/libQt6OpenGL.so"};
    for (const char *library : charts)
        EXPECT_FALSE(loaded(library)) << library;

    const QList<DailyRevenue> days{{QDate(2026, 3, 1), 120.0}, {QDate(2026, 3, 2), 80.0}};
    const std::unique_ptr<QWidget> chart(ReportCharts::dailySalesLine(days, false, QStringLiteral("₹"), nullptr));
    chart->show();
    EXPECT_EQ(chart->objectName(), QStringLiteral("dailySalesLineChart"));
    for (const char *library : charts)
        EXPECT_TRUE(loaded(library)) << library;
}

// Opening the chart library in the background loads it without a chart being asked for, so the
// first chart does not open it on the UI thread; that chart is then the real one.
TEST(DeferredLibraries, ChartsOpenInTheBackgroundBeforeTheFirstChart)
{
    ReportCharts::openInBackground();
    EXPECT_TRUE(QTest::qWaitFor([] { return loaded("/libzembira_charts.so") && loaded("/libQt6Charts.so"); }, 10000));
    const QList<DailyRevenue> days{{QDate(2026, 3, 1), 120.0}};
    const std::unique_ptr<QWidget> chart(ReportCharts::dailySalesLine(days, false, QStringLiteral("₹"), nullptr));
    EXPECT_EQ(chart->objectName(), QStringLiteral("dailySalesLineChart"));
}

// The background opening is a job of the global thread pool, which the application waits for as it
// ends: an opening still under way at exit would run the initialisers of the library and of App
// again while their finalisers run.
TEST(DeferredLibraries, TheBackgroundOpeningEndsBeforeTheApplication)
{
    ReportCharts::openInBackground();
    QThreadPool::globalInstance()->waitForDone(); // as the application object does as it ends
    EXPECT_TRUE(loaded("/libzembira_charts.so"));
}

// The threads of the process, by id.
QSet<QString> threadIds()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// Making the reports screen starts no thread and opens no library: the fonts and the chart library
// are readied by the start-up follow-ups, or by the charts' readying in a later turn, never in the
// turn that lays the header out (a pool thread there holds the font database the header waits for,
// and starting a thread on a machine whose cores are all busy costs that turn a slice).
TEST(DeferredLibraries, MakingTheReportsScreenStartsNoThread)
{
    TestEnv env;
    // The database's worker is running, as in the app by the time a screen opens.
    const std::shared_ptr<ReportsRepository> reports = reportsDeps(env.container()).reports();
    await(reports->billCount());
    const QSet<QString> before = threadIds();
    {
        ReportsScreen screen(reportsDeps(env.container()));
        QStringList started;
        for (const QString &id : threadIds() - before) {
            QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(id));
            started << (name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll()).trimmed() : id);
        }
        EXPECT_TRUE(started.isEmpty()) << started.join(QStringLiteral(", ")).toStdString();
        // A thread that started and already ended leaves the library it opened.
        EXPECT_FALSE(loaded("/libzembira_charts.so"));
    }
    QCoreApplication::processEvents();
}

// Readying the chart library's once-per-process costs goes a step at a time, without waiting on the
// UI thread for the library to open, and leaves no sample chart behind: the windows of the process
// are the same after it, and the charts made after it are the real ones.
TEST(DeferredLibraries, ChartsAreReadiedInStepsThatLeaveNothingBehind)
{
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    int steps = 0;
    for (ReportCharts::WarmUp next = ReportCharts::warmUpStep(); next != ReportCharts::WarmUp::done;
         next = ReportCharts::warmUpStep()) {
        if (next == ReportCharts::WarmUp::more)
            ++steps;
        else
            ASSERT_TRUE(QTest::qWaitFor([] { return loaded("/libzembira_charts.so"); }, 10000));
        ASSERT_LT(steps, 100) << "the steps never end";
    }
    EXPECT_GT(steps, 1);
    EXPECT_EQ(ReportCharts::warmUpStep(), ReportCharts::WarmUp::done);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget *> after = QApplication::topLevelWidgets();
    EXPECT_EQ(QSet<QWidget *>(after.begin(), after.end()), QSet<QWidget *>(before.begin(), before.end()));

    const QList<DailyRevenue> days{{QDate(2026, 3, 1), 120.0}, {QDate(2026, 3, 2), 80.0}};
    const std::unique_ptr<QWidget> chart(ReportCharts::dailySalesLine(days, false, QStringLiteral("₹"), nullptr));
    EXPECT_EQ(chart->objectName(), QStringLiteral("dailySalesLineChart"));
}

// The first chart of a process takes its chart only once sample charts have paid the library's
// one-time costs, a step a turn, even when its figures land before the screen's own readying got to
// them: the turn that lays the real chart out pays for that chart alone.
TEST(DeferredLibraries, TheFirstChartTakesItsChartAfterTheSampleCharts)
{
    QTabWidget tabs;
    AnalyticsLoader loader(&tabs);
    QWidget place;
    place.resize(400, 240);
    const QList<DailyRevenue> days{{QDate(2026, 3, 1), 120.0}, {QDate(2026, 3, 2), 80.0}};
    QWidget *chart = ReportCharts::dailySalesLine(days, false, QStringLiteral("₹"), &place);
    auto *view = qobject_cast<QGraphicsView *>(chart);
    ASSERT_NE(view, nullptr);
    const qsizetype unattached = view->scene()->items().size();
    // The sample charts stand alone (no parent) while they live.
    const auto samples = [] {
        int found = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            found += qobject_cast<QGraphicsView *>(widget) != nullptr;
        return found;
    };
    loader.attachInTurn(chart);
    bool sampled = false;
    QElapsedTimer clock;
    clock.start();
    while (view->scene()->items().size() == unattached && clock.elapsed() < 10000) {
        sampled = sampled || samples() > 0;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_NE(view->scene()->items().size(), unattached) << "the chart never took its chart";
    EXPECT_TRUE(sampled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(samples(), 0);
}

// Loading App loads neither Qt Network nor QCoro's network part, and neither does holding the services
// that talk HTTP; App's first HTTP exchange opens Qt Network, and the answer comes back whole.
TEST(DeferredLibraries, NetworkIsNotLoadedWithAppAndOpensWithTheFirstExchange)
{
    EXPECT_FALSE(loaded("/libQt6Network.so"));
    EXPECT_FALSE(loaded("/libQCoro6Network.so"));

    OneAnswerServer server(R"({"ok":true,"suggestions":[{"id":"tea","label":"Tea"}]})");
    ASSERT_NE(server.port(), 0);
    const EnvVarGuard service("ZEMBIRA_ITEM_IMAGE_URL", "http://127.0.0.1:" + QByteArray::number(server.port()));
    ProviderContainer container;
    const std::shared_ptr<ItemImageRemoteApi> api = container.read(itemImageRemoteApiProvider);
    // The application holds these from start-up: holding them opens nothing.
    container.read(itemImageStorageProvider);
    container.read(updateProvider);
    EXPECT_FALSE(loaded("/libQt6Network.so"));
    const QList<ItemImageSuggestion> found = await(api->fetchSuggestions(std::nullopt, u"tea"_s));
    EXPECT_TRUE(loaded("/libQt6Network.so"));
    EXPECT_FALSE(loaded("/libQCoro6Network.so"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().label, u"Tea"_s);
}
