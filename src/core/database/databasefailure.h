#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

#include "core/database/connection.h"
#include "core/database/databaseexception.h"
#include "core/database/failurecause.h"

class AppDatabase;

// What stops the shop's database from taking a write: the file's quick check, a write kept from a
// damaged file, and the write probe. The cause of a failure in words is in failurecause.h.
namespace DatabaseFailure {

// On the worker. SQLite's quick check of the connection's file, run once per connection (later
// calls answer what it found, or what the check under way finds): empty for a sound file, else
// SQLite's account of the damage. A check that the damage itself stops counts as finding it; any
// other failure is thrown and leaves the file unchecked.
QString checkFile(Connection &c);
// On the worker: throws the damage (a DatabaseException whose cause is `damaged`) when the file is
// known to be damaged, or the quick check, run now when nothing has run it yet, finds it so.
void requireSoundFile(Connection &c);
// On the worker: a statement that met damage SQLite reports marks the file damaged for the
// connection's life. Any other error changes nothing.
void noteDamage(Connection &c, const std::exception &error);

// Runs a write on the worker only when the file is sound: nothing of it goes into a damaged file,
// whether start-up's quick check found the damage, this call's does, or the write meets it.
template <class F> auto writeToSoundFile(Connection &c, F &&write) -> decltype(write())
{
    requireSoundFile(c);
    try {
        return write();
    } catch (const DatabaseException &e) {
        noteDamage(c, e);
        throw;
    }
}

// SQLite's quick check of the database's file, once the first frame is up, on a read-only
// connection of its own so that the reads queued on the worker meanwhile go on (a write waits for
// its answer); the database answers it from then on, and refuses every write while the file is
// damaged. Empty when the file is sound, else the damage, which is logged. Empty too when the check
// could not run (logged); a sale then runs it again.
QCoro::Task<QString> findDamage(AppDatabase &db);

// Takes the write lock and writes the file's user version back unchanged, then rolls back: the
// same path a sale's first write takes, journal included, so a read-only folder shows here too.
// None when the write would go through; a failure is logged.
QCoro::Task<std::optional<Cause>> probeWrite(AppDatabase &db);

} // namespace DatabaseFailure
