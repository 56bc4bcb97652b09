#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class AppDatabase;

// What stops the shop's database from taking a write, in words a cashier can act on.
namespace DatabaseFailure {

enum class Cause { other, readOnly, diskFull };

// The cause behind a failed statement on an open database: the file or its folder cannot be
// written, or the disk is full; `other` for everything else (and errors not from SQLite).
Cause causeOf(const std::exception &error);
// "The database is read-only", "The disk is full"; empty for `other`.
QString sentence(Cause cause);

// Takes the write lock and writes the file's user version back unchanged, then rolls back: the
// same path a sale's first write takes, journal included, so a read-only folder shows here too.
// None when the write would go through; a failure is logged.
QCoro::Task<std::optional<Cause>> probeWrite(AppDatabase &db);

} // namespace DatabaseFailure
