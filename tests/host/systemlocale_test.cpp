#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

#include "core/platform/timezoneinfo.h"
#include "core/state/currencylocale.h"
#include "hostworld.h"

using namespace Qt::Literals::StringLiterals;

// The currency detection through the real locale source and the host's real time-zone plug-in,
// under an environment the test sets. Qt reads the system locale once per process, so every case
// runs this binary again as a child with its own LC_ALL, LANG, LC_MESSAGES and TZ.

namespace {
const char *const kProbeVariable = "ZEMBIRA_LOCALE_PROBE";

struct LocaleCase
{
    QString note;
    QHash<QString, QString> env;
    // Zone, process locale name, UI language and region, offset in minutes, symbol.
    QString expected;
};

QString probe(const QHash<QString, QString> &vars)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LANG", "LC_MESSAGES", "LANGUAGE", "TZ"})
        env.remove(QString::fromLatin1(name));
    for (auto it = vars.begin(); it != vars.end(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QString::fromLatin1(kProbeVariable), u"1"_s);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=SystemLocaleChild.DISABLED_Report"_s});
    if (!child.waitForFinished(60000))
        return u"child did not finish"_s;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u"LOCALE|"))
            return line.mid(7);
    return u"no report: "_s + QString::fromUtf8(child.readAllStandardError());
}
} // namespace

TEST(SystemLocaleSource, RealEnvironmentEastAndWestOfUtc)
{
    const std::vector<LocaleCase> cases = {
        {u"zone first"_s, {{u"TZ"_s, u"Asia/Kolkata"_s}, {u"LC_ALL"_s, u"en_US.UTF-8"_s}},
         u"Asia/Kolkata|en_US|en|US|330|₹"_s},
        {u"LC_ALL beats LANG"_s,
         {{u"TZ"_s, u"UTC0"_s}, {u"LC_ALL"_s, u"en_GB.UTF-8"_s}, {u"LANG"_s, u"de_DE.UTF-8"_s}},
         u"UTC0|en_GB|en|GB|0|£"_s},
        {u"LANG with a modifier"_s, {{u"TZ"_s, u"UTC0"_s}, {u"LANG"_s, u"de_DE.UTF-8@euro"_s}},
         u"UTC0|de_DE|de|DE|0|€"_s},
        {u"UI locale only (LC_MESSAGES)"_s, {{u"TZ"_s, u"UTC0"_s}, {u"LC_MESSAGES"_s, u"ja_JP.UTF-8"_s}},
         u"UTC0|-|ja|JP|0|¥"_s},
        {u"offset east of UTC"_s, {{u"TZ"_s, u"XST-5:30"_s}, {u"LC_ALL"_s, u"C"_s}}, u"XST-5:30|C|C||330|₹"_s},
        {u"offset far east"_s, {{u"TZ"_s, u"XST-9"_s}, {u"LC_ALL"_s, u"C"_s}}, u"XST-9|C|C||540|¥"_s},
        {u"offset west of UTC"_s, {{u"TZ"_s, u"XST5"_s}, {u"LC_ALL"_s, u"C"_s}}, u"XST5|C|C||-300|$"_s},
    };
    for (const LocaleCase &c : cases)
        EXPECT_EQ(probe(c.env), c.expected) << c.note.toStdString();
}

// Run only as the child of the test above; prints what the real source reads.
TEST(SystemLocaleChild, DISABLED_Report)
{
    if (qEnvironmentVariableIsEmpty(kProbeVariable))
        GTEST_SKIP();
    HostWorld world;
    SystemLocaleSource source(Live(world.container, timeZoneInfoProvider));
    const SystemLocaleSnapshot s = await(source.snapshot());
    const QString line = QStringList{s.timeZone.value_or(u"-"_s), s.processLocaleName.value_or(u"-"_s),
                                     s.uiLanguageCode, s.uiCountryCode, QString::number(s.utcOffsetMinutes),
                                     currencySymbolFromSnapshot(s)}
                             .join(u'|');
    std::printf("LOCALE|%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
