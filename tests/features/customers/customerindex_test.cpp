#include <gtest/gtest.h>

#include "features/customers/data/customerrepository.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QList<qint64> ids(const QList<Customer> &list)
{
    QList<qint64> out;
    for (const Customer &c : list)
        out << c.id;
    return out;
}

// The same repository twice: answering from SQL (as before the index) and from the index.
struct SearchCustomers : ::testing::Test
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    CustomerRepository inSql{env.db};
    std::shared_ptr<CustomerSearch> search = env.container().read(customerSearchProvider);
    std::shared_ptr<CustomerRepository> inMemory = env.container().read(customerRepositoryProvider);

    SearchCustomers()
    {
        // Letters beyond A to Z, wildcards in names, equal names, and characters whose UTF-16
        // order differs from their byte order in UTF-8 (U+FF21 against an emoji's surrogates).
        const std::pair<QString, QString> rows[] = {
            {u"Asha"_s, u"98450 12345"_s}, {u"asha"_s, u"(080) 2345-6789"_s}, {u"ASHA"_s, u"111"_s},
            {u"Bina"_s, u"222"_s},         {u"Asha"_s, u"333"_s},             {u"Çetin"_s, u"444"_s},
            {u"çetin"_s, u"555"_s},        {u"Émile"_s, u"666"_s},            {u"émile"_s, u"777"_s},
            {u"100% Sure"_s, u"888"_s},    {u"Under_score"_s, u"999"_s},      {u"😀 Smile"_s, u"+91 1"_s},
            {u"Ａnand"_s, u"000"_s},       {u"Zed"_s, u"12_34"_s},            {u" Lead"_s, u"%1"_s},
        };
        for (const auto &[name, phone] : rows)
            env.addCustomer(name, phone);
    }
    QList<Customer> sqlAll(const QString &q) { return await(inSql.listCustomersPage(500, q, 0)); }
};

const QString queries[] = {u""_s,     u"   "_s,  u"a"_s,    u"A"_s,    u"asha"_s, u" ASHA "_s, u"sh"_s,
                           u"ç"_s,    u"Ç"_s,    u"é"_s,    u"%"_s,    u"_"_s,    u"a_h"_s,    u"a%a"_s,
                           u"%%"_s,   u"98450"_s, u"2345-"_s, u"😀"_s,   u"_Smile"_s, u"Ａ"_s,   u"ａ"_s,
                           u"e_"_s,   u"1_3"_s,  u"zzz"_s,  u"%1"_s,   u"r_s"_s,  u"_ S"_s,  u"__ S"_s};

} // namespace

// Count, pages and order as the list's SQL gives them, for every kind of text a cashier types.
TEST_F(SearchCustomers, CountAndPagesAgreeWithTheSqlTheyReplace)
{
    for (const QString &q : queries) {
        const std::string at = "\"" + q.toStdString() + "\"";
        const QList<Customer> expected = sqlAll(q);
        EXPECT_EQ(await(inMemory->countCustomers(q)), await(inSql.countCustomers(q))) << at;
        EXPECT_EQ(ids(await(inMemory->listCustomersPage(500, q, 0))), ids(expected)) << at;
        // Paging by 4 until the count visits every match once, in the same order.
        const qint64 count = await(inMemory->countCustomers(q));
        QList<Customer> paged;
        for (int offset = 0; offset < count; offset += 4)
            paged += await(inMemory->listCustomersPage(4, q, offset));
        EXPECT_EQ(ids(paged), ids(expected)) << at;
    }
    // The limit and offset are held as before.
    EXPECT_EQ(ids(await(inMemory->listCustomersPage(0, u"a"_s, -5))), ids(await(inSql.listCustomersPage(0, u"a"_s, -5))));
    EXPECT_EQ(ids(await(inMemory->listCustomersPage(2, QString(), 13))), ids(await(inSql.listCustomersPage(2, QString(), 13))));
}

TEST_F(SearchCustomers, WritesPatchTheRowsTheyChanged)
{
    ASSERT_EQ(await(search->ready())->size(), 15);
    const qint64 bina = sqlAll(u"Bina"_s).first().id;
    const std::function<void()> writes[] = {
        [&] { await(inMemory->recordPurchase(bina, 250.0)); },
        [&] { await(inMemory->create(u"aaron"_s, u"12345"_s)); },
        [&] {
            Customer renamed = *await(inMemory->getById(bina));
            renamed.name = u"Abel"_s;
            await(inMemory->update(renamed));
        },
        [&] { await(inMemory->deleteCustomer(sqlAll(u"Zed"_s).first().id)); },
    };
    for (const auto &write : writes) {
        write();
        // What a caller reads right after its own write includes that write.
        for (const QString &q : queries) {
            EXPECT_EQ(ids(await(inMemory->listCustomersPage(500, q, 0))), ids(sqlAll(q))) << q.toStdString();
            EXPECT_EQ(await(inMemory->countCustomers(q)), await(inSql.countCustomers(q))) << q.toStdString();
        }
    }
    EXPECT_EQ(await(inMemory->getById(bina))->totalSpend, 250.0);
    EXPECT_EQ(await(inMemory->listCustomersPage(1, u"Abel"_s, 0)).first().totalSpend, 250.0);
    EXPECT_EQ(search->wholeReads(), 1);
}
