#include "features/printing/domain/printsettings.h"

#include <QPointer>

#include <cmath>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/preferencesetting.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/printerstatus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <class T> std::optional<T> readValue(const Preferences &prefs, const QString &key);
template <> std::optional<bool> readValue<bool>(const Preferences &prefs, const QString &key)
{
    return prefs.getBool(key);
}
template <> std::optional<int> readValue<int>(const Preferences &prefs, const QString &key)
{
    const auto v = prefs.getInt(key);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}
template <> std::optional<PrintMode> readValue<PrintMode>(const Preferences &prefs, const QString &key)
{
    const auto v = prefs.getString(key);
    if (!v)
        return std::nullopt;
    return *v == u"raw"_s ? PrintMode::raw : PrintMode::strict;
}

QCoro::Task<bool> writeValue(Preferences &prefs, const QString &key, bool value)
{
    return prefs.setBool(key, value);
}
QCoro::Task<bool> writeValue(Preferences &prefs, const QString &key, int value)
{
    return prefs.setInt(key, value);
}
QCoro::Task<bool> writeValue(Preferences &prefs, const QString &key, PrintMode value)
{
    return prefs.setString(key, printModeName(value));
}

} // namespace

QString printModeName(PrintMode mode)
{
    return mode == PrintMode::raw ? u"raw"_s : u"strict"_s;
}

int paperWidthMmFromPrefs(const Preferences &prefs)
{
    return int(prefs.getInt(PrintKeys::paperWidthMm).value_or(80));
}

int paperWidthPxFromPrefs(const Preferences &prefs)
{
    return paperMmToPixels(paperWidthMmFromPrefs(prefs));
}

bool autoCutFromPrefs(const Preferences &prefs)
{
    return prefs.getBool(PrintKeys::autoCut).value_or(true);
}

bool isStrictPrintMode(const Preferences &prefs)
{
    return prefs.getString(PrintKeys::printMode) != u"raw"_s;
}

bool usbAutoConnectFromPrefs(const Preferences &prefs)
{
    return prefs.getBool(PrintKeys::usbAutoConnect).value_or(true);
}

int paperMmToPixels(int mm)
{
    switch (mm) {
    case 58:
        return 384;
    case 80:
        return 576;
    case 104:
        return 832;
    default:
        break;
    }
    const double printable = std::clamp(mm - 8, 40, 104);
    return int(std::round(printable * 203.0 / 25.4 / 8.0)) * 8;
}

int rawCharsPerLine(int mm)
{
    if (mm <= 58)
        return 32;
    if (mm <= 80)
        return 48;
    return 64;
}

int rawTotalLabelWidth(int charsPerLine)
{
    return int(std::round(charsPerLine * 20.0 / 32.0));
}

int rawTotalAmountWidth(int charsPerLine)
{
    return charsPerLine - rawTotalLabelWidth(charsPerLine);
}

QString currencySymbolForRawPrint(const QString &symbol)
{
    return symbol == u"₹"_s ? u"Rs"_s : symbol;
}

QByteArray buildReceiptCutSequence(bool autoCut)
{
    if (!autoCut)
        return {};
    return QByteArray("\x1B\x64\x05\x1D\x56\x01", 6);
}

ReceiptColumnSettings ReceiptColumnSettings::fromProfile(const ShopProfile &p)
{
    return ReceiptColumnSettings{p.receiptColItem,         p.receiptColQty,        p.receiptColPrice,
                                 p.receiptColTax,          p.receiptColTotal,      p.receiptShowQtyColumn,
                                 p.receiptShowPriceColumn, p.receiptShowTaxColumn, p.receiptShowTaxLine,
                                 p.receiptShowItemDecimals};
}

ReceiptFormatSettings ReceiptFormatSettings::fromProfile(const ShopProfile &p)
{
    const QString label = p.receiptItemCountLabel.trimmed();
    return ReceiptFormatSettings{p.printCategoryWise, ReceiptColumnSettings::fromProfile(p), p.receiptShowItemCount,
                                 label.isEmpty() ? u"Items"_s : label};
}

template <class T>
PrintPreferenceNotifier<T>::PrintPreferenceNotifier(std::shared_ptr<Preferences> prefs, QString key, T initial)
    : LoadedStateNotifier<T>(initial), m_prefs(std::move(prefs)), m_key(std::move(key))
{
}

template <class T> QCoro::Task<> PrintPreferenceNotifier<T>::store(T value)
{
    try {
        co_await m_prefs->ensureLoaded();
        const bool written = co_await writeValue(*m_prefs, m_key, value);
        if (!written)
            AppLog::w(LogTag::printing, u"Could not save "_s + m_key);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Could not save "_s + m_key, AppLog::describe(e));
    }
    this->setState(value);
}

template <class T> void PrintPreferenceNotifier<T>::loadStored()
{
    const QString key = m_key;
    const T initial = this->state();
    PreferenceLoad::start<T>(
        this, m_prefs, [key, initial](const Preferences &p) { return readValue<T>(p, key).value_or(initial); }, initial,
        u"Printing: "_s + key);
}

template class PrintPreferenceNotifier<int>;
template class PrintPreferenceNotifier<bool>;
template class PrintPreferenceNotifier<PrintMode>;

PaperWidthNotifier::PaperWidthNotifier(std::shared_ptr<Preferences> prefs)
    : PrintPreferenceNotifier(std::move(prefs), PrintKeys::paperWidthMm, 80)
{
    load();
}

QCoro::Task<> PaperWidthNotifier::load()
{
    // The holder may be dropped while the store loads: only copies are used until the end.
    QPointer<PaperWidthNotifier> self(this);
    const std::shared_ptr<Preferences> prefs = m_prefs;
    const QString key = m_key;
    int width = 80;
    try {
        co_await prefs->ensureLoaded();
        if (const auto stored = prefs->getInt(key)) {
            width = int(*stored);
        } else {
            const bool written = co_await prefs->setInt(key, 80);
            if (!written)
                AppLog::w(LogTag::printing, u"Could not save "_s + key);
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Could not load "_s + key, AppLog::describe(e));
    }
    if (self)
        self->finishLoad(width);
}

AutoCutNotifier::AutoCutNotifier(std::shared_ptr<Preferences> prefs)
    : PrintPreferenceNotifier(std::move(prefs), PrintKeys::autoCut, true)
{
    loadStored();
}

KotEnabledNotifier::KotEnabledNotifier(std::shared_ptr<Preferences> prefs)
    : PrintPreferenceNotifier(std::move(prefs), KotKeys::enabled, false)
{
    loadStored();
}

KotPrintOnCheckoutNotifier::KotPrintOnCheckoutNotifier(std::shared_ptr<Preferences> prefs)
    : PrintPreferenceNotifier(std::move(prefs), KotKeys::printOnCheckout, false)
{
    loadStored();
}

PrintModeNotifier::PrintModeNotifier(std::shared_ptr<Preferences> prefs)
    : PrintPreferenceNotifier(std::move(prefs), PrintKeys::printMode, PrintMode::strict)
{
    load();
}

QCoro::Task<> PrintModeNotifier::load()
{
    // The holder may be dropped while the store loads: only copies are used until the end.
    QPointer<PrintModeNotifier> self(this);
    const std::shared_ptr<Preferences> prefs = m_prefs;
    const QString key = m_key;
    PrintMode mode = PrintMode::strict;
    try {
        co_await prefs->ensureLoaded();
        const auto stored = prefs->getString(key);
        if (stored == u"raw"_s) {
            mode = PrintMode::raw;
        } else if (!prefs->containsKey(key)) {
            const bool written = co_await prefs->setString(key, printModeName(PrintMode::strict));
            if (!written)
                AppLog::w(LogTag::printing, u"Could not save "_s + key);
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Could not load "_s + key, AppLog::describe(e));
    }
    if (self)
        self->finishLoad(mode);
}

UsbAutoConnectNotifier::UsbAutoConnectNotifier(std::shared_ptr<Preferences> prefs, ProviderContainer &container)
    : PrintPreferenceNotifier(std::move(prefs), PrintKeys::usbAutoConnect, true), m_container(container)
{
    loadStored();
}

QCoro::Task<> UsbAutoConnectNotifier::setEnabled(bool enabled)
{
    try {
        co_await m_prefs->ensureLoaded();
        const bool written = co_await m_prefs->setBool(m_key, enabled);
        if (!written)
            AppLog::w(LogTag::printing, u"Could not save "_s + m_key);
        setState(enabled);
        if (enabled) {
            auto status = m_container.read(printerStatusProvider);
            co_await status->tryAutoConnectUsb();
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Could not apply "_s + m_key, AppLog::describe(e));
        setState(enabled);
    }
}

const Provider<PaperWidthNotifier> paperWidthProvider(u"paperWidthProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<PaperWidthNotifier>(c.read(preferencesProvider));
});
const Provider<AutoCutNotifier> autoCutProvider(u"autoCutProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<AutoCutNotifier>(c.read(preferencesProvider));
});
const Provider<KotEnabledNotifier> kotEnabledProvider(u"kotEnabledProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<KotEnabledNotifier>(c.read(preferencesProvider));
});
const Provider<KotPrintOnCheckoutNotifier>
    kotPrintOnCheckoutProvider(u"kotPrintOnCheckoutProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<KotPrintOnCheckoutNotifier>(c.read(preferencesProvider));
    });
const Provider<PrintModeNotifier> printModeProvider(u"printModeProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<PrintModeNotifier>(c.read(preferencesProvider));
});
const Provider<UsbAutoConnectNotifier> usbAutoConnectProvider(u"usbAutoConnectProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<UsbAutoConnectNotifier>(c.read(preferencesProvider), c);
});
