/*
 * Overwrites part of one table's root page in an SQLite file so tests can open a database whose
 * single table is damaged. locate asks SQLite for the page size and root page and closes its
 * read-only handle before the file is reopened for raw writing. The bytes written are the same on
 * every run.
 */
#include "damagedfile.h"

#include <QByteArray>
#include <QFile>

#include <sqlite3.h>

namespace {

// locate only accepts pages larger than this, so the damage stays inside one page.
constexpr qint64 kDamagedBytes = 800;

// The page size and the table's root page; none when the table is not there.
bool locate(const QString &path, const QString &table, qint64 &pageSize, qint64 &rootPage)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool found = false;
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size()) FROM sqlite_master "
                           "WHERE type = 'table' AND name = ?",
                           -1, &q, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(q, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(q) == SQLITE_ROW) {
            rootPage = sqlite3_column_int64(q, 0);
            pageSize = sqlite3_column_int64(q, 1);
            // Page 1 holds the file header and schema, so a table rooted there is refused.
            found = rootPage > 1 && pageSize > kDamagedBytes;
        }
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return found;
}

} // namespace

bool damageTablePage(const QString &path, const QString &table, DamagedPart part)
{
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    if (!locate(path, table, pageSize, rootPage))
        return false;
    // Pages count from 1: root page 3 with 4096-byte pages starts at byte 8192.
    const qint64 pageStart = (rootPage - 1) * pageSize;
    QByteArray garbage(kDamagedBytes, '\0');
    // Not random: the same damage on every run.
    quint32 state = 0x2545F491u;
    for (char &byte : garbage) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Otherwise the page's last bytes are hit, e.g. 8192 + 4096 - 800 = 11488.
    const qint64 at = part == DamagedPart::pageHeader ? pageStart : pageStart + pageSize - kDamagedBytes;
    return file.seek(at) && file.write(garbage) == kDamagedBytes && file.flush();
}
