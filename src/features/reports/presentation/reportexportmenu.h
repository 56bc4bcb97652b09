#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class ProviderContainer;
class QPushButton;
class ReportsScreen;
class QWidget;

// The reports header's "Export" button and its menu: custom export, GST CSV / spreadsheet / pack,
// Z-report, a bill's PDF and the daily-sales CSV over the screen's selected range. Files go to the
// private temporary folder and then to the share dialog; a blue "Exporting…" message shows while
// a file export runs, a red one when it fails.
class ReportExportMenu : public QObject
{
    Q_OBJECT
public:
    ReportExportMenu(ProviderContainer &container, ReportsScreen *screen, QWidget *parent);
    QPushButton *button() const { return m_button; }

    // Runs one menu item by its value: "custom", "gst", "gst_xlsx", "z", "pdf", "gst_pack", "sales_csv".
    QCoro::Task<> run(QString value);

private:
    QCoro::Task<> exportFiles(QString value);
    QCoro::Task<> showZReport();
    QCoro::Task<> pickBillAndSharePdf();

    ProviderContainer &m_container;
    QPointer<ReportsScreen> m_screen;
    QPushButton *m_button;
};
