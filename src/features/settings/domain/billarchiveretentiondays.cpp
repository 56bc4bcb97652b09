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
    PreferenceLoad::start<int>(
        this, m_prefs,
        [](const Preferences &p) {
            const auto stored = p.getInt(BillArchiveKeys::retentionDays.name);
            return stored ? int(std::clamp<qint64>(*stored, INT_MIN, INT_MAX)) : kDefaultDays;
        },
        kDefaultDays, u"BillArchiveRetentionDaysNotifier"_s);
}

QCoro::Task<> BillArchiveRetentionDaysNotifier::setDays(int days)
{
    const int clamped = std::clamp(days, kMinDays, kMaxDays);
    // The store is taken first: the holder may be dropped while the write waits.
    QPointer<BillArchiveRetentionDaysNotifier> self(this);
    auto prefs = m_prefs;
    try {
        co_await prefs->ensureLoaded();
        const bool written = co_await prefs->setInt(BillArchiveKeys::retentionDays.name, clamped);
        if (!written)
            AppLog::w(LogTag::settings,
                      u"BillArchiveRetentionDaysNotifier: could not save "_s + BillArchiveKeys::retentionDays.name);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings,
                  u"BillArchiveRetentionDaysNotifier: could not save "_s + BillArchiveKeys::retentionDays.name,
                  AppLog::describe(e));
    }
    if (self)
        setState(clamped);
}
