/*
 * Checks AppLog's output by capturing, through a temporary sink, each line it writes. The tests
 * cover the level filter, which passes debug and info only when verbose is on, and the sections a
 * block carries. They also check the area tag on the message line, and that a throwing sink never
 * reaches the caller. The capture helper installs the sink, runs the logging calls and removes the
 * sink, so each check sees only its own lines.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "core/logging/applog.h"

namespace {
QStringList capture(const std::function<void()> &log)
{
    QStringList lines;
    // The lambda holds a reference to the local list, so the sink must be removed before
    // returning, or a later log call would write into a dead object.
    AppLog::setSink([&lines](const QString &line) { lines << line; });
    log();
    AppLog::setSink(nullptr);
    return lines;
}
} // namespace

TEST(AppLog, ReleaseFilterDropsDebugAndInfo)
{
    AppLog::setVerbose(false);
    EXPECT_TRUE(capture([] {
                    AppLog::d(LogTag::database, QStringLiteral("debug text"), QStringLiteral("err"));
                    AppLog::i(LogTag::database, QStringLiteral("info text"));
                }).isEmpty());
    // passes reports the same filter the log calls apply, without needing a sink.
    EXPECT_FALSE(AppLog::passes(AppLog::Level::Debug));
    EXPECT_FALSE(AppLog::passes(AppLog::Level::Info));

    AppLog::setVerbose(true);
    const QStringList verbose = capture([] { AppLog::d(LogTag::database, QStringLiteral("debug text")); });
    // Verbose is process-wide, so it is set back to false before asserting, leaving the release
    // filter in place for the tests that follow.
    AppLog::setVerbose(false);
    EXPECT_TRUE(verbose.join('\n').contains("DEBUG"));
    EXPECT_TRUE(verbose.join('\n').contains("debug text"));
}

TEST(AppLog, BlocksCarryTheSectionsThatWereGiven)
{
    const QStringList plain =
        capture([] { AppLog::w(LogTag::bootstrap, QStringLiteral("Sample image backfill timed out")); });
    const QString p = plain.join('\n');
    EXPECT_TRUE(p.contains("WARNING"));
    EXPECT_TRUE(p.contains("[Bootstrap] Sample image backfill timed out"));
    // The ├ mark only appears on error or stack lines, so a warning with neither section has none.
    EXPECT_EQ(plain.filter(QStringLiteral("├")).size(), 0) << p.toStdString(); // no error or stack section

    QStringList frames;
    // Twenty frames are given, more than a block keeps: frame0 must survive and frame19 must be
    // cut.
    for (int i = 0; i < 20; ++i)
        frames << QStringLiteral("frame%1").arg(i);
    const QStringList full = capture([&] {
        AppLog::e(LogTag::bootstrap, QStringLiteral("Fatal startup crash"), QStringLiteral("database locked"),
                  frames.join('\n'));
    });
    const QString f = full.join('\n');
    EXPECT_TRUE(f.contains("ERROR"));
    EXPECT_TRUE(f.contains("Fatal startup crash"));
    EXPECT_TRUE(f.contains("database locked"));
    EXPECT_TRUE(f.contains("frame0"));
    EXPECT_FALSE(f.contains("frame19")); // only the top frames
    const QStringList warnFrames = capture([&] { AppLog::w(LogTag::ui, QStringLiteral("w"), {}, frames.join('\n')); });
    // With the same twenty frames, a warning keeps fewer of them than an error.
    EXPECT_LT(warnFrames.filter(QStringLiteral("frame")).size(), full.filter(QStringLiteral("frame")).size());
}

TEST(AppLog, AFailingOutputNeverReachesTheCaller)
{
    // The throwing sink stands for an output that fails; the log call must absorb it, since a log
    // call that threw would break whatever code was logging.
    AppLog::setSink([](const QString &) { throw std::runtime_error("console gone"); });
    EXPECT_NO_THROW(AppLog::e(LogTag::ui, QStringLiteral("x"), QStringLiteral("y")));
    AppLog::setSink(nullptr);
}

TEST(AppLog, TheAreaTagLeadsTheMessageLine)
{
    const std::vector<std::pair<LogTag, QString>> cases = {
        {LogTag::bootstrap, QStringLiteral("[Bootstrap] Fatal init error")},
        {LogTag::printing, QStringLiteral("[Printing] Fatal init error")},
        {LogTag::appAnalytics, QStringLiteral("[AppAnalytics] Fatal init error")},
    };
    for (const auto &[tag, expected] : cases) {
        const QStringList lines =
            capture([tag] { AppLog::e(tag, QStringLiteral("Fatal init error"), QStringLiteral("x")); });
        // The message sits on the second line, so at least two lines are needed; it must end with
        // two spaces, the bracketed tag and the text, e.g. "  [Printing] Fatal init error".
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  ") + expected)) << lines[1].toStdString();
    }
}
