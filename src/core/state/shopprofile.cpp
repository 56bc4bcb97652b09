#include "core/state/shopprofile.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"
#include "core/state/preferencesetting.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ShopProfileNotifier> shopProfileProvider(u"shopProfileProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ShopProfileNotifier>(c.read(preferencesProvider));
});

QString quickCheckoutModeName(QuickCheckoutMode mode)
{
    switch (mode) {
    case QuickCheckoutMode::askPayment:
        return u"askPayment"_s;
    case QuickCheckoutMode::directCash:
        return u"directCash"_s;
    case QuickCheckoutMode::directCard:
        return u"directCard"_s;
    case QuickCheckoutMode::directUpi:
        return u"directUpi"_s;
    case QuickCheckoutMode::directPrint:
        return u"directPrint"_s;
    }
    return u"askPayment"_s;
}

std::optional<QuickCheckoutMode> quickCheckoutModeFromName(const QString &name)
{
    for (auto m : {QuickCheckoutMode::askPayment, QuickCheckoutMode::directCash, QuickCheckoutMode::directCard,
                   QuickCheckoutMode::directUpi, QuickCheckoutMode::directPrint})
        if (quickCheckoutModeName(m) == name)
            return m;
    return std::nullopt;
}

QString receiptLayoutName(ReceiptLayout layout)
{
    return layout == ReceiptLayout::simple ? u"simple"_s : u"detailed"_s;
}

std::optional<ReceiptLayout> receiptLayoutFromName(const QString &name)
{
    if (name == u"simple")
        return ReceiptLayout::simple;
    if (name == u"detailed")
        return ReceiptLayout::detailed;
    return std::nullopt;
}

ShopProfile ShopProfile::copyWith(const ShopProfileChanges &c) const
{
    ShopProfile p = *this;
    auto take = [](auto &field, const auto &replacement) {
        if (replacement)
            field = *replacement;
    };
    take(p.shopName, c.shopName);
    take(p.address, c.address);
    take(p.taxId, c.taxId);
    take(p.quickCheckoutMode, c.quickCheckoutMode);
    if (c.logoPath)
        p.logoPath = c.logoPath;
    take(p.receiptFooterLine1, c.receiptFooterLine1);
    take(p.receiptFooterLine2, c.receiptFooterLine2);
    take(p.printCategoryWise, c.printCategoryWise);
    take(p.allowBillModification, c.allowBillModification);
    take(p.receiptColItem, c.receiptColItem);
    take(p.receiptColQty, c.receiptColQty);
    take(p.receiptColPrice, c.receiptColPrice);
    take(p.receiptColTax, c.receiptColTax);
    take(p.receiptColTotal, c.receiptColTotal);
    take(p.receiptShowQtyColumn, c.receiptShowQtyColumn);
    take(p.receiptShowPriceColumn, c.receiptShowPriceColumn);
    take(p.receiptShowTaxColumn, c.receiptShowTaxColumn);
    take(p.receiptShowTaxLine, c.receiptShowTaxLine);
    take(p.pricesIncludeTax, c.pricesIncludeTax);
    take(p.receiptShowItemDecimals, c.receiptShowItemDecimals);
    take(p.receiptShowItemCount, c.receiptShowItemCount);
    take(p.receiptItemCountLabel, c.receiptItemCountLabel);
    return p;
}

ShopProfile ShopProfile::fromPreferences(const Preferences &prefs)
{
    namespace K = ShopProfileKeys;
    auto text = [&](const QString &key, const QString &absent) { return prefs.getString(key).value_or(absent); };
    auto flag = [&](const QString &key, bool absent) { return prefs.getBool(key).value_or(absent); };

    // An absent layout text counts as not "detailed" for the two switches that follow the layout,
    // although the layout itself then reads as detailed.
    const QString storedLayout = text(K::receiptLayout, QString());
    const bool layoutIsDetailed = storedLayout == u"detailed";
    auto layoutFlag = [&](const QString &key) {
        return prefs.containsKey(key) ? prefs.getBool(key).value_or(true) : layoutIsDetailed;
    };

    ShopProfile p;
    p.shopName = text(K::shopName, u"POS Zembira Store"_s);
    p.address = text(K::address, QString());
    p.phone = text(K::phone, QString());
    p.email = text(K::email, QString());
    p.taxId = text(K::taxId, QString());
    p.country = text(K::country, u"India"_s);
    p.taxEnabled = flag(K::taxEnabled, true);
    p.stockEnabled = flag(K::stockEnabled, true);
    p.quickCheckoutMode =
        quickCheckoutModeFromName(text(K::quickCheckoutMode, QString())).value_or(QuickCheckoutMode::askPayment);
    p.logoPath = prefs.getString(K::logoPath);
    p.upiId = text(K::upiId, QString());
    p.receiptFooterLine1 = text(K::receiptFooterLine1, u"Thank you for visiting!"_s);
    p.receiptFooterLine2 = text(K::receiptFooterLine2, u"Please come again"_s);
    p.printCategoryWise = flag(K::printCategoryWise, false);
    p.allowBillModification = flag(K::allowBillModification, true);
    p.receiptLayout = receiptLayoutFromName(storedLayout).value_or(ReceiptLayout::detailed);
    p.receiptColItem = text(K::receiptColItem, u"Item"_s);
    p.receiptColQty = text(K::receiptColQty, u"Qty"_s);
    p.receiptColPrice = text(K::receiptColPrice, u"Price"_s);
    p.receiptColTax = text(K::receiptColTax, u"Tax"_s);
    p.receiptColTotal = text(K::receiptColTotal, u"Total"_s);
    p.receiptShowQtyColumn = flag(K::receiptShowQtyColumn, true);
    p.receiptShowPriceColumn = layoutFlag(K::receiptShowPriceColumn);
    p.receiptShowTaxColumn = flag(K::receiptShowTaxColumn, false);
    p.receiptShowTaxLine = layoutFlag(K::receiptShowTaxLine);
    p.pricesIncludeTax = flag(K::pricesIncludeTax, false);
    p.receiptShowItemDecimals = flag(K::receiptShowItemDecimals, true);
    p.receiptShowItemCount = flag(K::receiptShowItemCount, true);
    p.receiptItemCountLabel = text(K::receiptItemCountLabel, u"Items"_s);
    return p;
}

ShopProfileNotifier::ShopProfileNotifier(std::shared_ptr<Preferences> prefs) : m_prefs(std::move(prefs))
{
    PreferenceLoad::start<ShopProfile>(
        this, m_prefs, [](const Preferences &p) { return ShopProfile::fromPreferences(p); }, ShopProfile{},
        u"ShopProfileNotifier"_s);
}

QCoro::Task<> ShopProfileNotifier::saveProfile(ShopProfile p)
{
    namespace K = ShopProfileKeys;
    Preferences &s = *m_prefs;
    co_await s.ensureLoaded();
    requireWritten(co_await s.setString(K::shopName, p.shopName), K::shopName);
    requireWritten(co_await s.setString(K::address, p.address), K::address);
    requireWritten(co_await s.setString(K::phone, p.phone), K::phone);
    requireWritten(co_await s.setString(K::email, p.email), K::email);
    requireWritten(co_await s.setString(K::taxId, p.taxId), K::taxId);
    requireWritten(co_await s.setString(K::country, p.country), K::country);
    requireWritten(co_await s.setBool(K::taxEnabled, p.taxEnabled), K::taxEnabled);
    requireWritten(co_await s.setBool(K::stockEnabled, p.stockEnabled), K::stockEnabled);
    requireWritten(co_await s.setString(K::quickCheckoutMode, quickCheckoutModeName(p.quickCheckoutMode)),
                   K::quickCheckoutMode);
    if (p.logoPath)
        requireWritten(co_await s.setString(K::logoPath, *p.logoPath), K::logoPath);
    else
        requireWritten(co_await s.remove(K::logoPath), K::logoPath);
    requireWritten(co_await s.setString(K::upiId, p.upiId), K::upiId);
    requireWritten(co_await s.setString(K::receiptFooterLine1, p.receiptFooterLine1), K::receiptFooterLine1);
    requireWritten(co_await s.setString(K::receiptFooterLine2, p.receiptFooterLine2), K::receiptFooterLine2);
    requireWritten(co_await s.setBool(K::printCategoryWise, p.printCategoryWise), K::printCategoryWise);
    requireWritten(co_await s.setBool(K::allowBillModification, p.allowBillModification), K::allowBillModification);
    requireWritten(co_await s.setString(K::receiptLayout, receiptLayoutName(p.receiptLayout)), K::receiptLayout);
    requireWritten(co_await s.setString(K::receiptColItem, p.receiptColItem), K::receiptColItem);
    requireWritten(co_await s.setString(K::receiptColQty, p.receiptColQty), K::receiptColQty);
    requireWritten(co_await s.setString(K::receiptColPrice, p.receiptColPrice), K::receiptColPrice);
    requireWritten(co_await s.setString(K::receiptColTax, p.receiptColTax), K::receiptColTax);
    requireWritten(co_await s.setString(K::receiptColTotal, p.receiptColTotal), K::receiptColTotal);
    requireWritten(co_await s.setBool(K::receiptShowQtyColumn, p.receiptShowQtyColumn), K::receiptShowQtyColumn);
    requireWritten(co_await s.setBool(K::receiptShowPriceColumn, p.receiptShowPriceColumn), K::receiptShowPriceColumn);
    requireWritten(co_await s.setBool(K::receiptShowTaxColumn, p.receiptShowTaxColumn), K::receiptShowTaxColumn);
    requireWritten(co_await s.setBool(K::receiptShowTaxLine, p.receiptShowTaxLine), K::receiptShowTaxLine);
    requireWritten(co_await s.setBool(K::pricesIncludeTax, p.pricesIncludeTax), K::pricesIncludeTax);
    requireWritten(co_await s.setBool(K::receiptShowItemDecimals, p.receiptShowItemDecimals),
                   K::receiptShowItemDecimals);
    requireWritten(co_await s.setBool(K::receiptShowItemCount, p.receiptShowItemCount), K::receiptShowItemCount);
    requireWritten(co_await s.setString(K::receiptItemCountLabel, p.receiptItemCountLabel), K::receiptItemCountLabel);
    setState(std::move(p));
}
