#include "features/settings/domain/billarchiveretentiondays.h"

#include <QPointer>

#include <algorithm>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BillArchiveRetentionDaysNotifier>
    billArchiveRetentionDaysProvider(u"billArchiveRetentionDaysProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<BillArchiveRetentionDaysNotifier>(c.read(preferencesProvider));
    });

BillArchiveRetentionDaysNotifier::BillArchiveRetentionDaysNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(kDefaultDays), m_prefs(std::move(prefs))
{
    load();
}

QCoro::Task<> BillArchiveRetentionDaysNotifier::load()
{
    // The holder can be dropped while the store is read.
    QPointer<BillArchiveRetentionDaysNotifier> self(this);
    int days = kDefaultDays;
    try {
        co_await m_prefs->ensureLoaded();
        if (!self)
            co_return;
        if (const auto stored = m_prefs->getInt(BillArchiveKeys::retentionDays))
            days = int(std::clamp<qint64>(*stored, INT_MIN, INT_MAX));
    } catch (const std::exception &e) {
        AppLog::w(u"BillArchiveRetentionDaysNotifier: could not load the setting"_s, AppLog::describe(e));
    }
    if (self)
        finishLoad(days);
}

QCoro::Task<> BillArchiveRetentionDaysNotifier::setDays(int days)
{
    const int clamped = std::clamp(days, kMinDays, kMaxDays);
    QPointer<BillArchiveRetentionDaysNotifier> self(this);
    try {
        co_await m_prefs->ensureLoaded();
        const bool written = co_await m_prefs->setInt(BillArchiveKeys::retentionDays, clamped);
        if (!written)
            AppLog::w(u"BillArchiveRetentionDaysNotifier: could not save "_s + BillArchiveKeys::retentionDays);
    } catch (const std::exception &e) {
        AppLog::w(u"BillArchiveRetentionDaysNotifier: could not save "_s + BillArchiveKeys::retentionDays,
                  AppLog::describe(e));
    }
    if (self)
        setState(clamped);
}
