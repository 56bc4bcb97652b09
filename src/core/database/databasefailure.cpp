#include "core/database/databasefailure.h"

#include <QStringList>

#include <sqlite3.h>

#include <cerrno>

#include "core/database/appdatabase.h"
#include "core/database/databaseexception.h"
#include "core/logging/applog.h"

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
    case Cause::other:
        break;
    }
    return {};
}

QString checkFile(Connection &c)
{
    std::optional<QString> &known = c.knownDamage();
    if (known)
        return *known;
    QStringList problems;
    try {
        // The first few problems say enough; a badly damaged file can list thousands.
        Statement check = c.prepare(u"PRAGMA quick_check(10);"_s);
        while (check.executeStep())
            problems.append(check.getText(0));
    } catch (const DatabaseException &e) {
        if (causeOf(e) != Cause::damaged)
            throw;
        problems = {e.message()};
    }
    known = problems == QStringList{u"ok"_s} ? QString() : problems.join(u'\n');
    return *known;
}

void requireSoundFile(Connection &c)
{
    const QString damage = checkFile(c);
    if (!damage.isEmpty())
        throw DatabaseException(u"The database file is damaged: "_s + damage, SQLITE_CORRUPT);
}

void noteDamage(Connection &c, const std::exception &error)
{
    if (causeOf(error) == Cause::damaged && (!c.knownDamage() || c.knownDamage()->isEmpty()))
        c.knownDamage() = QString::fromUtf8(error.what());
}

QCoro::Task<QString> findDamage(AppDatabase &db)
{
    auto check = [](Connection &c) { return checkFile(c); };
    QString damage;
    try {
        damage = co_await db.run(std::move(check));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::database, u"The database could not be checked"_s, AppLog::describe(e));
        co_return QString();
    }
    if (!damage.isEmpty())
        AppLog::e(LogTag::database, u"The database file is damaged"_s, damage);
    co_return damage;
}

QCoro::Task<std::optional<Cause>> probeWrite(AppDatabase &db)
{
    auto probe = [](Connection &c) {
        c.execute(u"BEGIN IMMEDIATE;"_s);
        try {
            Statement version = c.query(u"PRAGMA user_version;"_s);
            version.executeStep();
            const qint64 current = version.getInt64(0);
            version.reset();
            c.execute(u"PRAGMA user_version = %1;"_s.arg(current));
        } catch (...) {
            try {
                c.execute(u"ROLLBACK;"_s);
            } catch (const std::exception &) {
                // The failed write may already have ended the transaction.
            }
            throw;
        }
        c.execute(u"ROLLBACK;"_s);
    };
    try {
        co_await db.run(std::move(probe));
    } catch (const std::exception &e) {
        const Cause cause = causeOf(e);
        AppLog::w(LogTag::database, u"The database cannot be written"_s, AppLog::describe(e));
        co_return cause;
    }
    co_return std::nullopt;
}

} // namespace DatabaseFailure
