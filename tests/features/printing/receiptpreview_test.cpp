/*
 * Builds a ReceiptLayoutPreview from the same dependencies the printing settings use, over a
 * TestEnv whose holders have loaded. The preview's paper is read back as the texts of its labels
 * named previewText. Each test changes a holder (shop profile, paper width or print mode) and
 * pumps events so the preview rebuilds. It then checks the texts, their order, fonts, sizes or
 * positions.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/printingsettingssections.h"
#include "features/printing/presentation/receiptlayoutpreview.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The preview over the fake preference store, with the texts of its paper in order.
struct PreviewWorld : TestEnv
{
    PreviewWorld()
    {
        await(container().read(shopProfileProvider)->whenLoaded());
        await(container().read(paperWidthProvider)->whenLoaded());
        await(container().read(printModeProvider)->whenLoaded());
        // The currency holder finishes by storing the system's symbol: let it, so that nothing of
        // it is left running when the world goes.
        await(container().read(currencyProvider)->whenLoaded());
        pollUntil([this] { return plugins().preferences.contains(CurrencyKeys::systemFingerprint); });
        preview =
            std::make_unique<ReceiptLayoutPreview>(PrintingSettingsSections::receiptLayoutDeps(container()).preview);
        preview->show();
    }
    // Applies the change to the current profile through the holder, so it is both saved and
    // published, then pumps events for the preview to follow.
    void setProfile(const std::function<void(ShopProfile &)> &change)
    {
        auto holder = container().read(shopProfileProvider);
        ShopProfile p = holder->state();
        change(p);
        await(holder->saveProfile(p));
        processEvents();
    }
    QWidget *paper() const { return preview->findChild<QWidget *>(u"receiptPreviewPaper"_s); }
    QStringList texts() const
    {
        QStringList out;
        for (const QLabel *l : paper()->findChildren<QLabel *>(u"previewText"_s))
            out << l->text();
        return out;
    }
    const QLabel *text(const QString &t) const
    {
        for (const QLabel *l : paper()->findChildren<QLabel *>(u"previewText"_s))
            if (l->text() == t)
                return l;
        return nullptr;
    }
    QString chip(const char *name) const { return preview->findChild<QLabel *>(QString::fromLatin1(name))->text(); }

    std::unique_ptr<ReceiptLayoutPreview> preview;
};
} // namespace

TEST(ReceiptPreview, PaperWidthTextSizeAndChipsFollowTheHolders)
{
    PreviewWorld w;
    // With the shop name cleared, the preview shows the placeholder "Your Shop Name", which the
    // loop looks up.
    w.setProfile([](ShopProfile &p) { p.shopName.clear(); });
    const struct
    {
        int mm;
        int px;
        double shopName;
        double text;
    } cases[] = {{58, 200, 11, 9.5}, {59, 280, 12, 10.5}, {103, 280, 12, 10.5}, {104, 320, 12, 10.5}};
    for (const auto &c : cases) {
        await(w.container().read(paperWidthProvider)->setWidth(c.mm));
        processEvents();
        EXPECT_EQ(w.paper()->width(), c.px) << c.mm;
        EXPECT_EQ(w.chip("previewPaperChip"), QString::number(c.mm) + u" mm paper"_s);
        ASSERT_TRUE(w.text(u"Your Shop Name"_s));
        EXPECT_EQ(w.text(u"Your Shop Name"_s)->font().pointSizeF(), c.shopName) << c.mm;
        EXPECT_EQ(w.text(u"Coffee"_s)->font().pointSizeF(), c.text) << c.mm;
        EXPECT_EQ(w.text(u"Paid by Cash"_s)->font().pointSizeF(), 9);
    }
    await(w.container().read(printModeProvider)->setMode(PrintMode::raw));
    processEvents();
    EXPECT_EQ(w.chip("previewModeChip"), u"Raw print"_s);
    await(w.container().read(printModeProvider)->setMode(PrintMode::strict));
    processEvents();
    EXPECT_EQ(w.chip("previewModeChip"), u"Strict print"_s);
}

TEST(ReceiptPreview, ColumnsTotalsCountAndFooters)
{
    PreviewWorld w;
    w.setProfile([](ShopProfile &p) {
        p.shopName = u"Anand Stores"_s;
        p.address = u"MG Road"_s;
        p.receiptShowQtyColumn = false;
        p.receiptShowPriceColumn = false;
        p.receiptShowTaxColumn = false;
        p.receiptShowTaxLine = true;
        // An empty count label and blank footers fall back to defaults: "Items:" still shows, and
        // the last two texts are the stock footer lines.
        p.receiptItemCountLabel = QString();
        p.receiptFooterLine1 = u"   "_s;
        p.receiptFooterLine2 = QString();
        p.allowBillModification = false;
    });
    const QStringList t = w.texts();
    EXPECT_EQ(t.mid(0, 2), (QStringList{u"Anand Stores"_s, u"MG Road"_s}));
    EXPECT_FALSE(t.contains(u"Name: Sample Customer"_s));
    // Header: only item and total; an item block: its name, then only the line total.
    const qsizetype header = t.indexOf(u"Item"_s);
    ASSERT_GE(header, 0);
    EXPECT_EQ(t.at(header + 1), u"Total"_s);
    const CurrencyFormatter money = w.container().read(currencyFormatterProvider)->state();
    const qsizetype coffee = t.indexOf(u"Coffee"_s);
    // With the qty, price and tax columns hidden, the row after "Coffee" holds an empty label and
    // then the line total of 90, before the next item starts.
    EXPECT_EQ(t.mid(coffee + 1, 3), (QStringList{QString(), money.format(90), u"Sandwich"_s}));
    EXPECT_TRUE(t.contains(u"Subtotal:"_s));
    EXPECT_TRUE(t.contains(u"Tax:"_s));
    EXPECT_TRUE(t.contains(u"Items:"_s));
    EXPECT_EQ(t.mid(t.size() - 2), (QStringList{u"Thank you for visiting!"_s, u"Please come again"_s}));
    EXPECT_FALSE(t.contains(u"[Beverages]"_s));

    // The second profile turns the tax line and item count off and category grouping and bill
    // modification on. Only in this profile does the sample customer's name appear, and each
    // category header comes before its items.
    w.setProfile([](ShopProfile &p) {
        p.receiptShowTaxLine = false;
        p.receiptShowItemCount = false;
        p.printCategoryWise = true;
        p.allowBillModification = true;
    });
    const QStringList u = w.texts();
    EXPECT_FALSE(u.contains(u"Subtotal:"_s));
    EXPECT_FALSE(u.contains(u"Tax:"_s));
    EXPECT_FALSE(u.contains(u"Items:"_s));
    EXPECT_TRUE(u.contains(u"Name: Sample Customer"_s));
    EXPECT_LT(u.indexOf(u"[Beverages]"_s), u.indexOf(u"Coffee"_s));
    EXPECT_LT(u.indexOf(u"[Snacks]"_s), u.indexOf(u"Cookie"_s));
    EXPECT_TRUE(u.contains(money.format(220.5, true)));

    // Across the three profiles, Subtotal shows when either the tax line or the price column is
    // on, while Tax: shows only with the tax line.
    w.setProfile([](ShopProfile &p) {
        p.receiptShowPriceColumn = true;
        p.receiptShowTaxLine = false;
    });
    EXPECT_TRUE(w.texts().contains(u"Subtotal:"_s));
    EXPECT_FALSE(w.texts().contains(u"Tax:"_s));
}

TEST(ReceiptPreview, ValuesThatDoNotFitTheirCellsStandApartOnTheirOwnLine)
{
    PreviewWorld w;
    w.setProfile([](ShopProfile &p) {
        p.receiptShowQtyColumn = true;
        p.receiptShowPriceColumn = true;
        p.receiptShowTaxColumn = true;
    });
    const CurrencyFormatter money = w.container().read(currencyFormatterProvider)->state();
    // Covers the narrowest and the widest paper step from the first test.
    for (const int mm : {58, 104}) {
        SCOPED_TRACE(mm);
        await(w.container().read(paperWidthProvider)->setWidth(mm));
        processEvents();
        const QList<QLabel *> labels = w.paper()->findChildren<QLabel *>(u"previewText"_s);
        // Keeps the last label reading Coffee; its values follow it up to the Sandwich row,
        // skipping empty filler labels.
        qsizetype coffee = -1;
        for (qsizetype i = 0; i < labels.size(); ++i)
            if (labels[i]->text() == u"Coffee"_s)
                coffee = i;
        ASSERT_GE(coffee, 0);
        // The sample coffee's quantity 2, price 45, tax 0 and total 90, in the order the row lays
        // them out.
        const QStringList expected{u"2"_s, money.format(45), money.format(0), money.format(90)};
        QList<QLabel *> values;
        for (qsizetype i = coffee + 1; i < labels.size() && labels[i]->text() != u"Sandwich"_s; ++i)
            if (!labels[i]->text().isEmpty())
                values << labels[i];
        ASSERT_EQ(values.size(), expected.size());
        // Each whole, on the paper, and at least a space's width after the value before it on its line.
        const QRect paper = w.paper()->rect().adjusted(12, 12, -12, -12);
        // Gives the right edge of a label's contents in paper coordinates. The gap check takes the
        // text to end at this edge, so the text starts textWidth to its left.
        auto textRight = [&](QLabel *l) { return l->mapTo(w.paper(), QPoint(l->contentsRect().right() + 1, 0)); };
        auto textWidth = [](QLabel *l) { return l->fontMetrics().horizontalAdvance(l->text()); };
        for (qsizetype i = 0; i < values.size(); ++i) {
            QLabel *v = values[i];
            EXPECT_EQ(v->text(), expected[i]);
            EXPECT_GE(v->contentsRect().width(), textWidth(v)) << v->text().toStdString();
            EXPECT_TRUE(paper.contains(QRect(v->mapTo(w.paper(), QPoint(0, 0)), v->size()))) << v->text().toStdString();
            // Values on the same line are those whose right edges share a y. A value pushed to its
            // own line has a different y and is not compared.
            if (i > 0 && textRight(values[i - 1]).y() == textRight(v).y()) {
                EXPECT_GE(textRight(v).x() - textWidth(v) - textRight(values[i - 1]).x(),
                          v->fontMetrics().horizontalAdvance(u' '))
                    << v->text().toStdString();
            }
        }
    }
}
