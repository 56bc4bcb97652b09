#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

class AppDatabase;
class Connection;

// The sales CSV: one row per saved bill, live bills by date then archived bills by date, as the
// backup archive stores it and the settings screen exports it.
namespace SalesCsv {

// Runs on the database worker; a database error reaches the caller.
QByteArray build(Connection &c);

// The same text, read in pages of a few thousand bills, each its own short job on the database
// worker, so a sale saved meanwhile waits for one page, not for the whole history. The text is
// made on pool threads.
QCoro::Task<QByteArray> buildPaged(AppDatabase &db, int pageSize = 2000);

// The same text read from a copy of the database that nothing writes any more (a backup's
// snapshot), with the numbers of live and archived bills it lists, so that an archive's CSV and
// counts hold exactly the bills of its database. Blocks while it reads: run it on a pool thread.
// Raises std::exception when the copy cannot be read.
struct CopyExport
{
    QByteArray text;
    qint64 live = 0;
    qint64 archived = 0;
};
CopyExport readCopy(const QString &path, int pageSize = 2000);

// The shortest text that reads back as the same double, always with a fractional part
// (120 → "120.0", 99.5 → "99.5").
QString money(double value);

// A field quoted when it holds a comma, a double quote, CR or LF, inner quotes doubled.
QString field(const QString &text);

} // namespace SalesCsv
