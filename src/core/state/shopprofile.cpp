/*
 * Builds the shop profile from the preference store and saves it back. fromPreferences turns the
 * stored keys into a ShopProfile and fills each missing key with a default; some of these differ
 * from the before-load record, such as the shop name and two layout-dependent switches. The
 * notifier starts a load through it when constructed. copyWith makes an edited copy. saveProfile
 * sends one write per field through startProfileWrites, waits for all of them, and then publishes
 * the record.
 */
#include "core/state/shopprofile.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <vector>

#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"
#include "core/state/preferencesetting.h"

using namespace Qt::Literals::StringLiterals;

// The factory builds the holder over the store read from preferencesProvider in the same
// container.
const Provider<ShopProfileNotifier> shopProfileProvider(u"shopProfileProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ShopProfileNotifier>(c.read(preferencesProvider));
});

ShopProfile ShopProfile::copyWith(const ShopProfileChanges &c) const
{
    ShopProfile p = *this;
    // take copies a replacement only when it holds a value, so an unset field keeps this record's
    // value.
    auto take = [](auto &field, const auto &replacement) {
        if (replacement)
            field = *replacement;
    };
    take(p.shopName, c.shopName);
    take(p.address, c.address);
    take(p.taxId, c.taxId);
    take(p.quickCheckoutMode, c.quickCheckoutMode);
    // logoPath is itself optional, so the engaged replacement is assigned whole. An unset
    // replacement keeps the old path, so copyWith can set a logo but cannot clear one.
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
    // The match is exact, so any other text, including a different letter case, counts as not
    // detailed here.
    const bool layoutIsDetailed = storedLayout == u"detailed";
    // A stored key wins: if it is present, its bool is used, and a value that is not readable as a
    // bool gives true. Only a missing key falls back to the layout. For example, with layout
    // "simple" and no shop_receipt_show_price key, receiptShowPriceColumn is false; with
    // "detailed", it is true.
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
    p.quickCheckoutMode = fromName(text(K::quickCheckoutMode, QString()), QuickCheckoutMode::askPayment);
    // This read has no default, so a missing key leaves logoPath unset, as in the before-load
    // record.
    p.logoPath = prefs.getString(K::logoPath);
    p.upiId = text(K::upiId, QString());
    p.receiptFooterLine1 = text(K::receiptFooterLine1, u"Thank you for visiting!"_s);
    p.receiptFooterLine2 = text(K::receiptFooterLine2, u"Please come again"_s);
    p.printCategoryWise = flag(K::printCategoryWise, false);
    p.allowBillModification = flag(K::allowBillModification, true);
    p.receiptLayout = fromName(storedLayout, ReceiptLayout::detailed);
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

// ShopProfile{} is the record held before loading, fromPreferences builds the loaded one, and the
// text names this holder to PreferenceLoad.
ShopProfileNotifier::ShopProfileNotifier(std::shared_ptr<Preferences> prefs) : m_prefs(std::move(prefs))
{
    PreferenceLoad::start<ShopProfile>(
        this, m_prefs, [](const Preferences &p) { return ShopProfile::fromPreferences(p); }, ShopProfile{},
        u"ShopProfileNotifier"_s);
}

namespace {

// One pending write: the key it targets, kept so that a refusal can be reported by name, and the
// task that yields whether the store accepted it.
struct ProfileWrite
{
    QString key;
    QCoro::Task<bool> done;
};

// Starts every write of a profile at once, so that the store receives them together and writes its
// file once for all of them.
std::vector<ProfileWrite> startProfileWrites(Preferences &s, const ShopProfile &p)
{
    namespace K = ShopProfileKeys;
    std::vector<ProfileWrite> w;
    // 29 is one entry per ShopProfile field; each step below pushes exactly one entry, the logo
    // path included.
    w.reserve(29);
    const auto text = [&](const QString &key, const QString &value) { w.push_back({key, s.setString(key, value)}); };
    const auto flag = [&](const QString &key, bool value) { w.push_back({key, s.setBool(key, value)}); };
    text(K::shopName, p.shopName);
    text(K::address, p.address);
    text(K::phone, p.phone);
    text(K::email, p.email);
    text(K::taxId, p.taxId);
    text(K::country, p.country);
    flag(K::taxEnabled, p.taxEnabled);
    flag(K::stockEnabled, p.stockEnabled);
    text(K::quickCheckoutMode, toName(p.quickCheckoutMode));
    // An unset logo path removes the key instead of writing an empty text, so a later load reads
    // the path back as unset.
    if (p.logoPath)
        text(K::logoPath, *p.logoPath);
    else
        w.push_back({K::logoPath, s.remove(K::logoPath)});
    text(K::upiId, p.upiId);
    text(K::receiptFooterLine1, p.receiptFooterLine1);
    text(K::receiptFooterLine2, p.receiptFooterLine2);
    flag(K::printCategoryWise, p.printCategoryWise);
    flag(K::allowBillModification, p.allowBillModification);
    text(K::receiptLayout, toName(p.receiptLayout));
    text(K::receiptColItem, p.receiptColItem);
    text(K::receiptColQty, p.receiptColQty);
    text(K::receiptColPrice, p.receiptColPrice);
    text(K::receiptColTax, p.receiptColTax);
    text(K::receiptColTotal, p.receiptColTotal);
    flag(K::receiptShowQtyColumn, p.receiptShowQtyColumn);
    flag(K::receiptShowPriceColumn, p.receiptShowPriceColumn);
    flag(K::receiptShowTaxColumn, p.receiptShowTaxColumn);
    flag(K::receiptShowTaxLine, p.receiptShowTaxLine);
    flag(K::pricesIncludeTax, p.pricesIncludeTax);
    flag(K::receiptShowItemDecimals, p.receiptShowItemDecimals);
    flag(K::receiptShowItemCount, p.receiptShowItemCount);
    text(K::receiptItemCountLabel, p.receiptItemCountLabel);
    return w;
}

} // namespace

QCoro::Task<> ShopProfileNotifier::saveProfile(ShopProfile p)
{
    // The holder may be dropped while the store writes.
    QPointer<ShopProfileNotifier> self(this);
    // This local copy of the shared store keeps it alive across the suspensions, even if the
    // holder and its m_prefs are destroyed meanwhile.
    const std::shared_ptr<Preferences> prefs = m_prefs;
    co_await prefs->ensureLoaded();
    std::vector<ProfileWrite> writes = startProfileWrites(*prefs, p);
    // Every write is waited for before a refusal is raised: none is left running unwatched.
    QString refused;
    // The writes are awaited in field order, so when several are refused the earliest field is
    // reported. For example, if both address and email are refused, shop_address is reported.
    for (ProfileWrite &w : writes) {
        const bool written = co_await std::move(w.done);
        // An empty refused means no refusal so far; the keys are never empty, so emptiness works
        // as the marker.
        if (!written && refused.isEmpty())
            refused = w.key;
    }
    if (!refused.isEmpty())
        throw PreferenceWriteError(refused);
    // If the holder was destroyed during the writes, they have still completed and are not undone;
    // only the publish is skipped.
    if (self)
        setState(std::move(p));
}
