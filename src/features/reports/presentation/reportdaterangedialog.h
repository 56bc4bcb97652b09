#pragma once

#include <QDate>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

#include "features/reports/domain/reportdates.h"

class QWidget;

// Asks over `parent` for a first and last day (1 January 2020 to today), starting at `current`;
// none when cancelled.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickReportDateRange(QWidget *parent, ReportDateRange current);
