/*
 * Builds each billing test on the app's container, with the fixture's clock and database put in
 * place of the app's own. Time moves only when a test calls advanceMs. The constructor either
 * seeds the sample catalogue or adds one category, and addItem falls back to that category. Each
 * helper runs one database call and waits for it with await, so rows change in the order the test
 * writes them.
 */
#pragma once

#include <QDateTime>

#include <memory>

#include "awaittask.h"
#include "core/database/appdatabase.h"
#include "core/database/dbseeder.h"
#include "features/billing/domain/billingclock.h"
#include "testenv.h"

// A shop on a real SQLite file in the test's data folder, with a billing clock that stands still
// until the test moves it. Seeded with the sample catalogue when asked.
struct RegisterEnv : TestEnv
{
    explicit RegisterEnv(bool seed = false)
    {
        // The lambda reads the field at each call, so advanceMs changes what the clock returns
        // without setting the clock again.
        clock->now = [this] { return now; };
        container().overrideWith(billingClockProvider, clock);
        db = std::make_shared<AppDatabase>(dataDir() + QStringLiteral("/pos_zembira.sqlite"));
        container().overrideWith(appDatabaseProvider, db);
        if (seed)
            await(DbSeeder::seed(*db));
        else
            category = await(db->run([](Connection &c) {
                return c.categories().insert(CategoriesCompanion::insert(QStringLiteral("Drinks")));
            }));
    }
    // Runs pending events while db and clock are still held, so work still queued finishes before
    // the members are destroyed.
    ~RegisterEnv() { processEvents(); }

    Item addItem(const QString &name, double price, std::optional<QString> code = std::nullopt,
                 std::optional<qint64> inCategory = std::nullopt)
    {
        // When no category is given, the item goes into the constructor's category, which stays 0
        // in a seeded environment.
        auto row = ItemsCompanion::insert(name, inCategory.value_or(category), price);
        if (code)
            row.code = ColumnValue<QString>(*code);
        const qint64 id = await(db->run([row](Connection &c) { return c.items().insert(row); }));
        // Reads the row back so the returned Item carries the id the insert gave.
        return *await(db->run([id](Connection &c) { return c.items().findById(id); }));
    }
    qint64 addCategory(const QString &name)
    {
        return await(
            db->run([name](Connection &c) { return c.categories().insert(CategoriesCompanion::insert(name)); }));
    }
    QList<Bill> bills()
    {
        return await(db->run([](Connection &c) { return c.bills().select().orderBy(QStringLiteral("id")).get(); }));
    }
    QList<BillItem> billLines()
    {
        return await(db->run([](Connection &c) { return c.billItems().select().orderBy(QStringLiteral("id")).get(); }));
    }
    qint64 stockOf(qint64 itemId)
    {
        return await(db->run([itemId](Connection &c) { return c.items().findById(itemId)->stockQty; }));
    }
    // For example, advanceMs(1500) from the starting time makes the clock read 10:00:01.500.
    void advanceMs(qint64 ms) { now = now.addMSecs(ms); }

    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
    std::shared_ptr<BillingClock> clock = std::make_shared<BillingClock>();
    std::shared_ptr<AppDatabase> db;
    qint64 category = 0;
};
