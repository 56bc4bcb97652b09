/*
 * Checks the host's package-info, time-zone, URL-launch and screen plug-ins through the library's
 * provider facades. Each test builds its own HostWorld, so the real plug-ins answer on a private
 * messenger. Addresses handed to QDesktopServices land in UrlSink instead of an outside program,
 * so a launch can be counted without opening anything. TzGuard puts TZ back as it was when it goes
 * out of scope. The URL test points every scheme it tries at the sink before reading the launcher,
 * and removes those handlers at the end.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include "core/platform/packageinfo.h"
#include "core/platform/screenretriever.h"
#include "core/platform/timezoneinfo.h"
#include "core/platform/urllauncher.h"
#include "hostworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Receives the addresses QDesktopServices hands on, in place of a browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Each address passed on, in order. It is cleared before every case, so its size counts that
    // case's launches alone.
    QList<QUrl> opened;
public slots:
    // Called by name ("open") through setUrlHandler, so it has to stay a slot taking a const QUrl
    // reference.
    void open(const QUrl &url) { opened << url; }
};

// Restores TZ after a test changed it.
struct TzGuard
{
    QByteArray old = qgetenv("TZ");
    // Whether TZ existed is kept as well as its value, so that an unset variable is unset again
    // rather than left empty.
    bool had = qEnvironmentVariableIsSet("TZ");
    ~TzGuard()
    {
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
    }
};
} // namespace

TEST(HostPlugins, PackageInfoAndTimeZone)
{
    HostWorld world;
    const PackageInfoData info = await(world.container.read(packageInfoProvider)->fromPlatform());
    EXPECT_EQ(info.appName, "Zembira");
    EXPECT_EQ(info.packageName, "com.quimbarel.zembira");
    EXPECT_EQ(info.version, QStringLiteral(ZEMBIRA_VERSION));
    EXPECT_FALSE(info.buildNumber.isEmpty());

    // Declared here so that TZ is restored when the test ends, after both zones have been tried.
    TzGuard guard;
    auto tz = world.container.read(timeZoneInfoProvider);
    // The zone reported must follow TZ as it stands at each call; the second zone has to show
    // without rebuilding the world.
    for (const char *zone : {"Asia/Kolkata", "America/New_York"}) {
        qputenv("TZ", zone);
        EXPECT_EQ(await(tz->localTimezone()), zone);
    }
}

TEST(HostPlugins, UrlOpeningTakesOnlyWebMailPhoneAndExistingFolders)
{
    HostWorld world;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(u"run.sh"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The temporary folder as a file: address. In the cases below it is the one local address
    // expected to open; the file run.sh inside it is not.
    const QString folderUrl = QUrl::fromLocalFile(dir.path()).toString();
    UrlSink sink;
    // Every scheme tried reaches the sink, so an address the plug-in should refuse would still be
    // caught if it got as far as QDesktopServices.
    for (const char *scheme : {"https", "http", "mailto", "tel", "file", "javascript", "ftp", "zembira"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
    auto urls = world.container.read(urlLauncherProvider);

    // Expected to open: web, mail and phone addresses and the existing folder. Expected to be
    // refused: a plain file, a missing path, the folder with a query, the folder on another host,
    // other schemes, https with no host, and text that is no address.
    const QList<QPair<QString, bool>> cases{
        {"https://zembira.app/#products", true},
        {"http://127.0.0.1:8080/x", true},
        {"mailto:support@example.com", true},
        {"tel:+911234567890", true},
        {"file:///etc/passwd", false},
        {folderUrl, true},
        {QUrl::fromLocalFile(dir.filePath(u"run.sh"_s)).toString(), false},
        {QUrl::fromLocalFile(dir.filePath(u"gone"_s)).toString(), false},
        {folderUrl + u"?x=1"_s, false},
        {u"file://otherhost"_s + dir.path(), false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/a", false},
        {"zembira://open", false},
        {"https://", false},
        {"not a url at all", false},
    };
    for (const auto &[address, allowed] : cases) {
        sink.opened.clear();
        // canLaunch and launch must agree for every case, and a refused address must never reach
        // the sink, so the count is 1 exactly when the case is allowed.
        EXPECT_EQ(await(urls->canLaunch(QUrl(address))), allowed) << address.toStdString();
        EXPECT_EQ(await(urls->launch(QUrl(address))), allowed) << address.toStdString();
        EXPECT_EQ(sink.opened.size(), allowed ? 1 : 0) << address.toStdString();
    }
    // Handlers are process-wide; removing them keeps later tests from handing addresses to a sink
    // that no longer exists.
    for (const char *scheme : {"https", "http", "mailto", "tel", "file", "javascript", "ftp", "zembira"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(HostPlugins, ScreenInformation)
{
    HostWorld world;
    auto screens = world.container.read(screenRetrieverProvider);
    // The primary display must mirror Qt's primary screen: its name as id, its full geometry, and
    // its available geometry as the visible area.
    const ScreenDisplay primary = await(screens->getPrimaryDisplay());
    const QScreen *expected = QGuiApplication::primaryScreen();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(primary.id, expected->name());
    EXPECT_EQ(primary.geometry, QRectF(expected->geometry()));
    EXPECT_EQ(primary.visibleArea, QRectF(expected->availableGeometry()));
    EXPECT_EQ(await(screens->getAllDisplays()).size(), QGuiApplication::screens().size());
    (void)await(screens->getCursorScreenPoint());
}

#include "hostplugins_test.moc"
