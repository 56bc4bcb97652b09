#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

class Preferences;
class SystemLocaleSource;

namespace CurrencyKeys {
inline const QString userOverride = QStringLiteral("currency_user_override");
inline const QString selected = QStringLiteral("selected_currency");
inline const QString systemFingerprint = QStringLiteral("currency_system_fingerprint");
inline const PreferenceKey<bool> symbolTotalOnly{QStringLiteral("currency_symbol_total_only"), false};
} // namespace CurrencyKeys

// The eight supported symbols with their labels, in the order the settings list shows them.
const std::vector<std::pair<QString, QString>> &supportedCurrencies();
bool isSupportedCurrencySymbol(const QString &symbol);

// The amount with exactly two decimals, no grouping, a leading minus when negative.
QString formatAmountDecimals(double amount);
// The symbol directly in front of the amount, or the amount alone when the symbol goes on totals
// only and this is not a total.
QString formatCurrencyAmount(const QString &symbol, double amount, bool isTotal = false, bool totalOnly = false);
// The saved symbol when it is one of the eight, else "$".
QString currencySymbolFromSaved(const std::optional<QString> &saved);
// The stored symbol-on-totals-only flag, false when absent (the store must be loaded).
bool currencySymbolTotalOnlyFromPrefs(const Preferences &prefs);

// A currency symbol and the totals-only option.
struct CurrencyFormatter
{
    QString symbol = QStringLiteral("$");
    bool totalOnly = false;

    QString format(double amount, bool isTotal = false) const
    {
        return formatCurrencyAmount(symbol, amount, isTotal, totalOnly);
    }
    bool operator==(const CurrencyFormatter &) const = default;
};

// Whether the symbol follows the system (no manual choice). Only CurrencyNotifier sets it.
class CurrencyUsesSystemDefaultNotifier : public StateNotifier<bool>
{
    Q_OBJECT
public:
    CurrencyUsesSystemDefaultNotifier() : StateNotifier(true) {}
};
extern const Provider<CurrencyUsesSystemDefaultNotifier> currencyUsesSystemDefaultProvider;

// Holds the currency symbol: "$" until loaded; then the saved choice, or the symbol derived from the
// system, derived again when the application returns to the foreground after the system changed.
class CurrencyNotifier : public LoadedStateNotifier<QString>
{
    Q_OBJECT
public:
    CurrencyNotifier(std::shared_ptr<Preferences> prefs, std::shared_ptr<SystemLocaleSource> source,
                     std::shared_ptr<CurrencyUsesSystemDefaultNotifier> usesSystem);

    // Manual choice: an unsupported symbol becomes "$". Publishes, then writes.
    QCoro::Task<> setCurrency(QString symbol);
    // Follow the system again.
    QCoro::Task<> resetToSystemDefault();
    // The application came back to the foreground: derive again when the system changed.
    QCoro::Task<> onResumed();

private:
    QCoro::Task<> load();
    QCoro::Task<> applySystemCurrency();
    void onApplicationStateChanged(Qt::ApplicationState state);

    std::shared_ptr<Preferences> m_prefs;
    std::shared_ptr<SystemLocaleSource> m_source;
    std::shared_ptr<CurrencyUsesSystemDefaultNotifier> m_usesSystem;
    Qt::ApplicationState m_lastAppState = Qt::ApplicationActive;
};
extern const Provider<CurrencyNotifier> currencyProvider;

// Holds the symbol-on-totals-only flag: false until loaded.
class CurrencySymbolTotalOnlyNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit CurrencySymbolTotalOnlyNotifier(std::shared_ptr<Preferences> prefs);
    // Publishes, then writes; a failing write throws with the new value already shown.
    QCoro::Task<> setEnabled(bool enabled) { return set(enabled); }
};
extern const Provider<CurrencySymbolTotalOnlyNotifier> currencySymbolTotalOnlyProvider;

// A formatter that follows the symbol and the totals-only flag.
class CurrencyFormatterNotifier : public StateNotifier<CurrencyFormatter>
{
    Q_OBJECT
public:
    CurrencyFormatterNotifier(std::shared_ptr<CurrencyNotifier> currency,
                              std::shared_ptr<CurrencySymbolTotalOnlyNotifier> totalOnly);

private:
    void refresh();
    std::shared_ptr<CurrencyNotifier> m_currency;
    std::shared_ptr<CurrencySymbolTotalOnlyNotifier> m_totalOnly;
};
extern const Provider<CurrencyFormatterNotifier> currencyFormatterProvider;
