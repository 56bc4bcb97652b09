/*
 * Tests PaymentMethodsNotifier, which loads the "payment_methods" preference as an AsyncValue list
 * and writes the whole list back on each change. writes() counts calls on the preferences channel
 * other than the two read methods, so a test can tell whether a write happened without looking at
 * its contents. An absent preference yields the default list with no write, and a value of the
 * wrong type yields the error state.
 */
#include <gtest/gtest.h>

#include "core/state/paymentmethods.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QStringList list(std::initializer_list<const char16_t *> items)
{
    QStringList out;
    for (auto i : items)
        out << QString::fromUtf16(i);
    return out;
}

QVariantList variantList(const QStringList &l)
{
    QVariantList out;
    for (const auto &s : l)
        out << s;
    return out;
}

// Also checks that the state is still loading straight after the first read, before whenLoaded is
// awaited.
std::shared_ptr<PaymentMethodsNotifier> loaded(TestEnv &env)
{
    auto n = env.container().read(paymentMethodsProvider);
    EXPECT_TRUE(n->state().isLoading());
    await(n->whenLoaded());
    return n;
}

size_t writes(TestEnv &env)
{
    size_t count = 0;
    for (const auto &c : env.plugins().callsOn(u"zembira/preferences"_s))
        if (c.method != u"getAll" && c.method != u"getUnreadableKeys")
            ++count;
    return count;
}
} // namespace

TEST(PaymentMethods, AbsentGivesDefaultWithoutWriting)
{
    TestEnv env;
    auto n = loaded(env);
    ASSERT_TRUE(n->state().hasData());
    EXPECT_EQ(*n->state().value, list({u"Cash", u"Card", u"UPI"}));
    EXPECT_EQ(writes(env), 0u);

    await(n->addMethod(u"Card"_s)); // already there: nothing written
    EXPECT_EQ(writes(env), 0u);

    await(n->addMethod(u"Wallet"_s)); // the first change writes the default list with the addition
    EXPECT_EQ(env.plugins().preferences.value(u"payment_methods"_s).toStringList(),
              list({u"Cash", u"Card", u"UPI", u"Wallet"}));

    await(n->addMethod(u"card"_s)); // case-sensitive
    EXPECT_EQ(n->state().value->last(), u"card"_s);
}

TEST(PaymentMethods, RemoveEveryEqualEntryAndWriteEvenWhenNothingWent)
{
    TestEnv env;
    // Duplicates are kept on load, so removing "UPI" must drop both entries.
    env.plugins().preferences.insert(u"payment_methods"_s, variantList(list({u"UPI", u"Cash", u"UPI"})));
    auto n = loaded(env);
    await(n->removeMethod(u"UPI"_s));
    EXPECT_EQ(*n->state().value, list({u"Cash"}));
    const size_t before = writes(env);
    await(n->removeMethod(u"Nope"_s));
    // Removing a name that is not there still writes the unchanged list once.
    EXPECT_EQ(writes(env), before + 1);
}

TEST(PaymentMethods, EmptyStoredListStaysEmptyButChoiceFallsBack)
{
    TestEnv env;
    env.plugins().preferences.insert(u"payment_methods"_s, QVariantList());
    auto n = loaded(env);
    EXPECT_TRUE(n->state().value->isEmpty());
    // The choice falls back to the defaults for an empty list, a loading state or a failure, and
    // passes any non-empty list through unchanged.
    EXPECT_EQ(paymentMethodsForChoice(n->state()), defaultPaymentMethods());
    EXPECT_EQ(paymentMethodsForChoice(AsyncValue<QStringList>::loading()), defaultPaymentMethods());
    EXPECT_EQ(paymentMethodsForChoice(AsyncValue<QStringList>::failure(u"x"_s)), defaultPaymentMethods());
    EXPECT_EQ(paymentMethodsForChoice(AsyncValue<QStringList>::data(list({u"Bank"}))), list({u"Bank"}));
}

TEST(PaymentMethods, BadStoredValueAndFailedWriteBecomeTheErrorState)
{
    TestEnv env;
    // An integer where a list is expected.
    env.plugins().preferences.insert(u"payment_methods"_s, 42);
    auto n = loaded(env);
    EXPECT_TRUE(n->state().hasError());
    await(n->addMethod(u"Wallet"_s)); // stays in the error state, writes nothing
    EXPECT_TRUE(n->state().hasError());
    EXPECT_EQ(writes(env), 0u);

    // A second environment: here a write that fails turns loaded data into the error state.
    TestEnv second;
    auto m = loaded(second);
    second.plugins().failPreferenceWrites = true;
    await(m->addMethod(u"Wallet"_s));
    EXPECT_TRUE(m->state().hasError());
}

TEST(PaymentMethods, ChangeRequestedWhileLoadingKeepsStoredEntries)
{
    TestEnv env;
    env.plugins().preferences.insert(u"payment_methods"_s, variantList(list({u"Bank"})));
    auto n = env.container().read(paymentMethodsProvider);
    // Called before loading finished, yet the addition lands on the stored list rather than on the
    // default one, so "Bank" is kept.
    await(n->addMethod(u"Wallet"_s));
    EXPECT_EQ(*n->state().value, list({u"Bank", u"Wallet"}));
}
