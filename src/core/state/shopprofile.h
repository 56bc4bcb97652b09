#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "core/state/enumnames.h"

class Preferences;

// What F9 does on the register. Stored by member name.
enum class QuickCheckoutMode { askPayment, directCash, directCard, directUpi, directPrint };
// The receipt layout. Stored by member name.
enum class ReceiptLayout { simple, detailed };

template <> struct EnumNames<QuickCheckoutMode>
{
    static constexpr std::pair<QuickCheckoutMode, QStringView> members[] = {
        {QuickCheckoutMode::askPayment, u"askPayment"},
        {QuickCheckoutMode::directCash, u"directCash"},
        {QuickCheckoutMode::directCard, u"directCard"},
        {QuickCheckoutMode::directUpi, u"directUpi"},
        {QuickCheckoutMode::directPrint, u"directPrint"}};
};

template <> struct EnumNames<ReceiptLayout>
{
    static constexpr std::pair<ReceiptLayout, QStringView> members[] = {{ReceiptLayout::simple, u"simple"},
                                                                        {ReceiptLayout::detailed, u"detailed"}};
};

// Replacements for ShopProfile::copyWith; a field left unset keeps its value. Only these 22 fields
// can be replaced one by one; the other seven change only through a whole new record.
struct ShopProfileChanges
{
    std::optional<QString> shopName = std::nullopt;
    std::optional<QString> address = std::nullopt;
    std::optional<QString> taxId = std::nullopt;
    std::optional<QuickCheckoutMode> quickCheckoutMode = std::nullopt;
    std::optional<QString> logoPath = std::nullopt;
    std::optional<QString> receiptFooterLine1 = std::nullopt;
    std::optional<QString> receiptFooterLine2 = std::nullopt;
    std::optional<bool> printCategoryWise = std::nullopt;
    std::optional<bool> allowBillModification = std::nullopt;
    std::optional<QString> receiptColItem = std::nullopt;
    std::optional<QString> receiptColQty = std::nullopt;
    std::optional<QString> receiptColPrice = std::nullopt;
    std::optional<QString> receiptColTax = std::nullopt;
    std::optional<QString> receiptColTotal = std::nullopt;
    std::optional<bool> receiptShowQtyColumn = std::nullopt;
    std::optional<bool> receiptShowPriceColumn = std::nullopt;
    std::optional<bool> receiptShowTaxColumn = std::nullopt;
    std::optional<bool> receiptShowTaxLine = std::nullopt;
    std::optional<bool> pricesIncludeTax = std::nullopt;
    std::optional<bool> receiptShowItemDecimals = std::nullopt;
    std::optional<bool> receiptShowItemCount = std::nullopt;
    std::optional<QString> receiptItemCountLabel = std::nullopt;
};

// The shop's identity, tax and stock switches, quick-checkout choice and receipt options. The
// member initialisers are the record before the stored profile has loaded.
struct ShopProfile
{
    QString shopName;
    QString address;
    QString phone;
    QString email;
    QString taxId;
    QString country = QStringLiteral("India");
    bool taxEnabled = true;
    bool stockEnabled = true;
    QuickCheckoutMode quickCheckoutMode = QuickCheckoutMode::askPayment;
    std::optional<QString> logoPath;
    QString upiId;
    QString receiptFooterLine1 = QStringLiteral("Thank you for visiting!");
    QString receiptFooterLine2 = QStringLiteral("Please come again");
    bool printCategoryWise = false;
    bool allowBillModification = true;
    ReceiptLayout receiptLayout = ReceiptLayout::detailed;
    QString receiptColItem = QStringLiteral("Item");
    QString receiptColQty = QStringLiteral("Qty");
    QString receiptColPrice = QStringLiteral("Price");
    QString receiptColTax = QStringLiteral("Tax");
    QString receiptColTotal = QStringLiteral("Total");
    bool receiptShowQtyColumn = true;
    bool receiptShowPriceColumn = true;
    bool receiptShowTaxColumn = false;
    bool receiptShowTaxLine = true;
    bool pricesIncludeTax = false;
    bool receiptShowItemDecimals = true;
    bool receiptShowItemCount = true;
    QString receiptItemCountLabel = QStringLiteral("Items");

    ShopProfile copyWith(const ShopProfileChanges &changes) const;
    bool operator==(const ShopProfile &) const = default;

    // Reads every key from a loaded store, with the defaults of a missing key.
    static ShopProfile fromPreferences(const Preferences &prefs);
};

// Preference keys of the shop profile, in field order.
namespace ShopProfileKeys {
inline const QString shopName = QStringLiteral("shop_name");
inline const QString address = QStringLiteral("shop_address");
inline const QString phone = QStringLiteral("shop_phone");
inline const QString email = QStringLiteral("shop_email");
inline const QString taxId = QStringLiteral("shop_tax_id");
inline const QString country = QStringLiteral("shop_country");
inline const QString taxEnabled = QStringLiteral("shop_tax_enabled");
inline const QString stockEnabled = QStringLiteral("shop_stock_enabled");
inline const QString quickCheckoutMode = QStringLiteral("quick_checkout_mode");
inline const QString logoPath = QStringLiteral("shop_logo_path");
inline const QString upiId = QStringLiteral("shop_upi_id");
inline const QString receiptFooterLine1 = QStringLiteral("shop_receipt_footer_line1");
inline const QString receiptFooterLine2 = QStringLiteral("shop_receipt_footer_line2");
inline const QString printCategoryWise = QStringLiteral("shop_print_category_wise");
inline const QString allowBillModification = QStringLiteral("shop_allow_bill_modification");
inline const QString receiptLayout = QStringLiteral("shop_receipt_layout");
inline const QString receiptColItem = QStringLiteral("shop_receipt_col_item");
inline const QString receiptColQty = QStringLiteral("shop_receipt_col_qty");
inline const QString receiptColPrice = QStringLiteral("shop_receipt_col_price");
inline const QString receiptColTax = QStringLiteral("shop_receipt_col_tax");
inline const QString receiptColTotal = QStringLiteral("shop_receipt_col_total");
inline const QString receiptShowQtyColumn = QStringLiteral("shop_receipt_show_qty");
inline const QString receiptShowPriceColumn = QStringLiteral("shop_receipt_show_price");
inline const QString receiptShowTaxColumn = QStringLiteral("shop_receipt_show_tax_column");
inline const QString receiptShowTaxLine = QStringLiteral("shop_receipt_show_tax");
inline const QString pricesIncludeTax = QStringLiteral("shop_prices_include_tax");
inline const QString receiptShowItemDecimals = QStringLiteral("shop_receipt_show_item_decimals");
inline const QString receiptShowItemCount = QStringLiteral("shop_receipt_show_item_count");
inline const QString receiptItemCountLabel = QStringLiteral("shop_receipt_item_count_label");
} // namespace ShopProfileKeys

// Holds the shop profile: starts with the before-load record, loads the stored one at once.
class ShopProfileNotifier : public LoadedStateNotifier<ShopProfile>
{
    Q_OBJECT
public:
    explicit ShopProfileNotifier(std::shared_ptr<Preferences> prefs);

    // Completes once the first load has published (or failed).

    // Sends every field's write at once (the store writes them to its file together), waits for all,
    // then publishes the profile. A refused write throws PreferenceWriteError naming the first
    // refused key and leaves the state unchanged.
    QCoro::Task<> saveProfile(ShopProfile profile);

private:
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<ShopProfileNotifier> shopProfileProvider;
