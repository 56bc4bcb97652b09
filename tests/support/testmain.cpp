#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include "eachtestalone.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool eachTestAlone = false;

// A filter that names one test and no pattern: the run of a single test (as CTest's discovered
// tests run).
bool namesOneTest(const std::string &filter)
{
    return !filter.empty() && filter.find_first_of("*?:-") == std::string::npos;
}

bool ranWell(QProcess &process)
{
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs each test the filter selects in a process of its own, started with the same arguments and
// that test's name as the filter; fails when any of them fails.
int runEachTestAlone(const QStringList &given)
{
    QStringList arguments;
    for (const QString &argument : given)
        if (!argument.startsWith(u"--gtest_filter="_s))
            arguments << argument;
    const QString self = QCoreApplication::applicationFilePath();
    const QString filter = u"--gtest_filter="_s + QString::fromStdString(GTEST_FLAG_GET(filter));
    QProcess list;
    list.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    list.start(self, arguments + QStringList{filter, u"--gtest_list_tests"_s});
    if (!ranWell(list)) {
        std::fprintf(stderr, "Listing the tests failed.\n");
        return 1;
    }
    // Suites stand at the start of a line ("Suite."), their tests indented under them; either may
    // be followed by a note on its parameter.
    QStringList tests;
    QString suite;
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString name = line.trimmed().section(u' ', 0, 0);
        if (line.startsWith(u' '))
            tests << suite + name;
        else
            suite = name;
    }
    QStringList failed;
    for (const QString &test : tests) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(self, arguments + QStringList{u"--gtest_filter="_s + test});
        if (!ranWell(run))
            failed << test;
    }
    std::printf("[==========] %lld tests ran, each in a process of its own; %lld failed.\n",
                static_cast<long long>(tests.size()), static_cast<long long>(failed.size()));
    for (const QString &test : failed)
        std::printf("[  FAILED  ] %s\n", qPrintable(test));
    return failed.isEmpty() ? 0 : 1;
}

} // namespace

bool runEachTestInAProcessOfItsOwn()
{
    eachTestAlone = true;
    return true;
}

int main(int argc, char **argv)
{
    // Test discovery runs the binary without CTest's environment, so the platform is set here;
    // the few tests that need a desktop session run again under a virtual display with
    // ZEMBIRA_TEST_QPA=xcb.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("ZEMBIRA_TEST_QPA", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    // Each test points ZEMBIRA_DATA_DIR at its own folder and puts the old value back after, while
    // threads of the test before may still read the environment (SQLite's start, the C library's
    // zone). Present from the start, the variable is only ever replaced: adding or removing it
    // would move the environment array under those readers.
    QTemporaryDir dataDir;
    if (!qEnvironmentVariableIsSet("ZEMBIRA_DATA_DIR"))
        qputenv("ZEMBIRA_DATA_DIR", dataDir.path().toUtf8());
    // No test reaches a server off this machine: those whose built-in address is remote start out
    // at a closed port here, and a test that talks to one points it at its own fake.
    for (const char *server :
         {"ZEMBIRA_UPDATE_ORIGIN", "ZEMBIRA_BACKUP_ORIGIN", "ZEMBIRA_GOOGLE_ORIGIN", "ZEMBIRA_PRODUCT_LOOKUP_URL"})
        if (!qEnvironmentVariableIsSet(server))
            qputenv(server, "http://127.0.0.1:9");
    // GoogleTest takes its own flags out of the arguments.
    const QStringList given = app.arguments().mid(1);
    ::testing::InitGoogleTest(&argc, argv);
    if (eachTestAlone && !GTEST_FLAG_GET(list_tests) && !namesOneTest(GTEST_FLAG_GET(filter)))
        return runEachTestAlone(given);
    return RUN_ALL_TESTS();
}
