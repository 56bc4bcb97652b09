#pragma once

#include <QString>

#include <exception>

// What a failed job on the shop's database means, in words a cashier can act on: the same sentence
// for one cause whether a write or a read met it.
namespace DatabaseFailure {

enum class Cause { other, readOnly, diskFull, damaged, busy };

// The cause behind a failed statement on an open database: the file or its folder cannot be
// written, the disk is full, the file is damaged (SQLite finds a page that makes no sense, or no
// database at all), or another program holds a lock on it; `other` for everything else (and
// errors not from SQLite).
Cause causeOf(const std::exception &error);
// "The database is read-only", "The disk is full", "The database is damaged", "The shop's database
// is in use by another program (…)"; empty for `other`.
QString sentence(Cause cause);
// What the shop is shown for a failed job: the cause as a sentence ("The database is damaged.",
// "The disk is full." …) when it is one of those above, else the error's text.
QString describe(const std::exception &error);
// The same for a failure kept as it was thrown: empty for none, "unknown error" for one that is no
// std::exception.
QString describe(std::exception_ptr error);

} // namespace DatabaseFailure
