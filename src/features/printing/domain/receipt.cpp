/*
 * Turns a saved bill, its lines and the shop profile into a Receipt value for the printers to lay
 * out: header texts, customer lines, item groups, subtotal lines, item count, footer and money
 * formatting. Each bill line becomes a ReceiptItem whose tax is derived from the line's stored
 * total, price, quantity and discount. Lines go either into one group or into groups by category
 * name. ReceiptMoney decides when amounts carry decimals and the currency symbol.
 */
#include "features/printing/domain/receipt.h"

#include <algorithm>

#include "core/database/billdisplay.h"
#include "core/state/shopprofile.h"

using namespace Qt::Literals::StringLiterals;

QString ReceiptMoney::amount(bool keepDecimals, double x)
{
    // Always formats with two decimals, then drops a trailing .00 only when decimals are not kept:
    // 12 becomes 12 while 12.5 stays 12.50 either way.
    QString s = QString::number(x, 'f', 2);
    if (!keepDecimals && s.endsWith(u".00"_s))
        s.chop(3);
    return s;
}

QString ReceiptMoney::item(double x) const
{
    const QString text = amount(itemDecimals, x);
    return symbolOnTotalsOnly ? text : symbol + text;
}

QString ReceiptMoney::total(double x, bool grandTotal) const
{
    const QString text = amount(true, x);
    // With symbolOnTotalsOnly set, item amounts carry no symbol and totals carry it only on the
    // grand total; totals always keep two decimals.
    return symbolOnTotalsOnly && !grandTotal ? text : symbol + text;
}

QString ReceiptItem::value(ReceiptColumn column, const ReceiptMoney &money) const
{
    switch (column) {
    case ReceiptColumn::quantity:
        return QString::number(quantity);
    case ReceiptColumn::price:
        return money.item(price);
    case ReceiptColumn::tax:
        return money.item(tax);
    }
    return {};
}

namespace {

QString contactLine(const ShopProfile &profile)
{
    QStringList parts;
    if (!profile.phone.isEmpty())
        parts << u"Tel: "_s + profile.phone;
    if (!profile.taxId.isEmpty())
        parts << u"Tax: "_s + profile.taxId;
    return parts.join(u" | "_s);
}

ReceiptItem receiptItem(const BillItem &line, bool showsHsn)
{
    // A positive per-unit discount amount takes precedence; otherwise the percent applies to the
    // gross.
    const double gross = line.itemPrice * line.quantity;
    const double discount =
        line.discountAmount > 0 ? line.discountAmount * line.quantity : line.discountPercent / 100.0 * gross;
    // Tax is whatever the stored total adds on top of the discounted gross. For example, price
    // 100, quantity 2, 10 % and total 189 give gross 200, discount 20 and tax 9.
    ReceiptItem item{line.itemName, line.quantity, line.itemPrice, line.total - (gross - discount), line.total, {}};
    // The HSN code is kept only when the caller asks for it and the code is not blank;
    // buildReceipt passes the price column's flag.
    if (showsHsn && line.hsnCode && !line.hsnCode->trimmed().isEmpty())
        item.hsnCode = line.hsnCode;
    return item;
}

// Lines of an item no longer in the catalogue, or without a category, go under "Other".
QList<ReceiptItemGroup> groupByCategory(const QList<BillItem> &items,
                                        const QHash<qint64, QString> &categoryNameByItemId, bool showsHsn)
{
    QList<ReceiptItemGroup> groups;
    for (const BillItem &line : items) {
        QString category = u"Other"_s;
        if (line.itemId) {
            if (auto it = categoryNameByItemId.find(*line.itemId); it != categoryNameByItemId.end())
                category = it.value();
        }
        // The linear search makes each category a single group, and lines keep their bill order
        // within it.
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const ReceiptItemGroup &g) { return g.category == category; });
        if (found == groups.end())
            groups.append(ReceiptItemGroup{category, {receiptItem(line, showsHsn)}});
        else
            found->items.append(receiptItem(line, showsHsn));
    }
    // QString compares UTF-16 code units, so upper case sorts before lower case.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ReceiptItemGroup &a, const ReceiptItemGroup &b) { return a.category < b.category; });
    return groups;
}

int totalUnits(const QList<BillItem> &items)
{
    int units = 0;
    // Each quantity is cast to int before it is added, so 1.5 and 2.5 count as 3.
    for (const BillItem &item : items)
        units += int(item.quantity);
    return units;
}

} // namespace

Receipt buildReceipt(const Bill &bill, const QList<BillItem> &items, const ShopProfile &profile,
                     const ReceiptSettings &settings)
{
    const ReceiptColumnSettings &c = settings.format.columns;
    Receipt r;
    r.logoPath = profile.logoPath;
    // An empty shop name is replaced by a fixed default name.
    r.shopName = profile.shopName.isEmpty() ? u"POS Zembira Store"_s : profile.shopName;
    r.address = profile.address;
    r.contactLine = contactLine(profile);
    r.billNumber = displayBillNumber(bill);
    r.dateTime = bill.billDateTime;
    // The customer name is trimmed, while the phone is copied as it is whenever it is non-empty.
    if (bill.customerName && !bill.customerName->trimmed().isEmpty())
        r.customerLines << u"Name: "_s + bill.customerName->trimmed();
    if (bill.customerPhone && !bill.customerPhone->isEmpty())
        r.customerLines << u"Phone: "_s + *bill.customerPhone;

    r.columns = c;
    r.categoryWise = settings.format.printCategoryWise;
    // Without category grouping, all lines go into one group whose category name is empty.
    if (r.categoryWise) {
        r.groups = groupByCategory(items, settings.categoryNameByItemId, c.showPrice);
    } else {
        ReceiptItemGroup all;
        for (const BillItem &line : items)
            all.items.append(receiptItem(line, c.showPrice));
        r.groups = {all};
    }

    if (c.showPrice || c.showTaxLine) {
        // The subtotal is recovered from the bill's totals: total 1050, tax 50 and discount 100
        // give 1100. The whole block is left out when neither the price column nor the tax line is
        // shown.
        r.subtotals.append({u"Subtotal:"_s, bill.totalAmount - bill.taxAmount + bill.discountAmount});
        if (bill.discountAmount > 0)
            r.subtotals.append({u"Discount:"_s, bill.discountAmount, true});
        if (c.showTaxLine && bill.taxAmount > 0)
            r.subtotals.append({u"Tax:"_s, bill.taxAmount});
    }
    // The label is copied even when the count is hidden; itemCount then keeps its default.
    r.itemCountLabel = settings.format.itemCountLabel;
    if (settings.format.showItemCount)
        r.itemCount = totalUnits(items);
    r.total = bill.totalAmount;
    r.paymentMode = bill.paymentMode;
    // Blank footer lines are dropped, and the lines that are kept are not trimmed.
    for (const QString &footer : settings.footerLines)
        if (!footer.trimmed().isEmpty())
            r.footerLines << footer;
    r.money = {settings.currencySymbol, settings.symbolOnTotalsOnly, c.showItemDecimals};
    return r;
}

QStringList resolveReceiptFooterLines(const ShopProfile &profile)
{
    const QString first = profile.receiptFooterLine1.trimmed();
    const QString second = profile.receiptFooterLine2.trimmed();
    // Always two lines, each trimmed, or replaced by its default text when blank.
    return {first.isEmpty() ? u"Thank you for visiting!"_s : first, second.isEmpty() ? u"Please come again"_s : second};
}
