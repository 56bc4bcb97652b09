#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

class AppDatabase;

// Interim home of the GST/HSN CSV builder until it joins GstCsvExport.
namespace GstCsvText {
QCoro::Task<QString> buildCsv(AppDatabase &db, QDateTime from, QDateTime to);
}
