#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <ctime>
#include <unistd.h>
#include <optional>

#include "core/database/localzone.h"
#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets TZ (or unsets it) while it lives, and puts back what was there.
class ZoneScope
{
public:
    explicit ZoneScope(const std::optional<QByteArray> &zone)
        : m_before(qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt)
    {
        set(zone);
    }
    ~ZoneScope() { set(m_before); }

private:
    static void set(const std::optional<QByteArray> &zone)
    {
        if (zone)
            qputenv("TZ", *zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    std::optional<QByteArray> m_before;
};

QDateTime readBack(AppDatabase &db, qint64 secs)
{
    auto job = [secs](Connection &c) {
        Statement q = c.prepare(u"SELECT ?"_s);
        q.bind(1, secs);
        q.executeStep();
        return q.getDateTime(0);
    };
    return await(db.run(std::move(job)));
}

} // namespace

TEST(LocalTimes, FollowDaylightSavingAndAChangeOfZone)
{
    DbFixture f;
    struct Case
    {
        const char *zone;
        qint64 utcSecs;
        const char *local;
        int offsetSecs;
    };
    // London leaves GMT at 2026-03-29 01:00 UTC and returns at 2026-10-25 01:00 UTC.
    const Case cases[] = {
        {"Europe/London", 1774745999, "2026-03-29 00:59:59", 0},
        {"Europe/London", 1774746000, "2026-03-29 02:00:00", 3600},
        {"Europe/London", 1792889999, "2026-10-25 01:59:59", 3600},
        {"Europe/London", 1792890000, "2026-10-25 01:00:00", 0},
        {"Asia/Kolkata", 1774746000, "2026-03-29 06:30:00", 19800},
        {"Europe/London", 1774745999, "2026-03-29 00:59:59", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utcSecs));
        const ZoneScope zone(QByteArray(c.zone));
        const QDateTime read = readBack(*f.db, c.utcSecs);
        EXPECT_EQ(read.toString(u"yyyy-MM-dd HH:mm:ss"_s), QString::fromLatin1(c.local));
        EXPECT_EQ(read.offsetFromUtc(), c.offsetSecs);
        EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(read.toSecsSinceEpoch(), c.utcSecs);
    }
}

TEST(LocalTimes, NamingTheSystemZoneFileConvertsAsLeavingTzUnset)
{
    // Every six hours over two years, across both of each year's changes wherever the system is.
    const qint64 start = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    std::vector<qint64> instants;
    for (qint64 s = start; s < start + 2 * 366 * 86400; s += 6 * 3600)
        instants.push_back(s);
    std::vector<std::pair<QString, int>> unset;
    QByteArray unsetId;
    {
        const ZoneScope zone(std::nullopt);
        unsetId = QTimeZone::systemTimeZoneId();
        for (const qint64 s : instants) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(s);
            unset.emplace_back(t.toString(u"yyyy-MM-dd HH:mm:ss"_s), t.offsetFromUtc());
        }
    }
    const ZoneScope zone(QByteArray(":/etc/localtime"));
    // The time zone the application reports stays the system's own.
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), unsetId);
    for (std::size_t i = 0; i < instants.size(); ++i) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(instants[i]);
        ASSERT_EQ(std::pair(t.toString(u"yyyy-MM-dd HH:mm:ss"_s), t.offsetFromUtc()), unset[i]) << instants[i];
    }
}

TEST(LocalTimes, ReadingTheSystemZoneAgainReplacesTzInPlace)
{
    // Opening a database names the system's zone in TZ, unless TZ named a zone before.
    DbFixture f;
    if (qgetenv("TZ") != ":/etc/localtime")
        GTEST_SKIP() << "TZ names a zone of its own here";
    const qint64 instant = 1774746000;
    const QDateTime before = readBack(*f.db, instant);
    // The database workers read the environment while the zone is read again: the array they walk
    // must stay where it is.
    char **const array = environ;
    for (int i = 0; i < 50; ++i)
        LocalZone::reread();
    EXPECT_EQ(environ, array);
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    const QDateTime after = readBack(*f.db, instant);
    EXPECT_EQ(after.toString(u"yyyy-MM-dd HH:mm:ss"_s), before.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    EXPECT_EQ(after.offsetFromUtc(), before.offsetFromUtc());
}
