/*
 * Reads the printing preferences with their key defaults and turns a paper width into dot and
 * character counts for the raster and raw text paths. It also builds the receipt column and format
 * options from the shop profile. Each notifier binds one printing key to a PreferenceSetting that
 * writes before it publishes. Only the paper width and the print mode also pass a log-on-failure
 * policy and store their default when the key is missing. Providers build each notifier over the
 * container's preferences.
 */
#include "features/printing/domain/printsettings.h"

#include <QPointer>

#include <cmath>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/preferencesetting.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/kotprinting.h"

using namespace Qt::Literals::StringLiterals;

int paperWidthMmFromPrefs(const Preferences &prefs)
{
    // A missing key falls back to the key's default, 80; this reader never writes it back.
    return int(prefs.getInt(PrintKeys::paperWidthMm).value_or(PrintKeys::paperWidthMm.defaultValue));
}

int paperWidthPxFromPrefs(const Preferences &prefs)
{
    return paperMmToPixels(paperWidthMmFromPrefs(prefs));
}

bool autoCutFromPrefs(const Preferences &prefs)
{
    return prefs.getBool(PrintKeys::autoCut).value_or(PrintKeys::autoCut.defaultValue);
}

bool isStrictPrintMode(const Preferences &prefs)
{
    // A missing key is read as an empty string, so it resolves through the same default as an
    // unknown name.
    return fromName(prefs.getString(PrintKeys::printMode).value_or(QString()), PrintKeys::printMode.defaultValue) ==
           PrintMode::strict;
}

bool usbAutoConnectFromPrefs(const Preferences &prefs)
{
    return prefs.getBool(PrintKeys::usbAutoConnect).value_or(PrintKeys::usbAutoConnect.defaultValue);
}

int paperMmToPixels(int mm)
{
    // The three common widths map to fixed dot counts; every other width goes through the formula
    // below.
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
    // Takes 8 mm off, clamps the result to 40..104, scales by 203 per 25.4 and rounds to a
    // multiple of 8. For example, 70 mm gives 62, then 495.5, then 62 × 8 = 496; 30 mm clamps to
    // 40 and gives 320.
    const double printable = std::clamp(mm - 8, 40, 104);
    return int(std::round(printable * 203.0 / 25.4 / 8.0)) * 8;
}

int rawCharsPerLine(int mm)
{
    // Up to 58 gives 32, up to 80 gives 48 and anything wider gives 64; zero or negative widths
    // fall in the first band.
    if (mm <= 58)
        return 32;
    if (mm <= 80)
        return 48;
    return 64;
}

int rawTotalLabelWidth(int charsPerLine)
{
    // Gives the label 20 of every 32 characters: 32 → 20, 48 → 30, 64 → 40, which leaves 12, 18
    // and 24 for the amount.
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
    // Without a cut the result is an empty array, so callers can append it unconditionally.
    if (!autoCut)
        return {};
    return QByteArray("\x1B\x64\x05\x1D\x56\x01", 6);
}

QList<ReceiptColumn> ReceiptColumnSettings::shownColumns() const
{
    QList<ReceiptColumn> shown;
    // The order is always quantity, price, tax, whatever the flags; with all three off the list is
    // empty.
    if (showQty)
        shown << ReceiptColumn::quantity;
    if (showPrice)
        shown << ReceiptColumn::price;
    if (showTaxColumn)
        shown << ReceiptColumn::tax;
    return shown;
}

QString ReceiptColumnSettings::title(ReceiptColumn column) const
{
    switch (column) {
    case ReceiptColumn::quantity:
        return qtyTitle;
    case ReceiptColumn::price:
        return priceTitle;
    case ReceiptColumn::tax:
        return taxTitle;
    }
    // Reached only for a value outside the enum's members, and yields an empty title.
    return {};
}

ReceiptColumnSettings ReceiptColumnSettings::fromProfile(const ShopProfile &p)
{
    // Positional initialisation: the profile fields must follow the struct's member order (five
    // titles, then five flags), or values land in the wrong fields without a compile error.
    return ReceiptColumnSettings{p.receiptColItem,         p.receiptColQty,        p.receiptColPrice,
                                 p.receiptColTax,          p.receiptColTotal,      p.receiptShowQtyColumn,
                                 p.receiptShowPriceColumn, p.receiptShowTaxColumn, p.receiptShowTaxLine,
                                 p.receiptShowItemDecimals};
}

ReceiptFormatSettings ReceiptFormatSettings::fromProfile(const ShopProfile &p)
{
    // A blank or whitespace-only label falls back to Items; a label that is set is stored trimmed.
    const QString label = p.receiptItemCountLabel.trimmed();
    return ReceiptFormatSettings{p.printCategoryWise, ReceiptColumnSettings::fromProfile(p), p.receiptShowItemCount,
                                 label.isEmpty() ? u"Items"_s : label};
}

PaperWidthNotifier::PaperWidthNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), PrintKeys::paperWidthMm, WriteOrder::writeThenPublish, OnWriteFailure::log,
                        WhenMissing::storeDefault)
{
}

AutoCutNotifier::AutoCutNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), PrintKeys::autoCut, WriteOrder::writeThenPublish)
{
}

KotEnabledNotifier::KotEnabledNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), KotKeys::enabled, WriteOrder::writeThenPublish)
{
}

KotPrintOnCheckoutNotifier::KotPrintOnCheckoutNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), KotKeys::printOnCheckout, WriteOrder::writeThenPublish)
{
}

PrintModeNotifier::PrintModeNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), PrintKeys::printMode, WriteOrder::writeThenPublish, OnWriteFailure::log,
                        WhenMissing::storeDefault)
{
}

UsbAutoConnectNotifier::UsbAutoConnectNotifier(std::shared_ptr<Preferences> prefs,
                                               std::function<QCoro::Task<>()> connectSaved)
    : PreferenceSetting(std::move(prefs), PrintKeys::usbAutoConnect, WriteOrder::writeThenPublish),
      m_connectSaved(std::move(connectSaved))
{
}

QCoro::Task<> UsbAutoConnectNotifier::setEnabled(bool enabled)
{
    // Guards against the notifier being destroyed while set is suspended; without it, reading
    // m_connectSaved after resuming would touch freed memory.
    QPointer<UsbAutoConnectNotifier> self(this);
    co_await set(enabled);
    // Switching off, or a notifier that is gone, stops here. Only switching on tries a connection,
    // and only after the value has been saved.
    if (!enabled || !self)
        co_return;
    // Exceptions derived from std::exception are logged and swallowed, so the switch stays on even
    // when connecting fails; other exception types still reach the caller.
    try {
        if (m_connectSaved)
            co_await m_connectSaved();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Could not apply "_s + PrintKeys::usbAutoConnect.name, AppLog::describe(e));
    }
}

// Each provider builds its notifier over the preferences it reads from the container.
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
