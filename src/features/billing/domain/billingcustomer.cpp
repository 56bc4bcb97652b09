/*
 * Works out whom a bill is for by merging a picked customer with a typed name and phone, then
 * searching by phone when the customer features are shown. It also credits a bill's total to its
 * customer, either through the repository's own task or on a connection the caller already holds.
 */
#include "features/billing/domain/billingcustomer.h"

#include "features/customers/data/customerrepository.h"

namespace {

// A value that is empty after trimming becomes none, and a kept value is stored trimmed.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

QCoro::Task<ResolvedBillCustomer> resolveBillCustomer(CustomerRepository &customers, bool customerFeaturesShown,
                                                      std::optional<Customer> selected,
                                                      std::optional<QString> manualName,
                                                      std::optional<QString> manualPhone)
{
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<qint64> id;
    if (selected) {
        name = selected->name;
        phone = selected->phone;
        id = selected->id;
    }
    // A non-blank typed value replaces the picked customer's; a blank one leaves it.
    const QString typedName = manualName.value_or(QString()).trimmed();
    const QString typedPhone = manualPhone.value_or(QString()).trimmed();
    if (!typedPhone.isEmpty())
        phone = typedPhone;
    if (!typedName.isEmpty())
        name = typedName;

    // A picked customer whose phone was left as it is stays that customer, even when another
    // record shares the phone.
    const bool phoneChanged = selected && !typedPhone.isEmpty() &&
                              CustomerRepository::normalizePhoneForMatch(typedPhone) !=
                                  CustomerRepository::normalizePhoneForMatch(selected->phone);
    // A lookup runs when no customer is picked, or when the typed phone differs from the picked
    // one after both go through normalizePhoneForMatch.
    const bool lookUp = !selected || phoneChanged;
    if (customerFeaturesShown && lookUp && phone && !phone->isEmpty()) {
        const auto found = co_await customers.findByPhone(*phone);
        // A match supplies the id and stored phone, while a typed name still wins over the
        // record's name.
        if (found) {
            id = found->id;
            phone = found->phone;
            if (typedName.isEmpty())
                name = found->name;
        }
    }
    co_return ResolvedBillCustomer{nonEmpty(name), nonEmpty(phone), id};
}

QCoro::Task<> recordBillForCustomer(CustomerRepository &customers, const Bill &bill)
{
    if (bill.customerId)
        co_await customers.recordPurchase(*bill.customerId, bill.totalAmount);
}

// Runs synchronously on the given Connection, which lets checkout make it a follow-up write inside
// the sale's transaction.
void recordBillForCustomer(Connection &c, const Bill &bill)
{
    if (bill.customerId)
        CustomerRepository::recordPurchase(c, *bill.customerId, bill.totalAmount);
}
