#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "features/backup/domain/zipfolder.h"
#include "features/reports/presentation/reportcharts.h"
#include "loadedlibraries.h"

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

    const QList<QVariantMap> days{
        {{QStringLiteral("date"), QStringLiteral("2026-03-01")}, {QStringLiteral("totalRevenue"), 120.0}},
        {{QStringLiteral("date"), QStringLiteral("2026-03-02")}, {QStringLiteral("totalRevenue"), 80.0}}};
    const std::unique_ptr<QWidget> chart(ReportCharts::dailySalesLine(days, false, QStringLiteral("₹"), nullptr));
    chart->show();
    EXPECT_EQ(chart->objectName(), QStringLiteral("dailySalesLineChart"));
    for (const char *library : charts)
        EXPECT_TRUE(loaded(library)) << library;
}
