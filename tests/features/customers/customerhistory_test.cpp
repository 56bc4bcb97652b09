#include <gtest/gtest.h>

#include "core/database/appdatabase.h"
#include "core/database/connection.h"
#include "features/customers/data/customerrepository.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Taken
{
    qint64 id;
    std::optional<qint64> customerId;
    QString mode;
    bool operator==(const Taken &) const = default;
};

void PrintTo(const Taken &t, std::ostream *os)
{
    *os << "{" << t.id << ", " << (t.customerId ? std::to_string(*t.customerId) : "null") << ", "
        << t.mode.toStdString() << "}";
}

} // namespace

// Live and archived bills, by id and by phone, several at one instant: newest first, bills of the
// same instant as live by id, archived by id, live by phone, archived by phone (each in table
// order), and a bill in both tables once, from the first of those groups that holds it.
TEST(CustomerHistory, TakesEachBillOnceNewestFirstInGroupOrder)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    CustomerRepository customers(env.db);
    const qint64 asha = env.addCustomer(u"Asha"_s, u"98450 12345"_s).id;
    const qint64 other = env.addCustomer(u"Other"_s, u"111"_s).id;
    const QDateTime noon(QDate(2026, 3, 7), QTime(12, 0));
    auto bill = [&](bool archived, std::optional<qint64> customerId, std::optional<QString> phone, QDateTime at,
                    QString mode = u"Cash"_s) {
        return env.addBill({.at = at, .mode = mode, .archived = archived, .phone = phone, .customerId = customerId});
    };

    const qint64 archivedByPhone = bill(true, std::nullopt, u"(98450)12345"_s, noon);
    const qint64 liveByPhone = bill(false, std::nullopt, u"98450-12345"_s, noon);
    const qint64 archivedById = bill(true, asha, std::nullopt, noon);
    const qint64 liveById1 = bill(false, asha, std::nullopt, noon);
    const qint64 liveById2 = bill(false, asha, std::nullopt, noon);
    const qint64 newest = bill(false, std::nullopt, u"9845012345"_s, noon.addDays(1));
    const qint64 oldest = bill(true, asha, std::nullopt, noon.addDays(-1));
    bill(false, other, u"9845012345"_s, noon.addDays(2)); // another customer's id, the same phone
    bill(false, std::nullopt, u"98450123456"_s, noon);    // another number
    // Two bills in both tables: live by phone beside archived by id (the archived copy is taken),
    // live by id beside archived by id (the live one is taken).
    const qint64 phoneTwin = bill(false, std::nullopt, u"98450 12345"_s, noon.addSecs(3600), u"Cash"_s);
    const qint64 idTwin = bill(false, asha, std::nullopt, noon.addSecs(-3600), u"Cash"_s);
    await(env.db->run([=](Connection &c) {
        c.execute(u"INSERT INTO archived_bills SELECT * FROM bills WHERE id IN (?, ?)"_s, phoneTwin, idTwin);
        c.execute(u"UPDATE archived_bills SET payment_mode = 'UPI', customer_id = ? WHERE id IN (?, ?)"_s, asha,
                  phoneTwin, idTwin);
    }));

    QList<Taken> got;
    for (const Bill &b : await(customers.getBillsForCustomer(asha)))
        got.append({b.id, b.customerId, b.paymentMode});
    const QList<Taken> expected = {
        {newest, std::nullopt, u"Cash"_s},
        {phoneTwin, asha, u"UPI"_s},
        {liveById1, asha, u"Cash"_s},
        {liveById2, asha, u"Cash"_s},
        {archivedById, asha, u"Cash"_s},
        {liveByPhone, std::nullopt, u"Cash"_s},
        {archivedByPhone, std::nullopt, u"Cash"_s},
        {idTwin, asha, u"Cash"_s},
        {oldest, asha, u"Cash"_s},
    };
    EXPECT_EQ(got, expected);
}
