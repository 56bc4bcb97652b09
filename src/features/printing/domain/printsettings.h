#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

struct ShopProfile;

// strict: receipts are drawn as a roll-width page and sent as a raster image; raw: ESC/POS text.
enum class PrintMode { strict, raw };

template <> struct EnumNames<PrintMode>
{
    static constexpr std::pair<PrintMode, QStringView> members[] = {{PrintMode::strict, u"strict"},
                                                                    {PrintMode::raw, u"raw"}};
};

// Preference keys of printing.
namespace PrintKeys {
inline const PreferenceKey<int> paperWidthMm{QStringLiteral("paper_width_mm"), 80};
inline const PreferenceKey<bool> autoCut{QStringLiteral("receipt_auto_cut"), true};
// Exactly "raw" is raw; anything else, "RAW" too, is strict.
inline const PreferenceKey<PrintMode> printMode{QStringLiteral("print_mode"), PrintMode::strict};
inline const PreferenceKey<bool> usbAutoConnect{QStringLiteral("usb_auto_connect_enabled"), true};
} // namespace PrintKeys

// Readers over a loaded preference store; every print job calls them when it starts.
int paperWidthMmFromPrefs(const Preferences &prefs);
int paperWidthPxFromPrefs(const Preferences &prefs);
bool autoCutFromPrefs(const Preferences &prefs);
bool isStrictPrintMode(const Preferences &prefs);
bool usbAutoConnectFromPrefs(const Preferences &prefs);

// Printer dots per line of a paper width.
int paperMmToPixels(int mm);
// Characters per line of the raw text paths: 32, 48 or 64.
int rawCharsPerLine(int mm);
// Fallback label and amount widths of a total line.
int rawTotalLabelWidth(int charsPerLine);
int rawTotalAmountWidth(int charsPerLine);
// The rupee sign becomes "Rs" for the raw text path; every other symbol is kept.
QString currencySymbolForRawPrint(const QString &symbol);
// Feed five lines and cut partially, or nothing at all.
QByteArray buildReceiptCutSequence(bool autoCut = true);

// The columns of a receipt's item table that the shop may leave out, in their order between the
// item's name and the line's total.
enum class ReceiptColumn { quantity, price, tax };

// The column choices of one receipt, copied from the shop profile.
struct ReceiptColumnSettings
{
    QString itemTitle = QStringLiteral("Item");
    QString qtyTitle = QStringLiteral("Qty");
    QString priceTitle = QStringLiteral("Price");
    QString taxTitle = QStringLiteral("Tax");
    QString totalTitle = QStringLiteral("Total");
    bool showQty = true;
    bool showPrice = true;
    bool showTaxColumn = false;
    bool showTaxLine = true;
    bool showItemDecimals = true;

    // The columns between the name and the total that these choices show, in order.
    QList<ReceiptColumn> shownColumns() const;
    QString title(ReceiptColumn column) const;

    static ReceiptColumnSettings fromProfile(const ShopProfile &profile);
    bool operator==(const ReceiptColumnSettings &) const = default;
};

// The receipt options handed to every receipt print.
struct ReceiptFormatSettings
{
    bool printCategoryWise = false;
    ReceiptColumnSettings columns;
    bool showItemCount = true;
    QString itemCountLabel = QStringLiteral("Items");

    static ReceiptFormatSettings fromProfile(const ShopProfile &profile);
    bool operator==(const ReceiptFormatSettings &) const = default;
};

// The printing switches and values below write, then publish; a failed write is logged and the
// value is published all the same.

// The receipt paper width in millimetres. A first start stores 80, which the print jobs then read.
class PaperWidthNotifier : public PreferenceSetting<int>
{
    Q_OBJECT
public:
    explicit PaperWidthNotifier(std::shared_ptr<Preferences> prefs);
    QCoro::Task<> setWidth(int mm) { return set(mm); }
};

class AutoCutNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit AutoCutNotifier(std::shared_ptr<Preferences> prefs);
    QCoro::Task<> setEnabled(bool value) { return set(value); }
};

// Kitchen tickets are in use: the register shows Send KOT and checkout prints tickets only then.
class KotEnabledNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit KotEnabledNotifier(std::shared_ptr<Preferences> prefs);
    QCoro::Task<> setEnabled(bool value) { return set(value); }
};

class KotPrintOnCheckoutNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit KotPrintOnCheckoutNotifier(std::shared_ptr<Preferences> prefs);
    QCoro::Task<> setEnabled(bool value) { return set(value); }
};

// The print mode for screens (the receipt preview); print jobs read the stored key themselves, so a
// first start stores strict.
class PrintModeNotifier : public PreferenceSetting<PrintMode>
{
    Q_OBJECT
public:
    explicit PrintModeNotifier(std::shared_ptr<Preferences> prefs);
    QCoro::Task<> setMode(PrintMode mode) { return set(mode); }
};

// Whether a saved USB printer may be connected automatically.
class UsbAutoConnectNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    // `connectSaved` connects the saved USB printer when it is plugged in.
    UsbAutoConnectNotifier(std::shared_ptr<Preferences> prefs, std::function<QCoro::Task<>()> connectSaved);
    // Saves and publishes the switch; switching it on tries to connect the saved printer at once.
    QCoro::Task<> setEnabled(bool enabled);

private:
    std::function<QCoro::Task<>()> m_connectSaved;
};

extern const Provider<PaperWidthNotifier> paperWidthProvider;
extern const Provider<AutoCutNotifier> autoCutProvider;
extern const Provider<KotEnabledNotifier> kotEnabledProvider;
extern const Provider<KotPrintOnCheckoutNotifier> kotPrintOnCheckoutProvider;
extern const Provider<PrintModeNotifier> printModeProvider;
extern const Provider<UsbAutoConnectNotifier> usbAutoConnectProvider;
