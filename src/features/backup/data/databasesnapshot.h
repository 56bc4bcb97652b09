#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class AppDatabase;

// Copies the live database into a new file through SQLite's online backup, in short jobs on the
// database worker (steps of `pagesPerStep` pages, a few per job, about 10 ms at most), so a sale
// saved meanwhile waits for one job, not the whole copy, and the copy holds every committed write
// (also those still in the write-ahead log). The copy's pages go to the disk as they are written.
QCoro::Task<> snapshotDatabase(AppDatabase &db, QString targetPath, int pagesPerStep = 256);

// Whether the file starts with the 15 characters "SQLite format 3" (16 bytes at least).
bool isSqliteHeader(const QByteArray &firstBytes);

// Opens the file as the data store would (an older schema is upgraded, a newer one refused) and
// runs SQLite's quick check; raises with a sentence for the user when the file cannot serve as
// the shop's database. The file is closed again before this returns.
QCoro::Task<> verifyDatabaseFile(QString path);
