/*
 * Renders bills through InvoicePdfService::buildBillPdf and reads the resulting PDF back with
 * PdfReadback to check page count, page size, the extracted text and font embedding. sampleBill
 * and billLine supply a fixed bill and its lines, and build awaits the service's task with the
 * rupee sign as the currency. The cases cover a bare shop profile, a filled profile with a bill
 * number and Devanagari and Tamil item names, a table long enough to spill onto a second page, and
 * an empty table.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "awaittask.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/invoicepdfservice.h"
#include "pdfreadback.h"

namespace {
const QString rupee = QStringLiteral("₹");

Bill sampleBill()
{
    Bill bill;
    bill.id = 7;
    bill.billDateTime = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
    // 12.5 matches the Tea line below (5 × 2.50) and is the printed total in every case here,
    // including the sixty-line bill whose lines sum to far more, so the TOTAL line comes from this
    // field and not from the items.
    bill.totalAmount = 12.5;
    bill.paymentMode = QStringLiteral("Cash");
    return bill;
}

BillItem billLine(int n, const QString &name, int qty, double price)
{
    BillItem item;
    item.id = n;
    item.billId = 7;
    item.itemName = name;
    item.quantity = qty;
    item.itemPrice = price;
    // The printed line total is this stored value, so 2 × 10 gives the ₹20.00 checked in the
    // second case.
    item.total = qty * price;
    return item;
}

PdfReadback build(const Bill &bill, const QList<BillItem> &items, const ShopProfile &profile)
{
    return PdfReadback(await(InvoicePdfService::buildBillPdf(bill, rupee, items, profile)));
}
} // namespace

TEST(InvoicePdf, BareShopAndBillWithoutNumber)
{
    const PdfReadback pdf = build(sampleBill(), {billLine(1, QStringLiteral("Tea"), 5, 2.5)}, ShopProfile{});
    ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
    ASSERT_EQ(pdf.pages, 1);
    // 595 × 842 points is A4.
    EXPECT_EQ(pdf.pageSizes.first(), QSizeF(595, 842));
    const QString text = pdf.text();
    for (const char *expected : {"Invoice", "Bill #7", "2025-03-05 14:07:09", "Payment: Cash", "Item", "Qty", "Price",
                                 "Total", "Tea", "₹2.50", "₹12.50", "Tax: ₹0.00", "Discount: ₹0.00", "TOTAL: ₹12.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // With an empty profile the phone and tax-id lines are left out entirely, their labels
    // included.
    for (const char *absent : {"Tel:", "GSTIN:"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_TRUE(pdf.allFontsEmbedded) << pdf.fonts.join(u' ').toStdString();
}

TEST(InvoicePdf, ShopDetailsBillNumberAndIndianNames)
{
    ShopProfile profile;
    profile.shopName = QStringLiteral("Anand Stores");
    profile.address = QStringLiteral("12 MG Road, Pune");
    profile.phone = QStringLiteral("9876543210");
    profile.taxId = QStringLiteral("27ABCDE1234F1Z5");
    Bill bill = sampleBill();
    bill.billNumber = 42;
    bill.taxAmount = 1.25;
    bill.discountAmount = 3;
    const PdfReadback pdf =
        build(bill, {billLine(1, QStringLiteral("चाय"), 2, 10), billLine(2, QStringLiteral("தேநீர்"), 1, 5)}, profile);
    const QString text = pdf.text();
    for (const char *expected : {"Anand Stores", "12 MG Road, Pune", "Tel: 9876543210", "GSTIN: 27ABCDE1234F1Z5",
                                 "Bill #42", "चाय", "₹20.00", "Tax: ₹1.25", "Discount: ₹3.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Once a shop name is set, it heads the page in place of the Invoice title, and billNumber 42
    // replaces the id 7 in the bill heading.
    EXPECT_FALSE(text.contains(QStringLiteral("Invoice")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bill #7")));
    EXPECT_TRUE(pdf.allFontsEmbedded);
}

TEST(InvoicePdf, LongTableFlowsWithItsHeaderAndEmptyTableKeepsTheHeader)
{
    QList<BillItem> items;
    for (int i = 1; i <= 60; ++i)
        items << billLine(i, QStringLiteral("Line item %1").arg(i, 2, 10, QLatin1Char('0')), i, 1.5);
    const PdfReadback pdf = build(sampleBill(), items, ShopProfile{});
    // Sixty rows overflow one A4 page but fit on two, and each page repeats the column titles.
    ASSERT_EQ(pdf.pages, 2);
    for (const QString &page : pdf.pageTexts)
        for (const char *title : {"Item", "Qty", "Price", "Total"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(title))) << title;
    // Every billLine once, in bill order, across both pages.
    const QString text = pdf.text();
    qsizetype at = 0;
    for (int i = 1; i <= 60; ++i) {
        const QString name = QStringLiteral("Line item %1").arg(i, 2, 10, QLatin1Char('0'));
        // Searching from the previous hit makes a missing or out-of-order name return -1, which is
        // below at, so ASSERT_GE fails.
        const qsizetype found = text.indexOf(name, at);
        ASSERT_GE(found, at) << name.toStdString();
        at = found;
    }
    // The totals print once, after the last row.
    EXPECT_FALSE(pdf.pageTexts.first().contains(QStringLiteral("TOTAL:")));
    EXPECT_TRUE(pdf.pageTexts.last().contains(QStringLiteral("TOTAL: ₹12.50")));

    // With no items, the table header still prints and the totals still come from the bill.
    const PdfReadback empty = build(sampleBill(), {}, ShopProfile{});
    ASSERT_EQ(empty.pages, 1);
    EXPECT_TRUE(empty.text().contains(QStringLiteral("Qty")));
    EXPECT_TRUE(empty.text().contains(QStringLiteral("TOTAL: ₹12.50")));
}
