#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include "features/reports/domain/reportdates.h"
#include "features/reports/presentation/reportsdeps.h"

class QPushButton;
class QWidget;

// The reports header's "Export" button and its menu: custom export, GST CSV / spreadsheet / pack,
// Z-report, a bill's PDF and the daily-sales CSV over the range the screen has selected when an item
// runs. Files go to the
// private temporary folder and then to the share dialog; a blue "Exporting…" message shows while
// a file export runs, a red one when it fails.
class ReportExportMenu : public QObject
{
    Q_OBJECT
public:
    ReportExportMenu(ReportsDeps deps, QWidget *screen, std::function<ReportDateRange()> selectedRange,
                     QWidget *parent);
    QPushButton *button() const { return m_button; }

    // Runs one menu item by its value: "custom", "gst", "gst_xlsx", "z", "pdf", "gst_pack", "sales_csv".
    QCoro::Task<> run(QString value);

private:
    void addItems(class QMenu *menu);
    QCoro::Task<> exportFiles(QString value);
    QCoro::Task<> showZReport();
    QCoro::Task<> pickBillAndSharePdf();

    ReportsDeps m_deps;
    QPointer<QWidget> m_screen;
    std::function<ReportDateRange()> m_selectedRange;
    QPushButton *m_button;
};
