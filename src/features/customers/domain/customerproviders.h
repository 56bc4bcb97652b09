#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "core/providers/providerfamily.h"
#include "features/customers/data/customerrepository.h"

// The customer list's search text, raw as typed.
class CustomerSearchQueryNotifier : public StateNotifier<QString>
{
    Q_OBJECT
};
extern const Provider<CustomerSearchQueryNotifier> customerSearchQueryProvider;

// One asynchronous lookup: loading, then the data or the error's text. It starts when created.
template <class T> class AsyncLookup : public StateNotifier<AsyncValue<T>>
{
public:
    explicit AsyncLookup(std::function<QCoro::Task<T>()> load) { run(std::move(load)); }

private:
    QCoro::Task<> run(std::function<QCoro::Task<T>()> load)
    {
        QPointer<QObject> self(this);
        AsyncValue<T> next;
        try {
            T value = co_await load();
            next = AsyncValue<T>::data(std::move(value));
        } catch (const std::exception &e) {
            next = AsyncValue<T>::failure(QString::fromUtf8(e.what()));
        }
        if (self)
            this->setState(std::move(next));
    }
};

class CustomerLookup : public AsyncLookup<std::optional<Customer>>
{
    Q_OBJECT
public:
    using AsyncLookup::AsyncLookup;
};
class CustomerBillsLookup : public AsyncLookup<QList<Bill>>
{
    Q_OBJECT
public:
    using AsyncLookup::AsyncLookup;
};
class CustomerTopItemsLookup : public AsyncLookup<QList<FrequentPurchaseItem>>
{
    Q_OBJECT
public:
    using AsyncLookup::AsyncLookup;
};

// Per customer id, auto-disposing, over the current repository (a new repository recomputes them).
extern const ProviderFamily<CustomerLookup> customerByIdProvider;
extern const ProviderFamily<CustomerBillsLookup> customerBillsProvider;
extern const ProviderFamily<CustomerTopItemsLookup> customerTopItemsProvider;
