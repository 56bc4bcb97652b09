#pragma once

#include <QString>

// Which part of a page a damage overwrites.
enum class DamagedPart {
    pageHeader, // from the page's start: SQLite refuses every read of the table
    rows,       // up to the page's end, where the rows lie: reads go wrong, an insert may still go through
};

// Overwrites 800 bytes of the page that holds a table's rows (its root page, as sqlite_master
// names it) in a closed database file, the way a failing disk or a stray write damages a file.
// False when the file has no such table.
bool damageTablePage(const QString &path, const QString &table, DamagedPart part);
