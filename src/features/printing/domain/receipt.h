#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/database/records.h"
#include "features/printing/domain/printsettings.h"

struct ShopProfile;

// What a receipt is made from besides the bill and the shop profile: the receipt options, each
// item's category (for category-wise receipts), the footer and the money's symbol.
struct ReceiptSettings
{
    QHash<qint64, QString> categoryNameByItemId;
    QString currencySymbol;
    ReceiptFormatSettings format;
    QStringList footerLines;
    bool symbolOnTotalsOnly = false;
};

// How a receipt writes money: the symbol before every amount, or before the grand total only.
struct ReceiptMoney
{
    QString symbol;
    bool symbolOnTotalsOnly = false;
    // Whether the item lines' amounts keep ".00".
    bool itemDecimals = true;

    // An amount of an item line.
    QString item(double x) const;
    // An amount of the totals, always with decimals; the grand total always with the symbol.
    QString total(double x, bool grandTotal = false) const;
    // Two decimals; without `keepDecimals` a whole amount drops them.
    static QString amount(bool keepDecimals, double x);
};

// One bill line as the receipt shows it.
struct ReceiptItem
{
    QString name;
    qint64 quantity = 0;
    double price = 0;
    // The line's total less its discounted price.
    double tax = 0;
    double total = 0;
    // Set only when the receipt shows it (beside the prices).
    std::optional<QString> hsnCode;

    // The line's value in one of the optional columns.
    QString value(ReceiptColumn column, const ReceiptMoney &money) const;
};

// The lines of one category, sorted by its name; the whole bill when the receipt is not
// category-wise.
struct ReceiptItemGroup
{
    QString category;
    QList<ReceiptItem> items;
};

// A line of the totals above the grand total.
struct ReceiptAmount
{
    QString label;
    double amount = 0;
    // A discount, taken off the subtotal.
    bool deducted = false;
};

// A saved bill's receipt as the shop has it set up, before any printer's layout: which lines the
// header, the items, the totals and the footer hold. The ESC/POS writer and the strict page's
// painter each lay it out for their paper.
struct Receipt
{
    std::optional<QString> logoPath;
    QString shopName;
    QString address;     // empty: no line
    QString contactLine; // "Tel: " phone and "Tax: " tax id, those present; empty: no line
    qint64 billNumber = 0;
    QDateTime dateTime;
    QStringList customerLines; // "Name: " and "Phone: ", those the bill has
    ReceiptColumnSettings columns;
    bool categoryWise = false;
    QList<ReceiptItemGroup> groups;
    QList<ReceiptAmount> subtotals; // none when the receipt shows neither prices nor the tax line
    QString itemCountLabel;
    std::optional<int> itemCount; // the bill's units, when the receipt counts them
    double total = 0;
    QString paymentMode;
    QStringList footerLines; // the blank ones left out
    ReceiptMoney money;
};

Receipt buildReceipt(const Bill &bill, const QList<BillItem> &items, const ShopProfile &profile,
                     const ReceiptSettings &settings);

// The profile's two footer texts, trimmed, or the default thanks.
QStringList resolveReceiptFooterLines(const ShopProfile &profile);
