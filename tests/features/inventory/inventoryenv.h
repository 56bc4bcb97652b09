/*
 * Gives inventory tests a TestEnv whose app database is read from the container's
 * appDatabaseProvider on the first db() call. The destructor closes the database only if it was
 * opened. Each helper runs one job through db().run and blocks on it with await, so callers get
 * back plain ids or rows.
 */
#pragma once

#include <QString>

#include <memory>

#include "core/database/appdatabase.h"
#include "testenv.h"

// A test world with the app database in its fresh data folder and small helpers to fill it.
struct InventoryEnv : TestEnv
{
    ~InventoryEnv()
    {
        if (m_db)
            await(m_db->close());
    }

    AppDatabase &db()
    {
        if (!m_db)
            m_db = container().read(appDatabaseProvider);
        return *m_db;
    }

    qint64 addCategory(const QString &name)
    {
        auto job = [name](Connection &c) { return c.categories().insert(CategoriesCompanion::insert(name)); };
        return await(db().run(std::move(job)));
    }

    qint64 addItem(const QString &name, qint64 categoryId, qint64 sortOrder = 0, const QString &code = {})
    {
        auto job = [=](Connection &c) {
            // Every item added here has price 10.0 and position 0 unless a sortOrder is given.
            ItemsCompanion item = ItemsCompanion::insert(name, categoryId, 10.0);
            item.sortOrder = sortOrder;
            // An empty code leaves the column unset rather than storing an empty string.
            if (!code.isEmpty())
                item.code = code;
            return c.items().insert(item);
        };
        return await(db().run(std::move(job)));
    }

    QList<Item> items(const QString &orderBy = QStringLiteral("id"))
    {
        // orderBy is passed through as given, so callers can pass "sort_order, id" as well as a
        // single column.
        auto job = [orderBy](Connection &c) { return c.items().select().orderBy(orderBy).get(); };
        return await(db().run(std::move(job)));
    }

private:
    std::shared_ptr<AppDatabase> m_db;
};
