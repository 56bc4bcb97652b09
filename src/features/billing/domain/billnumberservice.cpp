#include "features/billing/domain/billnumberservice.h"

#include <stdexcept>

#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"
#include "features/billing/domain/billingclock.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BillNumberService> billNumberServiceProvider(u"billNumberServiceProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BillNumberService>(c.read(preferencesProvider), c.read(billingClockProvider));
});

QString billNumberModeName(BillNumberMode mode)
{
    return mode == BillNumberMode::daily ? u"daily"_s : u"continuous"_s;
}

BillNumberMode billNumberModeFromPref(const std::optional<QString> &text)
{
    if (text && *text == u"daily")
        return BillNumberMode::daily;
    return BillNumberMode::continuous;
}

BillNumberService::BillNumberService(std::shared_ptr<Preferences> prefs, std::shared_ptr<BillingClock> clock)
    : m_prefs(std::move(prefs)), m_clock(std::move(clock))
{
}

QString BillNumberService::dateKey(const QDate &date)
{
    return QString::number(date.year()) + u'-' + QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')) + u'-' +
           QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
}

QCoro::Task<qint64> BillNumberService::nextNumber()
{
    Preferences &prefs = *m_prefs;
    co_await prefs.ensureLoaded();
    // Counting on from an empty copy, or from a counter or day that is there but cannot be read,
    // would hand out numbers the shop has already used.
    const auto unreadable = [&prefs](const QString &key, bool readsAsItsType) {
        return prefs.isUnreadable(key) || (prefs.containsKey(key) && !readsAsItsType);
    };
    const std::optional<qint64> stored = prefs.getInt(BillNumberKeys::counter);
    const std::optional<QString> lastDate = prefs.getString(BillNumberKeys::lastDate);
    if (prefs.readFailed() || unreadable(BillNumberKeys::counter, stored.has_value()) ||
        unreadable(BillNumberKeys::lastDate, lastDate.has_value()))
        throw BillCounterUnreadableError();
    const BillNumberMode mode = billNumberModeFromPref(prefs.getString(BillNumberKeys::mode));
    const QString today = dateKey(m_clock->now().date());
    qint64 counter = stored.value_or(0);
    if (mode == BillNumberMode::daily && lastDate != today)
        counter = 0;
    const qint64 next = counter + 1;
    requireWritten(co_await prefs.setInt(BillNumberKeys::counter, next), BillNumberKeys::counter);
    requireWritten(co_await prefs.setString(BillNumberKeys::lastDate, today), BillNumberKeys::lastDate);
    co_return next;
}
