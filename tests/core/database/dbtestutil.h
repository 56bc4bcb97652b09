/*
 * Helpers for database tests. RawDb is a plain SQLite connection for writing fixtures and reading
 * files outside the store, and fileHash takes a SHA-256 of a file's bytes to show a file was left
 * untouched. DbFixture puts an AppDatabase on its own file in a temporary folder, and errorOf
 * turns a failing task into its message.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "core/database/appdatabase.h"
#include "testenv.h"

// A second, bare connection to a database file, for building fixtures and looking at a file
// without going through the store.
class RawDb
{
public:
    // Opens read-write, creating the file if absent; failure to open throws.
    explicit RawDb(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open");
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    // Copying is removed because the destructor closes the single handle.
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    void exec(const QString &sql)
    {
        char *err = nullptr;
        // SQLite's message is copied into the exception along with the SQL before it is freed; "?"
        // is used when no message came back.
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = std::string(err ? err : "?") + " in: " + sql.toStdString();
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    // Every row of the first column as text (NULL as "<null>"), rows joined by "|" per column.
    QStringList rows(const QString &sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in: " + sql.toStdString());
        QStringList out;
        // Each row joins every column with "|", so a row holding 1 and NULL reads "1|<null>".
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                cols << (sqlite3_column_type(s, i) == SQLITE_NULL
                             ? QStringLiteral("<null>")
                             : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))));
            out << cols.join(u'|');
        }
        sqlite3_finalize(s);
        return out;
    }
    QString value(const QString &sql)
    {
        const QStringList r = rows(sql);
        // An empty result gives a null QString; otherwise only the first row is returned.
        return r.isEmpty() ? QString() : r.first();
    }

private:
    sqlite3 *m_db = nullptr;
};

inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file hashes to an empty array, which never equals a real SHA-256
    // digest.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A database on a file of its own in a fresh folder.
struct DbFixture
{
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before path is built, and path
    // before the database is made on it.
    QString path = dir.filePath(QStringLiteral("pos_zembira.sqlite"));
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(path);

    void reopen()
    {
        // The old database is destroyed before the new one opens the same file.
        db.reset();
        db = std::make_unique<AppDatabase>(path);
    }
    // Forces the lazy open.
    void open()
    {
        await(db->run([](Connection &) {}));
    }
};

// Returns the exception's message, or an empty string if the task completed; only exceptions
// derived from std::exception are caught.
template <class T> QString errorOf(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
