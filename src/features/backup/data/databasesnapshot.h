#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class AppDatabase;

// Copies the live database into a new file through SQLite's online backup. Each step is its own
// job on the database worker, so a sale saved meanwhile waits for one step, not the whole copy,
// and the copy holds every committed write (also those still in the write-ahead log).
QCoro::Task<> snapshotDatabase(AppDatabase &db, QString targetPath, int pagesPerStep = 256);

// Whether the file starts with the 15 characters "SQLite format 3" (16 bytes at least).
bool isSqliteHeader(const QByteArray &firstBytes);

// Opens the file as the data store would (an older schema is upgraded, a newer one refused) and
// runs SQLite's quick check; raises with a sentence for the user when the file cannot serve as
// the shop's database. The file is closed again before this returns.
QCoro::Task<> verifyDatabaseFile(QString path);
