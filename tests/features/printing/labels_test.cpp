/*
 * Checks the label generators of LabelPrintService and the EAN rules of LabelCodes by reading the
 * generated PDFs back as page counts, sizes and text. label renders one item at price 49.50 in a
 * chosen symbology and size, and thrownBy awaits a task and returns its exception message, or an
 * empty string when it completes. The cases cover cleaning of EAN data, the digits an EAN symbol
 * carries, the refusal shared by single labels, thermal raster and A4 sheets, page sizes, sheet
 * grids and ordering, and encoder failures, including that a failed export shares nothing.
 */
#include <gtest/gtest.h>

#include "awaittask.h"
#include "core/platform/sharesheet.h"
#include "fakeshare.h"
#include "features/printing/domain/labelcodes.h"
#include "features/printing/domain/labelprintservice.h"
#include "pdfreadback.h"
#include "testenv.h"

namespace {
const QString rupeeSign = QStringLiteral("₹");

Item item(const QString &name, double price, std::optional<QString> code)
{
    Item i;
    i.name = name;
    i.price = price;
    i.code = std::move(code);
    return i;
}

PdfReadback label(const QString &name, std::optional<QString> code, LabelBarcodeType type,
                  LabelSize size = LabelSize::medium, int copies = 1)
{
    // The price is fixed at 49.5, so every single label shows ₹49.50.
    return PdfReadback(await(LabelPrintService::generateLabel(name, 49.5, std::move(code), size, type, rupeeSign, copies)));
}

std::string thrownBy(QCoro::Task<QByteArray> &&task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &e) {
        return e.what();
    }
    // An empty result means the task completed without throwing, which never equals the non-empty
    // refusals compared against below.
    return {};
}
} // namespace

TEST(Labels, SanitizedEanData)
{
    // With ean: the twelve digits of an EAN-13 code, or nothing.
    const struct
    {
        const char *in;
        bool ean;
        const char *out;
    } cases[] = {
        {"890123456789", true, "890123456789"},
        {"5901234123457", true, "590123412345"},
        {"5901234123450", true, ""}, // its last digit is not its check digit
        {"59012341234570", true, ""},
        {"12345", true, ""},
        {"ABC-12", true, ""},
        {"DRINK001", true, ""},
        {"4 006381 333931", true, ""},
        {"", true, ""},
        {" A b-1 ", false, " A b-1 "},
    };
    // A valid thirteen-digit code is cut to its first twelve digits. For 5901234123457, the digits
    // 5,0,2,4,2,4 weigh 1 and 9,1,3,1,3,5 weigh 3, giving 17 + 66 = 83, and 10 − 3 gives the check
    // digit 7 it already ends with. Spaces, letters, wrong lengths and a wrong last digit all give
    // an empty string, while without ean the input comes back untouched, spaces included.
    for (const auto &c : cases)
        EXPECT_EQ(LabelPrintService::sanitizeBarcodeData(QString::fromUtf8(c.in), c.ean), QString::fromUtf8(c.out))
            << c.in;
}

TEST(Labels, EanSymbolCarriesTwelveDigitsAndItsOwnCheckDigit)
{
    // The symbol's thirteen digits, then the code as stored on the code line.
    const struct
    {
        const char *code;
        const char *symbolText;
    } cases[] = {
        {"890123456789", "8901234567890"},
        {"5901234123457", "5901234123457"},
    };
    // For 890123456789, the weighted sum is 28 + 34 × 3 = 130, so the check digit is 0 and the
    // symbol reads 8901234567890.
    for (const auto &c : cases) {
        const PdfReadback pdf = label(QStringLiteral("Soap"), QString::fromUtf8(c.code), LabelBarcodeType::ean13);
        const QString text = pdf.text();
        const qsizetype symbolAt = text.indexOf(QString::fromUtf8(c.symbolText));
        ASSERT_GE(symbolAt, 0) << c.code << "\n" << text.toStdString();
        // Searching from past the symbol's thirteen digits requires the code line to follow the
        // symbol; when code and symbol text are the same, as for 5901234123457, this finds the
        // second occurrence.
        EXPECT_GT(text.indexOf(QString::fromUtf8(c.code), symbolAt + 13), symbolAt) << c.code;
    }
}

TEST(Labels, NoEanLabelForACodeThatIsNoEanCode)
{
    const QString digits = QStringLiteral("EAN-13 needs a code of 12 or 13 digits: ");
    const struct
    {
        std::optional<QString> code;
        QString refusal;
    } cases[] = {
        {QStringLiteral("DRINK001"), digits + "Cola 300ml (DRINK001)"},
        {QStringLiteral("4 006381 333931"), digits + "Cola 300ml (4 006381 333931)"},
        {QStringLiteral("12345"), digits + "Cola 300ml (12345)"},
        {QStringLiteral(""), digits + "Cola 300ml (no code)"},
        {std::nullopt, digits + "Cola 300ml (no code)"},
        {QStringLiteral("5901234123450"),
         QStringLiteral("EAN-13 needs a 13-digit code to end in its check digit: Cola 300ml (5901234123450)")},
    };
    const QString name = QStringLiteral("Cola 300ml");
    // Empty and absent codes share the no-code wording, and a thirteen-digit code with a wrong
    // last digit gets the check-digit sentence instead of the length one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        EXPECT_EQ(LabelCodes::eanRefusal(name, c.code), c.refusal);
        // The PDF label, the thermal raster and the sheet all refuse with it.
        EXPECT_EQ(thrownBy(LabelPrintService::generateLabel(name, 1, c.code, LabelSize::medium, LabelBarcodeType::ean13,
                                                            rupeeSign, 1)),
                  c.refusal.toStdString());
        EXPECT_EQ(thrownBy(LabelPrintService::thermalLabels(name, 1, c.code, LabelSize::medium, LabelBarcodeType::ean13,
                                                            rupeeSign, 1)),
                  c.refusal.toStdString());
        // Given this single entry, the sheet fails with the same sentence rather than producing a
        // page.
        EXPECT_EQ(thrownBy(LabelPrintService::generateA4StickerSheet(LabelBarcodeType::ean13, rupeeSign,
                                                                     {{item(name, 1, c.code), 1}}, LabelSize::small)),
                  c.refusal.toStdString());
    }
    // Both the twelve-digit form and the full thirteen digits ending in the right check digit are
    // accepted.
    for (const char *code : {"890123456789", "5901234123457"})
        EXPECT_EQ(LabelCodes::eanRefusal(name, QString::fromUtf8(code)), std::nullopt) << code;
}

TEST(Labels, OnePageAtTheLabelSizePerCopyWithNamePriceAndCodeLine)
{
    const PdfReadback three = label(QStringLiteral("Basmati Rice"), QStringLiteral("RICE-5"), LabelBarcodeType::code128,
                                    LabelSize::medium, 3);
    ASSERT_TRUE(three.error.isEmpty()) << three.error.toStdString();
    // There is one page per copy.
    ASSERT_EQ(three.pages, 3);
    for (const QSizeF &s : three.pageSizes)
        EXPECT_EQ(s, QSizeF(170, 113)); // 60 × 40 mm in whole points
    for (const QString &page : three.pageTexts) {
        EXPECT_TRUE(page.contains(QStringLiteral("Basmati Rice")));
        EXPECT_TRUE(page.contains(QStringLiteral("₹49.50")));
        EXPECT_EQ(page.count(QStringLiteral("RICE-5")), 2) << page.toStdString(); // symbol text and code line
    }
    EXPECT_TRUE(three.allFontsEmbedded);

    const struct
    {
        LabelSize size;
        QSizeF points;
    } sizes[] = {{LabelSize::small, {142, 71}}, {LabelSize::large, {227, 142}}};
    // 142 × 71 points is 50 × 25 mm and 227 × 142 is 80 × 50 mm, each rounded to whole points, and
    // a QR label without a code still renders at its size.
    for (const auto &s : sizes)
        EXPECT_EQ(label(QStringLiteral("Tea"), {}, LabelBarcodeType::qrCode, s.size).pageSizes,
                  QList<QSizeF>{s.points});

    // A QR code has no text of its own: the code shows once. Without a code the name is the value
    // and no code line is printed.
    EXPECT_EQ(label(QStringLiteral("Tea"), QStringLiteral("T-1"), LabelBarcodeType::qrCode).text().count(u"T-1"), 1);
    const QString noCode = label(QStringLiteral("Ghee"), QString(), LabelBarcodeType::code128).text();
    EXPECT_EQ(noCode.count(QStringLiteral("Ghee")), 2); // the name line and the symbol's own text
    const QString hindi = label(QStringLiteral("चाय पत्ती"), {}, LabelBarcodeType::qrCode).text();
    EXPECT_TRUE(hindi.contains(QStringLiteral("चाय"))) << hindi.toStdString();
}

TEST(Labels, SheetGridPagesOrderAndEmptySheet)
{
    const struct
    {
        LabelSize size;
        int count;
        QList<int> perPage;
    } cases[] = {
        {LabelSize::medium, 40, {18, 18, 4}},
        {LabelSize::small, 33, {33}},
        {LabelSize::large, 10, {10}},
        {LabelSize::large, 11, {10, 1}},
    };
    // A4 pages hold 18 medium, 33 small or 10 large labels, so 40 medium labels fill two pages and
    // leave 4, and 11 large labels spill one onto a second page. Each label shows its price once,
    // so counting ₹20.00 counts the labels on a page.
    for (const auto &c : cases) {
        const QList<LabelSheetEntry> entries{{item(QStringLiteral("Salt"), 20, QStringLiteral("S-1")), c.count}};
        const PdfReadback pdf(
            await(LabelPrintService::generateA4StickerSheet(LabelBarcodeType::code128, rupeeSign, entries, c.size)));
        ASSERT_EQ(pdf.pages, c.perPage.size());
        for (int p = 0; p < pdf.pages; ++p) {
            EXPECT_EQ(pdf.pageSizes.at(p), QSizeF(595, 842));
            EXPECT_EQ(pdf.pageTexts.at(p).count(QStringLiteral("₹20.00")), c.perPage.at(p)) << p;
        }
    }

    // Entries in list order, each item's labels together; a count of 0 adds nothing.
    const QList<LabelSheetEntry> entries{{item(QStringLiteral("Alpha"), 1, QStringLiteral("200000000001")), 2},
                                         {item(QStringLiteral("Skipped"), 1, QStringLiteral("S0")), 0},
                                         {item(QStringLiteral("Bravo"), 2, QStringLiteral("200000000002")), 3}};
    // The twelve-digit codes are valid EAN input; the zero-count entry's code S0 is not an EAN
    // code yet raises no refusal, because an entry with no labels is passed over.
    const QString text = PdfReadback(await(LabelPrintService::generateA4StickerSheet(LabelBarcodeType::ean13, rupeeSign,
                                                                                     entries, LabelSize::small)))
                             .text();
    EXPECT_FALSE(text.contains(QStringLiteral("Skipped")));
    EXPECT_EQ(text.count(QStringLiteral("Alpha")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Bravo")), 3);
    // Every Alpha comes before the first Bravo, so each item's labels stay together in list order.
    EXPECT_LT(text.lastIndexOf(QStringLiteral("Alpha")), text.indexOf(QStringLiteral("Bravo")));

    // An empty list and a list whose only count is 0 both give the same one-page A4 sheet holding
    // just the notice.
    for (const QList<LabelSheetEntry> &none :
         {QList<LabelSheetEntry>{}, QList<LabelSheetEntry>{{item(QStringLiteral("X"), 1, {}), 0}}}) {
        const PdfReadback empty(
            await(LabelPrintService::generateA4StickerSheet(LabelBarcodeType::qrCode, rupeeSign, none, LabelSize::medium)));
        ASSERT_EQ(empty.pages, 1);
        EXPECT_EQ(empty.pageSizes.first(), QSizeF(595, 842));
        EXPECT_EQ(empty.text().trimmed(), "No items selected for printing.");
    }
}

TEST(Labels, DataTheSymbolCannotCarryFailsWithTheEncodersSentenceAndSharesNothing)
{
    // Code 128 cannot encode Devanagari, so the encoder's own sentence surfaces as the exception
    // text.
    EXPECT_NE(thrownBy(LabelPrintService::generateLabel(QStringLiteral("Tea"), 1, QStringLiteral("चाय"),
                                                        LabelSize::small, LabelBarcodeType::code128, rupeeSign, 1))
                  .find("Invalid character"),
              std::string::npos);

    TestEnv env;
    FakeShare share(env.plugins());
    auto sheet = env.container().read(shareSheetProvider);
    // The second entry has no code, so its Devanagari name becomes the barcode value and fails,
    // and the whole export fails even though the first entry is valid.
    const QList<LabelSheetEntry> bad{{item(QStringLiteral("Tea"), 1, QStringLiteral("T")), 1},
                                     {item(QStringLiteral("चाय"), 1, {}), 1}};
    std::string error;
    try {
        await(LabelPrintService::exportA4PdfSheet(LabelBarcodeType::code128, rupeeSign, bad, LabelSize::small, *sheet));
    } catch (const std::exception &e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Invalid character"), std::string::npos) << error;
    // The failure happens before the share sheet is reached.
    EXPECT_TRUE(share.shares.empty());

    const QList<LabelSheetEntry> good{{item(QStringLiteral("Tea"), 1, QStringLiteral("T")), 4}};
    // A QR symbol prints no text of its own and the code T does not contain Tea, so the four
    // matches counted below are the four name lines.
    await(LabelPrintService::exportA4PdfSheet(LabelBarcodeType::qrCode, rupeeSign, good, LabelSize::small, *sheet));
    ASSERT_EQ(share.shares.size(), 1u);
    // One share with one file, under this fixed name.
    EXPECT_EQ(share.shares.front().fileNames(), QStringList{"Inventory_Labels_A4.pdf"});
    EXPECT_EQ(PdfReadback(share.shares.front().contents.first()).text().count(QStringLiteral("Tea")), 4);
}
