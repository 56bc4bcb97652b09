#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Test discovery runs the binary without CTest's environment, so the platform is set here;
    // the few tests that need a desktop session run again under a virtual display with
    // ZEMBIRA_TEST_QPA=xcb.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("ZEMBIRA_TEST_QPA", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
