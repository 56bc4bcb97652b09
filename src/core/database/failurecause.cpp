#include "core/database/failurecause.h"

#include <sqlite3.h>

#include <cerrno>

#include "core/database/databaseexception.h"

using namespace Qt::Literals::StringLiterals;

namespace DatabaseFailure {

Cause causeOf(const std::exception &error)
{
    const auto *db = dynamic_cast<const DatabaseException *>(&error);
    if (!db)
        return Cause::other;
    switch (db->sqliteCode() & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Cause::damaged;
    case SQLITE_READONLY:
        return Cause::readOnly;
    case SQLITE_FULL:
        return Cause::diskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // The worker waits for this process's own file check; any other lock is another program's.
        return Cause::busy;
    case SQLITE_CANTOPEN:
        // The database itself is open by then, so this is its journal that cannot be made: the
        // folder does not take new files. (The errno may be the read-only retry's ENOENT.)
        switch (db->systemErrno()) {
        case ENOSPC:
        case EDQUOT:
            return Cause::diskFull;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return Cause::other;
        default:
            return Cause::readOnly;
        }
    case SQLITE_IOERR:
        switch (db->systemErrno()) {
        case EACCES:
        case EPERM:
        case EROFS:
            return Cause::readOnly;
        case ENOSPC:
        case EDQUOT:
            return Cause::diskFull;
        default:
            return Cause::other;
        }
    default:
        return Cause::other;
    }
}

QString sentence(Cause cause)
{
    switch (cause) {
    case Cause::readOnly:
        return u"The database is read-only"_s;
    case Cause::diskFull:
        return u"The disk is full"_s;
    case Cause::damaged:
        return u"The database is damaged"_s;
    case Cause::busy:
        return u"The shop's database is in use by another program (for example a second Zembira on the same "
               "data folder)"_s;
    case Cause::other:
        break;
    }
    return {};
}

QString describe(const std::exception &error)
{
    const QString cause = sentence(causeOf(error));
    if (!cause.isEmpty())
        return cause + u'.';
    return QString::fromUtf8(error.what());
}

QString describe(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return describe(e);
    } catch (...) {
        return u"unknown error"_s;
    }
}

} // namespace DatabaseFailure
