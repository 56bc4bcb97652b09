/*
 * Provides the currency settings and the formatter built from them. CurrencyNotifier starts at
 * "$", then loads: if the user has not picked a currency, it takes the symbol from the system
 * locale and stores it with a fingerprint of the system setting. Each time the app comes back to
 * the foreground, it compares a fresh fingerprint with the stored one and takes the system symbol
 * again when they differ. CurrencyUsesSystemDefaultNotifier tracks whether the system is being
 * followed. CurrencyFormatterNotifier joins the symbol and the total-only flag, and rebuilds
 * whenever either one changes.
 */
#include "core/state/currency.h"

#include <QGuiApplication>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/currencylocale.h"
#include "core/state/preferencesetting.h"
#include "core/state/prefwrite.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CurrencyUsesSystemDefaultNotifier>
    currencyUsesSystemDefaultProvider(u"currencyUsesSystemDefaultProvider"_s, [](ProviderContainer &) {
        return std::make_shared<CurrencyUsesSystemDefaultNotifier>();
    });

const Provider<CurrencyNotifier> currencyProvider(u"currencyProvider"_s, [](ProviderContainer &c) {
    // The formatter and the uses-system flag are both shared through the container, so
    // CurrencyNotifier sets the same flag instance that other readers observe.
    return std::make_shared<CurrencyNotifier>(c.read(preferencesProvider), c.read(systemLocaleSourceProvider),
                                              c.read(currencyUsesSystemDefaultProvider));
});

const Provider<CurrencySymbolTotalOnlyNotifier>
    currencySymbolTotalOnlyProvider(u"currencySymbolTotalOnlyProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<CurrencySymbolTotalOnlyNotifier>(c.read(preferencesProvider));
    });

const Provider<CurrencyFormatterNotifier>
    currencyFormatterProvider(u"currencyFormatterProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<CurrencyFormatterNotifier>(c.read(currencyProvider),
                                                           c.read(currencySymbolTotalOnlyProvider));
    });

// Each symbol comes paired with its label; a symbol not in this list is replaced by "$" wherever
// it is checked.
const std::vector<std::pair<QString, QString>> &supportedCurrencies()
{
    static const std::vector<std::pair<QString, QString>> list = {
        {u"$"_s, u"USD - US Dollar"_s},
        {u"₹"_s, u"INR - Indian Rupee"_s},
        {u"€"_s, u"EUR - Euro"_s},
        {u"£"_s, u"GBP - British Pound"_s},
        {u"¥"_s, u"JPY/CNY - Yen/Yuan"_s},
        {u"₱"_s, u"PHP - Philippine Peso"_s},
        {u"RM"_s, u"MYR - Malaysian Ringgit"_s},
        {u"R"_s, u"ZAR - South African Rand"_s},
    };
    return list;
}

bool isSupportedCurrencySymbol(const QString &symbol)
{
    for (const auto &entry : supportedCurrencies())
        if (entry.first == symbol)
            return true;
    return false;
}

QString formatAmountDecimals(double amount)
{
    return QString::number(amount, 'f', 2);
}

// With "₹" and 5, a total gives "₹5.00"; with totalOnly set, a non-total amount gives "5.00"
// without the symbol.
QString formatCurrencyAmount(const QString &symbol, double amount, bool isTotal, bool totalOnly)
{
    if (totalOnly && !isTotal)
        return formatAmountDecimals(amount);
    return symbol + formatAmountDecimals(amount);
}

QString currencySymbolFromSaved(const std::optional<QString> &saved)
{
    // A saved value that is absent, empty or not in the supported list falls back to "$".
    if (saved && !saved->isEmpty() && isSupportedCurrencySymbol(*saved))
        return *saved;
    return u"$"_s;
}

bool currencySymbolTotalOnlyFromPrefs(const Preferences &prefs)
{
    return prefs.getBool(CurrencyKeys::symbolTotalOnly).value_or(CurrencyKeys::symbolTotalOnly.defaultValue);
}

CurrencyNotifier::CurrencyNotifier(std::shared_ptr<Preferences> prefs, std::shared_ptr<SystemLocaleSource> source,
                                   std::shared_ptr<CurrencyUsesSystemDefaultNotifier> usesSystem)
    : LoadedStateNotifier(u"$"_s), m_prefs(std::move(prefs)), m_source(std::move(source)),
      m_usesSystem(std::move(usesSystem))
{
    // The resume check is wired only in a GUI application; without one, the currency is read once
    // and never checked again.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lastAppState = app->applicationState();
        connect(app, &QGuiApplication::applicationStateChanged, this, &CurrencyNotifier::onApplicationStateChanged);
    }
    // The load task is started here and not awaited, so the state stays "$" and isLoaded stays
    // false until it finishes.
    load();
}

void CurrencyNotifier::onApplicationStateChanged(Qt::ApplicationState state)
{
    // A resume is only a change into the active state from some other state, so inactive → active
    // counts but active → active does not.
    const bool resumed = state == Qt::ApplicationActive && m_lastAppState != Qt::ApplicationActive;
    m_lastAppState = state;
    // Before the load finishes there is nothing to compare yet, and the load applies the system
    // currency itself.
    if (!resumed || !isLoaded())
        return;
    // The coroutine is not awaited, so a failure is caught and logged here instead of escaping a
    // task that no one awaits.
    [](CurrencyNotifier *self) -> QCoro::Task<> {
        try {
            co_await self->onResumed();
        } catch (const std::exception &e) {
            AppLog::w(LogTag::settings, u"CurrencyNotifier: foreground check failed"_s, AppLog::describe(e));
        }
    }(this);
}

QCoro::Task<> CurrencyNotifier::load()
{
    // The holder may be dropped while the system or the preference store answers: work on local
    // copies and touch the holder only while it is still there.
    QPointer self = this;
    // The local shared pointer keeps the preferences alive across the await, even if the holder is
    // destroyed.
    std::shared_ptr<Preferences> prefs = m_prefs;
    try {
        co_await prefs->ensureLoaded();
        if (!self)
            co_return;
        // A missing override flag reads as false, so a fresh install follows the system currency.
        const bool overridden = prefs->getBool(CurrencyKeys::userOverride).value_or(false);
        // The uses-system flag is published before the symbol is applied, so readers see the mode
        // before the value.
        m_usesSystem->setState(!overridden);
        if (!overridden)
            co_await applySystemCurrency();
        else
            setState(currencySymbolFromSaved(prefs->getString(CurrencyKeys::selected)));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"CurrencyNotifier: could not load the currency"_s, AppLog::describe(e));
    }
    // The holder is marked loaded even when loading threw; the state then stays at its last value,
    // "$" at first.
    if (self)
        markLoaded();
}

QCoro::Task<> CurrencyNotifier::applySystemCurrency()
{
    QPointer self = this;
    std::shared_ptr<SystemLocaleSource> source = m_source;
    std::shared_ptr<Preferences> prefs = m_prefs;
    // The holder is checked again after each await, because the source may depend on the holder's
    // container.
    QString symbol = co_await defaultCurrencySymbolFromSystem(*source);
    if (!self)
        co_return; // the source reads the holder's container, which may be gone with it
    if (!isSupportedCurrencySymbol(symbol))
        symbol = u"$"_s;
    // The stored fingerprint lets onResumed tell whether the system setting changed while the app
    // was in the background.
    const QString fingerprint = co_await systemCurrencyFingerprint(*source);
    if (!self)
        co_return;
    // The symbol is published before either write, so it shows even when storing it afterwards
    // fails.
    setState(symbol);
    requireWritten(co_await prefs->setString(CurrencyKeys::selected, symbol), CurrencyKeys::selected);
    requireWritten(co_await prefs->setString(CurrencyKeys::systemFingerprint, fingerprint),
                   CurrencyKeys::systemFingerprint);
}

// An unsupported symbol becomes "$". The new symbol and the end of system-following are published
// before anything is written.
QCoro::Task<> CurrencyNotifier::setCurrency(QString symbol)
{
    if (!isSupportedCurrencySymbol(symbol))
        symbol = u"$"_s;
    setState(symbol);
    m_usesSystem->setState(false);
    co_await m_prefs->ensureLoaded();
    // The override flag is written before the symbol, so a stored override always comes with the
    // write of its chosen symbol after it.
    requireWritten(co_await m_prefs->setBool(CurrencyKeys::userOverride, true), CurrencyKeys::userOverride);
    requireWritten(co_await m_prefs->setString(CurrencyKeys::selected, symbol), CurrencyKeys::selected);
}

QCoro::Task<> CurrencyNotifier::resetToSystemDefault()
{
    // The flag is switched back to following the system before the stored override is cleared and
    // the system symbol is applied.
    m_usesSystem->setState(true);
    co_await m_prefs->ensureLoaded();
    requireWritten(co_await m_prefs->setBool(CurrencyKeys::userOverride, false), CurrencyKeys::userOverride);
    co_await applySystemCurrency();
}

QCoro::Task<> CurrencyNotifier::onResumed()
{
    // A currency the user picked is never replaced on resume.
    if (!m_usesSystem->state())
        co_return;
    const QString fingerprint = co_await systemCurrencyFingerprint(*m_source);
    // A missing stored fingerprint never equals the fresh one, so it also leads to applying the
    // system currency.
    if (fingerprint != m_prefs->getString(CurrencyKeys::systemFingerprint))
        co_await applySystemCurrency();
}

// Unlike the language setting, this flag is published before it is written.
CurrencySymbolTotalOnlyNotifier::CurrencySymbolTotalOnlyNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), CurrencyKeys::symbolTotalOnly, WriteOrder::publishThenWrite,
                        OnWriteFailure::raise)
{
}

CurrencyFormatterNotifier::CurrencyFormatterNotifier(std::shared_ptr<CurrencyNotifier> currency,
                                                     std::shared_ptr<CurrencySymbolTotalOnlyNotifier> totalOnly)
    : m_currency(std::move(currency)), m_totalOnly(std::move(totalOnly))
{
    // A change to the symbol or to the total-only flag rebuilds the formatter; the call at the end
    // gives it its first value.
    connect(m_currency.get(), &Notifier::changed, this, &CurrencyFormatterNotifier::refresh);
    connect(m_totalOnly.get(), &Notifier::changed, this, &CurrencyFormatterNotifier::refresh);
    refresh();
}

void CurrencyFormatterNotifier::refresh()
{
    CurrencyFormatter next{m_currency->state(), m_totalOnly->state()};
    // A formatter equal to the current one is not set again, so a change that leaves it the same
    // is not published a second time.
    if (next != state())
        setState(std::move(next));
}
