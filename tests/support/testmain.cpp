#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
