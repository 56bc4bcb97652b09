#pragma once

#include <QDialog>
#include <QList>
#include <QMap>

#include <qcoro/qcorotask.h>

#include "features/reports/domain/customreportexport.h"
#include "features/reports/domain/reportdates.h"
#include "features/reports/presentation/reportsdeps.h"

class QCheckBox;
class QPushButton;

// "Custom export": tick any of the ten reports; one goes out as a CSV, two or more as a ZIP, then
// to the share dialog. Opens with "Bills summary" and "Daily sales" ticked.
class CustomExportDialog : public QDialog
{
    Q_OBJECT
public:
    CustomExportDialog(ReportsDeps deps, const ReportDateRange &range, QWidget *parent);
    QList<CustomReportType> selected() const;
    QCoro::Task<> exportSelected();

private:
    void setTicked(const QList<CustomReportType> &types, bool ticked);
    void refresh();

    ReportsDeps m_deps;
    ReportDateRange m_range;
    QMap<CustomReportType, QCheckBox *> m_boxes;
    QPushButton *m_salesToggle;
    QPushButton *m_masterToggle;
    QPushButton *m_export;
    QPushButton *m_cancel;
    bool m_exporting = false;
};

// Opens the dialog over `parent` and completes when it closes.
QCoro::Task<> showCustomReportExportDialog(ReportsDeps deps, QWidget *parent, ReportDateRange range);
