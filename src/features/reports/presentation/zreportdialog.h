#pragma once

#include <QString>

class QWidget;
struct ZReportData;

// The "Z-report (summary)" dialog: the range, bills, gross sales, modified bills and the takings
// per payment mode; one "Close" action.
void showZReportDialog(QWidget *parent, const ZReportData &data, const QString &currencySymbol);
