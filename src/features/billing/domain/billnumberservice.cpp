/*
 * Decides where the next bill number starts from the preference store's mode, counter and last-day
 * entries, and writes the counter and day back for a committed bill. Both calls first wait for the
 * store to load.
 */
#include "features/billing/domain/billnumberservice.h"

#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BillNumberService> billNumberServiceProvider(u"billNumberServiceProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BillNumberService>(c.read(preferencesProvider));
});

BillNumberMode billNumberModeFromPref(const std::optional<QString> &text)
{
    // No text, and any name that is not an exact member name, give continuous.
    return text ? fromName(QStringView(*text), BillNumberMode::continuous) : BillNumberMode::continuous;
}

BillNumberService::BillNumberService(std::shared_ptr<Preferences> prefs) : m_prefs(std::move(prefs))
{
}

QString BillNumberService::dateKey(const QDate &date)
{
    // The month and day are zero-padded to two digits, so month 3 becomes "03"; the year is
    // written as it is.
    return QString::number(date.year()) + u'-' + QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')) + u'-' +
           QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
}

QCoro::Task<BillNumbering> BillNumberService::numbering(QDateTime at)
{
    Preferences &prefs = *m_prefs;
    co_await prefs.ensureLoaded();
    const BillNumberMode mode = billNumberModeFromPref(prefs.getString(BillNumberKeys::mode));
    const QDate today = at.date();
    BillNumbering numbering;
    if (mode == BillNumberMode::daily)
        numbering.day = today;
    // getInt answers none for an entry that is missing, set aside as unreadable or of another type.
    const std::optional<qint64> stored = prefs.getInt(BillNumberKeys::counter);
    // A stored -1 or 1,000,000,000 fails here and is not copied into numbering.
    const bool sane = stored && *stored >= 0 && *stored <= maxCounter;
    const bool ofToday = prefs.getString(BillNumberKeys::lastDate) == dateKey(today);
    // In daily mode a counter recorded on another day is left out, so that day's bills decide the
    // number.
    if (sane && (mode == BillNumberMode::continuous || ofToday))
        numbering.counter = *stored;
    co_return numbering;
}

QCoro::Task<> BillNumberService::record(qint64 number, QDateTime at)
{
    Preferences &prefs = *m_prefs;
    co_await prefs.ensureLoaded();
    // Leaves the store untouched when its contents could not be read.
    if (prefs.readFailed())
        co_return;
    const QString day = dateKey(at.date());
    // Both sent before either answer is awaited, so the store writes them in one rewrite.
    auto counterWritten = prefs.setInt(BillNumberKeys::counter, number);
    auto dayWritten = prefs.setString(BillNumberKeys::lastDate, day);
    // The counter's answer is checked first, so its failure throws before the day's write is
    // checked.
    requireWritten(co_await std::move(counterWritten), BillNumberKeys::counter);
    requireWritten(co_await std::move(dayWritten), BillNumberKeys::lastDate);
}
