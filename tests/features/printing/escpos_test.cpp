/*
 * Checks the raw receipt, kitchen ticket, test page and drawer-pulse byte streams and the layout
 * helpers behind them. A receipt is built by buildReceipt from a bill, its items, a shop profile
 * and settings, then turned into bytes by formatReceipt for a paper width; the helpers here supply
 * defaults that each case changes. Whole streams are rendered by readableBytes and compared with
 * stored text through goldenText, while the other tests look for exact fragments: column widths,
 * right-aligned value lines, replaced control characters and the code-page selection for text
 * beyond ASCII.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/state/shopprofile.h"
#include "features/printing/domain/escposformatter.h"
#include "goldenbytes.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime kBillTime(QDate(2025, 3, 5), QTime(21, 20));

// Item whose total is price times quantity; a test sets total afterwards when it must include tax,
// e.g. Biscuits 10 × 11 = 110 raised to 115.5.
BillItem line(const QString &name, double price, int qty, std::optional<qint64> itemId = std::nullopt)
{
    BillItem item;
    item.itemName = name;
    item.itemPrice = price;
    item.quantity = qty;
    item.total = price * qty;
    item.itemId = itemId;
    return item;
}

// Bill with a fixed id, bill number 42 and time, paid in cash; tax and discount default to zero.
Bill bill(double total, double tax = 0, double discount = 0)
{
    Bill b;
    b.id = 7;
    b.billNumber = 42;
    b.billDateTime = kBillTime;
    b.totalAmount = total;
    b.taxAmount = tax;
    b.discountAmount = discount;
    b.paymentMode = u"Cash"_s;
    return b;
}

ShopProfile shop()
{
    ShopProfile p;
    p.shopName = u"Anand Stores"_s;
    p.address = u"12 MG Road"_s;
    p.phone = u"9876543210"_s;
    p.taxId = u"29ABCDE1234F1Z5"_s;
    return p;
}

// What the raw receipt of a bill is made from: the receipt settings and the paper.
struct RawReceiptInput : ReceiptSettings, RawReceiptPaper
{
};

// One input serves both as the receipt settings for buildReceipt and as the paper for
// formatReceipt.
QByteArray formatBill(const Bill &bill, const QList<BillItem> &items, const ShopProfile &profile,
                      const RawReceiptInput &in)
{
    return formatReceipt(buildReceipt(bill, items, profile, in), in);
}

// Defaults to 80 mm paper, the rupee sign and two footer lines.
RawReceiptInput input(int mm = 80)
{
    RawReceiptInput in;
    in.currencySymbol = u"₹"_s;
    in.paperWidthMm = mm;
    in.footerLines = {u"Thank you for visiting!"_s, u"Please come again"_s};
    return in;
}

struct ReceiptCase
{
    QString name;
    // Changes the defaults in place; a case needing another paper width replaces the whole input
    // first, so its other settings must come after that.
    std::function<void(Bill &, QList<BillItem> &, ShopProfile &, RawReceiptInput &)> setup;
};

} // namespace

// Every stream is compared whole against its expected file in tests/features/printing/data.
TEST(RawReceipt, GoldenStreams)
{
    const std::vector<ReceiptCase> cases = {
        {u"receipt_80mm"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &, RawReceiptInput &) {
             b = bill(105, 5, 10);
             b.customerName = u"  Ravi  "_s;
             b.customerPhone = u"99999 11111"_s;
             items = {line(u"Masala Tea"_s, 15, 2), line(u"Veg Sandwich Large Toasted"_s, 40, 2)};
             items[1].hsnCode = u"1905"_s;
         }},
        {u"receipt_58mm"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &p, RawReceiptInput &in) {
             in = input(58);
             b = bill(30);
             p.shopName = u"The Very Long Named Corner Bakery and Sweets"_s;
             items = {line(u"Paneer Butter Masala Special"_s, 15, 2)};
         }},
        {u"receipt_104mm_all_columns"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &, RawReceiptInput &in) {
             in = input(104);
             in.format.columns.showTaxColumn = true;
             b = bill(115.5, 5.5);
             items = {line(u"Biscuits"_s, 10, 11)};
             // The line total carries the tax: 115.5 is 110 plus the bill's 5.5.
             items[0].total = 115.5;
         }},
        {u"receipt_category_wise_deleted_items"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &, RawReceiptInput &in) {
             in.format.printCategoryWise = true;
             // Item 99 has no category name, and Loose Sugar has no item id at all.
             in.categoryNameByItemId = {{1, u"snacks"_s}, {2, u"Drinks"_s}};
             b = bill(75);
             items = {line(u"Samosa"_s, 10, 2, 1), line(u"Gone Item"_s, 5, 1, 99), line(u"Lassi"_s, 30, 1, 2),
                      line(u"Loose Sugar"_s, 15, 1)};
         }},
        {u"receipt_totals_only_decimals_off"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &, RawReceiptInput &in) {
             in.symbolOnTotalsOnly = true;
             in.format.columns.showItemDecimals = false;
             b = bill(62.5, 2.5, 5);
             items = {line(u"Bread"_s, 12, 1), line(u"Jam"_s, 12.5, 2), line(u"Butter"_s, 25.5, 1)};
         }},
        {u"receipt_logo_no_cut_plain"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &p, RawReceiptInput &in) {
             in.autoCut = false;
             in.logoBytes = QByteArray("\x1D\x76\x30\x00\x01\x00\x01\x00\x80", 9);
             in.format.columns.showPrice = false;
             in.format.columns.showTaxLine = false;
             in.format.showItemCount = false;
             in.footerLines = {u"   "_s, u" Visit again "_s};
             p = ShopProfile();
             p.address.clear();
             b = bill(20);
             b.billNumber.reset();
             items = {line(u"Tea"_s, 10, 2)};
             items[0].hsnCode = u"0902"_s;
         }},
        {u"receipt_wide_amounts"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &, RawReceiptInput &in) {
             in = input(58);
             in.currencySymbol = u"Rs."_s;
             b = bill(1234567.5);
             items = {line(u"Gold Chain"_s, 1234567.5, 1)};
         }},
        {u"receipt_58mm_tax_column"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &, RawReceiptInput &in) {
             in = input(58);
             in.format.columns.showTaxColumn = true;
             b = bill(141.75, 6.75);
             items = {line(u"Masala Dosa"_s, 60, 2), line(u"Medu Vada"_s, 15, 1)};
             // The line totals carry the tax: 126 is 120 plus 6 and 15.75 is 15 plus 0.75,
             // together the bill's 6.75.
             items[0].total = 126;
             items[1].total = 15.75;
         }},
        {u"receipt_beyond_ascii"_s,
         [](Bill &b, QList<BillItem> &items, ShopProfile &p, RawReceiptInput &in) {
             in.currencySymbol = u"€"_s;
             p.shopName = u"Café Crème"_s;
             b = bill(20);
             // The name mixes control characters with characters outside ASCII.
             items = {line(u"Tea\x1Bp\x01\x19\u00FA€ चाय"_s, 10, 2)};
         }},
    };
    for (const ReceiptCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case starts from these defaults, so its setup changes only what it needs.
        Bill b = bill(0);
        QList<BillItem> items;
        ShopProfile p = shop();
        RawReceiptInput in = input();
        c.setup(b, items, p, in);
        const QString actual = readableBytes(formatBill(b, items, p, in));
        EXPECT_EQ(actual.toStdString(), goldenText(c.name, actual).toStdString());
    }
}

TEST(RawReceipt, ItemLineAtFortyEightColumnsMatchesTheDocumentedExample)
{
    RawReceiptInput in = input();
    in.currencySymbol = u"Rs"_s;
    const QByteArray bytes = formatBill(bill(30), {line(u"Tenletters"_s, 15, 2)}, shop(), in);
    // At 48 characters the columns are 20, 5, 10 and 13 wide: the name padded to 20, quantity 2
    // right-aligned in 5, Rs15.00 in 10 and Rs30.00 in 13.
    const QByteArray expected = "Tenletters" + QByteArray(10, ' ') + "    2" + "   Rs15.00" + "      Rs30.00\n";
    EXPECT_TRUE(bytes.contains(expected));
}

TEST(RawReceipt, PlainAsciiSelectsNoCodePageAndTextCannotCarryCommands)
{
    RawReceiptInput in = input();
    const QByteArray plain = formatBill(bill(20), {line(u"Tea"_s, 10, 2)}, shop(), in);
    // Text that is all ASCII goes from the init bytes straight to the next command, with no
    // \x1B\x74 selection.
    EXPECT_TRUE(plain.startsWith("\x1B\x40\x1B\x61\x01"));
    EXPECT_FALSE(plain.contains("\x1B\x74"));

    const QByteArray mended = formatBill(bill(20), {line(u"Tea\x1Bp\x00\x19"_s, 10, 2)}, shop(), in);
    EXPECT_FALSE(mended.contains("\x1B\x70"));
    // Each control character in an item name prints as ?, so \x1B, \x00 and \x19 cannot rebuild
    // the start of cashDrawerKickBytes.
    EXPECT_TRUE(mended.contains("Tea?p??"));

    const QByteArray accented = formatBill(bill(20), {line(u"Café"_s, 10, 2)}, shop(), in);
    // One accented character adds \x1B\x74\x10 right after the init, and the character prints as a
    // single byte.
    EXPECT_TRUE(accented.startsWith("\x1B\x40\x1B\x74\x10\x1B\x61\x01"));
    EXPECT_TRUE(accented.contains("Caf\xE9"));
}

TEST(RawReceipt, AmountsAreNeverCut)
{
    struct Case
    {
        int mm;
        QString symbol;
        double price;
        QByteArray mustContain;
    };
    const std::vector<Case> cases = {
        // The total takes room from the price column's spaces; the name gives way.
        {58, u"Rs."_s, 99999.5, "Rs.99999.50 Rs.99999.50"},
        // Too wide even then: the item line drops its symbol, the totals keep theirs.
        {58, u"Rs."_s, 123456789.25, "     1 123456789.25 123456789.25\n"},
        {80, u"$"_s, 123456789012.5, "123456789012.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        RawReceiptInput in = input(c.mm);
        in.currencySymbol = c.symbol;
        const QByteArray bytes = formatBill(bill(c.price), {line(u"Gold"_s, c.price, 1)}, shop(), in);
        EXPECT_TRUE(bytes.contains(c.mustContain)) << bytes.toStdString();
        // The grand total keeps its symbol and two decimals in every case.
        const QByteArray grand = c.symbol.toLatin1() + QByteArray::number(c.price, 'f', 2);
        EXPECT_TRUE(bytes.contains(grand)) << bytes.toStdString();
        for (const QByteArray &l : bytes.split('\n'))
            EXPECT_LE(l.size(), rawCharsPerLine(c.mm) + 16) << l.toStdString();
    }
}

TEST(RawReceipt, ValuesThatWouldRunTogetherOrBeCutGoRightAlignedOnLinesOfTheirOwn)
{
    // A line of the paper's width ending in the text.
    const auto right = [](int chars, const QByteArray &text) {
        QByteArray line(chars - text.size(), ' ');
        line += text;
        line += '\n';
        return line;
    };
    struct Case
    {
        const char *what;
        int mm;
        bool taxColumn;
        bool symbolOnTotalsOnly;
        double price;
        double total;
        QByteArray lines; // the name's line and the values' lines
    };
    // In the first case the tax column sits between price and total, so the amounts would touch;
    // in the third, with no symbol, quantity 1 and price 1500.00 would read as one figure. The
    // values then go on a right-aligned line of their own under the name, and a value that still
    // does not fit takes one more line.
    const std::vector<Case> cases = {
        {"two amounts would touch on 58 mm", 58, true, false, 15, 15.75,
         "Dish\n" + right(32, " 1 Rs15.00 Rs0.75 Rs15.75")},
        {"two amounts would touch on 80 mm", 80, true, false, 10, 20.5,
         "Dish\n" + right(48, " 1 Rs10.00 Rs10.50 Rs20.50")},
        {"quantity and price would read as one figure", 58, false, true, 1500, 1500,
         "Dish\n" + right(32, " 1 1500.00 1500.00")},
        {"too wide even without the symbol", 58, false, false, 123456789012.5, 123456789012.5,
         "Dish\n" + right(32, " 1 Rs123456789012.50") + right(32, " Rs123456789012.50")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RawReceiptInput in = input(c.mm);
        in.format.columns.showTaxColumn = c.taxColumn;
        in.symbolOnTotalsOnly = c.symbolOnTotalsOnly;
        BillItem item = line(u"Dish"_s, c.price, 1);
        item.total = c.total;
        const QByteArray bytes = formatBill(bill(c.total), {item}, shop(), in);
        EXPECT_TRUE(bytes.contains(c.lines)) << bytes.toStdString();
    }
}

TEST(RawReceipt, ColumnWidthsAndHelpers)
{
    ReceiptColumnSettings cols;
    // Each list sums to the line length: 20 + 5 + 10 + 13 = 48 and 13 + 3 + 7 + 9 = 32; the tax
    // column takes room from the others, and without price its share goes to name, quantity and
    // total.
    EXPECT_EQ(rawColumnWidths(48, cols), (QList<int>{20, 5, 10, 13}));
    EXPECT_EQ(rawColumnWidths(32, cols), (QList<int>{13, 3, 7, 9}));
    EXPECT_EQ(rawColumnWidths(64, cols), (QList<int>{27, 7, 13, 17}));
    cols.showTaxColumn = true;
    EXPECT_EQ(rawColumnWidths(48, cols), (QList<int>{17, 4, 9, 7, 11}));
    cols.showTaxColumn = false;
    cols.showPrice = false;
    EXPECT_EQ(rawColumnWidths(48, cols), (QList<int>{26, 6, 16}));

    // A single word longer than the width is cut at 32 characters and its remainder is dropped.
    EXPECT_EQ(EscPos::wordWrap(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"_s, 32),
              QStringList{u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"_s});
    // Words stay whole: the line breaks at the last space that fits within 32.
    EXPECT_EQ(EscPos::wordWrap(u"Sri Lakshmi Venkateswara General Stores"_s, 32),
              (QStringList{u"Sri Lakshmi Venkateswara General"_s, u"Stores"_s}));
    // With the flag false a whole amount loses its decimals, while a fraction keeps two places.
    EXPECT_EQ(ReceiptMoney::amount(false, 12.0), u"12"_s);
    EXPECT_EQ(ReceiptMoney::amount(false, 12.5), u"12.50"_s);
    EXPECT_EQ(EscPos::formatDate(kBillTime) + u' ' + EscPos::formatTime(kBillTime), u"05/03/2025 21:20"_s);
}

TEST(RawReceipt, BillNumberAndDateSplitWhenTheyDoNotFit)
{
    RawReceiptInput in = input(58);
    Bill b = bill(10);
    b.billNumber = 12345678901234;
    const QByteArray bytes = formatBill(b, {line(u"Tea"_s, 10, 1)}, shop(), in);
    // On 58 mm paper a 14-digit bill number does not fit beside the date and time, so it moves to
    // its own line.
    EXPECT_TRUE(bytes.contains("05/03/2025 21:20\nBill #: 12345678901234\n"));
}

TEST(KitchenTicket, GoldenStreams)
{
    const QDateTime now(QDate(2025, 3, 5), QTime(9, 5));
    struct Case
    {
        QString name;
        bool autoCut;
        int mm;
        std::optional<QString> table;
    };
    // The cases cover a table name, no table and an empty table name, with and without the cut.
    const std::vector<Case> cases = {
        {u"kot_80mm_table"_s, true, 80, u"T4"_s},
        {u"kot_58mm_no_cut"_s, false, 58, std::nullopt},
        {u"kot_104mm_empty_table"_s, true, 104, u""_s},
    };
    const QList<TicketLine> lines = {{u"Paneer Tikka Masala With Extra Gravy"_s, 2}, {u"Roti"_s, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString actual = readableBytes(formatKot(c.autoCut, lines, c.mm, shop(), c.table, now));
        EXPECT_EQ(actual.toStdString(), goldenText(c.name, actual).toStdString());
    }
}

TEST(TestPageAndDrawer, Bytes)
{
    const QDateTime now(QDate(2025, 3, 5), QTime(9, 5));
    // Expected stream for 80 mm with the cut: 48 columns and a dash rule of that width.
    const QByteArray expected = QByteArray::fromHex("1B40 1B7410 1B6101 1D2111 1B4501") + "RAW MODE \xB7 80mm\n" +
                                QByteArray::fromHex("1B4500 1D2100 1B6401 1B6100") +
                                "Printer connected successfully!\nColumns: 48\nDate: 05/03/2025\nTime: 09:05\n" +
                                QByteArray(48, '-') + "\n" + QByteArray::fromHex("1B6405 1D5601");
    EXPECT_EQ(getTestPrintBytes(true, 80, now), expected);
    // 104 mm paper gives 64 columns, and without the cut the stream ends on the dash rule.
    EXPECT_TRUE(getTestPrintBytes(false, 104, now).endsWith(QByteArray(QByteArray(64, '-') + "\n")));
    EXPECT_TRUE(getTestPrintBytes(false, 104, now).contains("Columns: 64\n"));
    EXPECT_EQ(EscPos::cashDrawerKickBytes(), QByteArray("\x1B\x70\x00\x19\xFA", 5));
}
