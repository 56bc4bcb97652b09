/*
 * Drives CatalogueService::saveProduct through CatalogueWorld, a TestShop with two categories
 * whose save builds the service from the container's image API, image storage and a repository on
 * the shop database, then awaits the result. The tests check each refusal's message and field and
 * that no row is written. They also check how an accepted form is normalised into the stored Item,
 * and how edits keep or recompute sort order, stock and picture. Other tests show that failed
 * database writes leave no new picture files behind. Most cases build a fresh world, so that rows
 * from one case never reach another.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <functional>

#include "features/inventory/data/cataloguerepository.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/domain/catalogueservice.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A shop with no catalogue and exactly two categories, Drinks then Snacks, whose ids are kept for
// forms and moves.
struct CatalogueWorld : TestShop
{
    CatalogueWorld() : TestShop({.catalogue = Catalogue::none})
    {
        drinks = addCategory(u"Drinks"_s);
        snacks = addCategory(u"Snacks"_s);
    }

    // A form that saves as it stands: a Drinks product priced 20, stock 5, with zero tax and
    // discounts. Each case changes only the fields it tests.
    ProductForm form(const QString &name = u"Lemon soda"_s)
    {
        ProductForm f;
        f.name = name;
        f.categoryId = drinks;
        f.categoryName = u"Drinks"_s;
        f.price = u"20"_s;
        f.stock = u"5"_s;
        f.taxPercent = u"0.0"_s;
        f.discountPercent = u"0.0"_s;
        f.discountAmount = u"0.0"_s;
        return f;
    }

    // Builds a new CatalogueService for each call from the container's image providers. Passing
    // edited makes the save an edit of that row; leaving it empty creates a product.
    ProductSaveResult save(const ProductForm &f, const std::optional<Item> &edited = {})
    {
        auto images = container().read(itemImageRemoteApiProvider);
        auto storage = container().read(itemImageStorageProvider);
        CatalogueRepository catalogue(db);
        CatalogueService service(catalogue, *images, *storage);
        return await(service.saveProduct(f, edited));
    }

    qint64 drinks = 0;
    qint64 snacks = 0;
};
} // namespace

TEST(CatalogueService, RefusesOrNormalisesTheFormAsACaseTable)
{
    struct Case
    {
        const char *what;
        std::function<void(ProductForm &)> fill;
        QString refusal; // empty when the product is saved
        ProductField field = ProductField::none;
        std::function<void(const Item &)> check = {};
    };
    // The HSN case uses "?" as its refusal, so only a non-empty message and the hsnCode field are
    // checked, not its wording.
    const std::vector<Case> cases{
        {"blank name", [](ProductForm &f) { f.name = u"  "_s; }, u"Product name and category are required."_s,
         ProductField::name},
        {"no category", [](ProductForm &f) { f.categoryId.reset(); }, u"Product name and category are required."_s,
         ProductField::category},
        {"price that is no number", [](ProductForm &f) { f.price = u"12,50"_s; }, u"Enter a valid price"_s,
         ProductField::price},
        {"negative stock", [](ProductForm &f) { f.stock = u" -3"_s; }, u"Stock quantity cannot be negative."_s,
         ProductField::stock},
        {"HSN of three digits", [](ProductForm &f) { f.hsnCode = u"123"_s; }, u"?"_s, ProductField::hsnCode},
        {"everything kept, name trimmed, code as typed, tax held to 100",
         [](ProductForm &f) {
             f.name = u" Lemon soda "_s;
             f.code = u" A1 "_s;
             f.price = u" 12.5 "_s;
             // Tax above 100 is accepted and stored as 100 (see the check below), unlike a
             // discount percent above 100, which the next test refuses.
             f.taxPercent = u"150"_s;
             f.discountPercent = u"100"_s;
             f.discountAmount = u"12.5"_s;
             f.hsnCode = u" 0401 "_s;
             f.priceIncludesTax = true;
         },
         {},
         ProductField::none,
         [](const Item &i) {
             EXPECT_EQ(i.name, u"Lemon soda"_s);
             // The code keeps its surrounding spaces, while the name and HSN code are trimmed.
             EXPECT_EQ(i.code, u" A1 "_s);
             EXPECT_EQ(i.price, 12.5);
             EXPECT_EQ(i.stockQty, 5);
             EXPECT_EQ(i.taxPercent, 100.0);
             EXPECT_EQ(i.discountPercent, 100.0);
             EXPECT_EQ(i.discountAmount, 12.5);
             EXPECT_EQ(i.hsnCode, u"0401"_s);
             EXPECT_TRUE(i.priceIncludesTax);
         }},
        {"empty texts fall back",
         [](ProductForm &f) {
             f.price.clear();
             f.stock.clear();
             f.taxPercent.clear();
             f.discountPercent = u" "_s;
             f.discountAmount.clear();
             f.hsnCode = u"  "_s;
         },
         {},
         ProductField::none,
         [](const Item &i) {
             EXPECT_EQ(i.price, 0.0);
             EXPECT_EQ(i.stockQty, 0);
             EXPECT_EQ(i.taxPercent, 0.0);
             EXPECT_EQ(i.discountPercent, 0.0);
             EXPECT_EQ(i.discountAmount, 0.0);
             EXPECT_FALSE(i.hsnCode.has_value());
             // An empty code is replaced by "ITEM-" followed by 13 digits.
             EXPECT_TRUE(QRegularExpression(u"^ITEM-\\d{13}$"_s).match(i.code.value_or(QString())).hasMatch());
         }},
        {"the highest price and a name of 100 characters",
         [](ProductForm &f) {
             f.name = QString(100, u'n');
             // Both values sit exactly at the accepted limits: 100 characters and 99,999,999.99.
             f.price = u"99999999.99"_s;
         },
         {},
         ProductField::none,
         [](const Item &i) {
             EXPECT_EQ(i.name.size(), 100);
             EXPECT_DOUBLE_EQ(i.price, 99999999.99);
         }},
        {"unlimited new product ignores the stock field",
         [](ProductForm &f) {
             f.unlimitedStock = true;
             // A negative stock would be refused if checked; with unlimited stock the field is
             // ignored and 0 is stored.
             f.stock = u"-3"_s;
         },
         {},
         ProductField::none,
         [](const Item &i) {
             EXPECT_TRUE(i.unlimitedStock);
             EXPECT_EQ(i.stockQty, 0);
         }},
    };
    for (const Case &c : cases) {
        // A fresh world per case, so the single-row check below sees only this case's product.
        CatalogueWorld w;
        ProductForm f = w.form();
        c.fill(f);
        const ProductSaveResult result = w.save(f);
        const QList<Item> rows = w.items();
        if (!c.refusal.isEmpty()) {
            EXPECT_FALSE(result.itemId.has_value()) << c.what;
            // "?" marks a case whose exact wording is not fixed.
            if (c.refusal != u"?"_s) {
                EXPECT_EQ(result.message, c.refusal) << c.what;
            }
            EXPECT_FALSE(result.message.isEmpty()) << c.what;
            EXPECT_EQ(result.field, c.field) << c.what;
            EXPECT_TRUE(rows.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(result.message.isEmpty()) << c.what << ": " << result.message.toStdString();
            ASSERT_EQ(rows.size(), 1) << c.what;
            EXPECT_EQ(result.itemId, rows.first().id) << c.what;
            c.check(rows.first());
        }
    }
}

// Numbers no shop can mean are refused with their field's sentence instead of being rewritten, and
// nothing is stored. The form otherwise holds a valid product priced 20.
TEST(CatalogueService, RefusesImpossibleNumbersNamingTheField)
{
    struct Case
    {
        // Pointer to the form's text member that the case overwrites, so a single table covers
        // every field.
        QString ProductForm::*text;
        QString typed;
        ProductField field;
        QString message;
    };
    const QString tooLong = u"Name: at most 100 characters"_s;
    const QString badPrice = u"Enter a valid price"_s;
    const QString priceTop = u"Price: at most 99,999,999.99"_s;
    const QString priceNegative = u"Price: cannot be negative"_s;
    const QString stockWhole = u"Stock: enter a whole number"_s;
    const QString stockTop = u"Stock: at most 999,999,999"_s;
    const QString badTax = u"Tax: enter a number of 0 or more"_s;
    const QString badPercent = u"Discount: enter a number from 0 to 100"_s;
    const QString badAmount = u"Discount amount: enter a number from 0 to the price"_s;
    // 1e308 is finite and parses, so it is refused as above the top price. 1e400 overflows and is
    // refused like nan. Stock 1e9 is refused as not a whole number before its size is checked.
    // Discount amounts are bounded by this form's price of 20, so 20.01 fails.
    const std::vector<Case> cases{
        {&ProductForm::name, QString(101, u'n'), ProductField::name, tooLong},
        {&ProductForm::name, QString(10000, u'n'), ProductField::name, tooLong},
        {&ProductForm::price, u"-5"_s, ProductField::price, priceNegative},
        {&ProductForm::price, u"-0.01"_s, ProductField::price, priceNegative},
        {&ProductForm::price, u"12345678901234567890"_s, ProductField::price, priceTop},
        {&ProductForm::price, u"100000000"_s, ProductField::price, priceTop},
        {&ProductForm::price, u"1e308"_s, ProductField::price, priceTop},
        {&ProductForm::price, u"1e400"_s, ProductField::price, badPrice},
        {&ProductForm::price, u"nan"_s, ProductField::price, badPrice},
        {&ProductForm::price, u"-inf"_s, ProductField::price, badPrice},
        {&ProductForm::stock, u"1e9"_s, ProductField::stock, stockWhole},
        {&ProductForm::stock, u"2.5"_s, ProductField::stock, stockWhole},
        {&ProductForm::stock, u"lots"_s, ProductField::stock, stockWhole},
        {&ProductForm::stock, u"1000000000"_s, ProductField::stock, stockTop},
        {&ProductForm::stock, u"9223372036854775808"_s, ProductField::stock, stockTop},
        {&ProductForm::taxPercent, u"nan"_s, ProductField::taxPercent, badTax},
        {&ProductForm::taxPercent, u"inf"_s, ProductField::taxPercent, badTax},
        {&ProductForm::taxPercent, u"abc"_s, ProductField::taxPercent, badTax},
        {&ProductForm::taxPercent, u"-5"_s, ProductField::taxPercent, badTax},
        {&ProductForm::discountPercent, u"nan"_s, ProductField::discountPercent, badPercent},
        {&ProductForm::discountPercent, u"150"_s, ProductField::discountPercent, badPercent},
        {&ProductForm::discountPercent, u"100.01"_s, ProductField::discountPercent, badPercent},
        {&ProductForm::discountPercent, u"-10"_s, ProductField::discountPercent, badPercent},
        {&ProductForm::discountAmount, u"nan"_s, ProductField::discountAmount, badAmount},
        {&ProductForm::discountAmount, u"70"_s, ProductField::discountAmount, badAmount},
        {&ProductForm::discountAmount, u"20.01"_s, ProductField::discountAmount, badAmount},
        {&ProductForm::discountAmount, u"-1"_s, ProductField::discountAmount, badAmount},
    };
    for (const Case &c : cases) {
        // Only the first 30 characters are traced, since the name cases run up to 10000.
        SCOPED_TRACE(c.typed.left(30).toStdString());
        CatalogueWorld w;
        ProductForm f = w.form();
        f.*c.text = c.typed;
        const ProductSaveResult result = w.save(f);
        EXPECT_FALSE(result.itemId.has_value());
        EXPECT_EQ(result.field, c.field);
        // Compared as std::string so that gtest prints readable text on failure.
        EXPECT_EQ(result.message.toStdString(), c.message.toStdString());
        EXPECT_TRUE(w.items().isEmpty());
    }

    // An edited product is refused the same way and keeps its row.
    CatalogueWorld w;
    // A first, valid save creates the row that the edit below is refused against.
    ASSERT_TRUE(w.save(w.form()).itemId.has_value());
    const Item stored = w.items().first();
    ProductForm f = w.form();
    f.discountPercent = u"150"_s;
    const ProductSaveResult refused = w.save(f, stored);
    EXPECT_EQ(refused.field, ProductField::discountPercent);
    // The whole stored Item is unchanged, not just its discount.
    EXPECT_EQ(w.items().first(), stored);
}

TEST(CatalogueService, EditsKeepPlaceStockAndPictureUnlessTheyChange)
{
    CatalogueWorld w;
    // Chips holds place 7 in Snacks and Cola place 4 in Drinks, so a new Drinks product lands on
    // 5.
    w.addItem(u"Chips"_s, 10.0, {.category = w.snacks, .sortOrder = 7});
    w.addItem(u"Cola"_s, 10.0, {.category = w.drinks, .sortOrder = 4});
    ASSERT_TRUE(w.save(w.form(u"Qqq"_s)).itemId.has_value());
    const Item created = w.items().last();
    EXPECT_EQ(created.sortOrder, 5); // last in its category

    // Unlimited stock keeps the figure the item had, whatever the hidden field says.
    Item stocked = created;
    // Only this copy claims 17; the stored row still holds the 5 from the form.
    stocked.stockQty = 17;
    stocked.imagePath = w.dataDir() + u"/kept.png"_s; // the stored picture: not stored again
    ProductForm f = w.form(u"Qqq"_s);
    f.unlimitedStock = true;
    f.stock = u"2"_s;
    f.imagePath = stocked.imagePath;
    EXPECT_EQ(w.save(f, stocked).itemId, created.id);
    Item edited = w.items().last();
    // The 17 comes from the edited Item, not the 2 that was typed or the 5 that is stored.
    EXPECT_EQ(edited.stockQty, 17);
    EXPECT_EQ(edited.sortOrder, 5);
    EXPECT_EQ(edited.imagePath, stocked.imagePath);

    // Moving places it after Chips.
    f.categoryId = w.snacks;
    EXPECT_TRUE(w.save(f, edited).itemId.has_value());
    edited = w.items().last();
    EXPECT_EQ(edited.categoryId, w.snacks);
    // Moving to Snacks puts the product after Chips: 7 + 1 = 8.
    EXPECT_EQ(edited.sortOrder, 8);

    // A picked file that is no picture is refused; nothing changes.
    const QString bad = w.dataDir() + u"/notes.png"_s;
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    f.imagePath = bad;
    // The price changes too, so the refusal is seen to drop the whole edit, not just the picture.
    f.price = u"99"_s;
    const ProductSaveResult refused = w.save(f, edited);
    EXPECT_FALSE(refused.itemId.has_value());
    EXPECT_EQ(refused.message, u"Unable to process selected image. Please choose another one."_s);
    // The row is compared whole, so neither the price nor the picture has moved.
    EXPECT_EQ(w.items().last(), edited);

    // A failing write gives its error after "Save failed: ".
    w.breakWrites(u"items"_s, u"UPDATE"_s);
    // The picture goes back to the stored one, so only the failing write can refuse this save.
    f.imagePath = edited.imagePath;
    const ProductSaveResult failed = w.save(f, edited);
    EXPECT_FALSE(failed.itemId.has_value());
    EXPECT_TRUE(failed.message.startsWith(u"Save failed: "_s)) << failed.message.toStdString();
    EXPECT_EQ(w.items().last(), edited);
}

// A picture the form stored itself is saved as that very file, not stored again; one gone by the
// time of the save is read like a picked file, and refused as one that cannot be read.
TEST(CatalogueService, APictureTheFormStoredIsSavedAsItIs)
{
    CatalogueWorld w;
    const QString taken = w.dataDir() + u"/taken.jpg"_s;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(taken, "JPG"));
    // The folder must stay empty, showing the taken file was not copied into it.
    const QDir folder(w.plugins().documentsDir + u"/item_images"_s);

    ProductForm f = w.form(u"Qqq"_s);
    f.imagePath = taken;
    // Marks the picture as already stored by the form, so the save keeps its path rather than
    // copying the file.
    f.pictureStored = true;
    ASSERT_TRUE(w.save(f).itemId.has_value());
    EXPECT_EQ(w.items().last().imagePath, taken);
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());

    f.name = u"Rrr"_s;
    // No file is ever written here, and pictureStored is still true from above.
    f.imagePath = w.dataDir() + u"/gone.jpg"_s;
    const ProductSaveResult refused = w.save(f);
    EXPECT_FALSE(refused.itemId.has_value());
    EXPECT_EQ(refused.message, u"Unable to process selected image. Please choose another one."_s);
    EXPECT_EQ(w.items().size(), 1);
}

// Without stock tracking the hidden stock figure is never checked: an edit leaves the stored one as
// it is (sales may have taken it below zero) and a new product starts at 0.
TEST(CatalogueService, WithoutStockTrackingTheStockIsNeitherCheckedNorChanged)
{
    CatalogueWorld w;
    // Stock starts at -3, below what the form would accept with tracking on.
    const Item oversold = w.addItem(u"Cola"_s, 10.0, {.category = w.drinks, .stock = -3});
    ProductForm f = w.form(u"Cola"_s);
    f.stockTracked = false;
    f.stock = u"-3"_s;
    f.price = u"12"_s;
    const ProductSaveResult edited = w.save(f, oversold);
    EXPECT_EQ(edited.itemId, oversold.id) << edited.message.toStdString();
    // The stored -3 survives the edit, while the price change is saved.
    EXPECT_EQ(w.items().first().stockQty, -3);
    EXPECT_DOUBLE_EQ(w.items().first().price, 12);

    f.name = u"Lime"_s;
    // With tracking on, this text would be refused as not a whole number.
    f.stock = u"lots"_s;
    const ProductSaveResult created = w.save(f);
    ASSERT_TRUE(created.itemId.has_value()) << created.message.toStdString();
    EXPECT_EQ(w.items().last().stockQty, 0);

    // With tracking, the figure is checked as typed.
    f.stockTracked = true;
    f.stock = u"-3"_s;
    // The same -3 on the same row is now checked and refused.
    EXPECT_EQ(w.save(f, oversold).message, u"Stock quantity cannot be negative."_s);
}

// A save the database refuses leaves no picture stored for it: neither the best match of a new
// product's name nor a picked file, whether for a new product or an edited one. An edited
// product's own picture stays.
TEST(CatalogueService, ARefusedSaveLeavesNoPictureStoredForIt)
{
    CatalogueWorld w;
    const QDir folder(w.plugins().documentsDir + u"/item_images"_s);
    const QString picked = w.dataDir() + u"/photo.png"_s;
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(picked, "PNG"));
    ProductForm dosaForm = w.form(u"Masala Dosa"_s);
    dosaForm.code = u"MD1"_s;
    // Saved with no picture given: the assertion below shows a picture was stored for the name
    // anyway.
    ASSERT_TRUE(w.save(dosaForm).itemId.has_value());
    const Item dosa = w.items().last();
    ASSERT_TRUE(dosa.imagePath && QFileInfo::exists(*dosa.imagePath))
        << dosa.imagePath.value_or(QString()).toStdString();
    w.breakWrites(u"items"_s, u"INSERT"_s);
    w.breakWrites(u"items"_s, u"UPDATE"_s);
    // Lists the folder's files, hidden ones included, as one string, so any file added or removed
    // shows up as a difference.
    const auto pictures = [&] { return folder.entryList(QDir::Files | QDir::Hidden).join(u", "_s).toStdString(); };
    const std::string before = pictures();

    struct Case
    {
        const char *what;
        std::optional<QString> picture; // in the form
        bool edit;
        QString name = u"Masala Dosa"_s;
    };
    const Case cases[] = {
        {"a new product matched to a catalogue picture", std::nullopt, false},
        {"a new product with a picked file", picked, false, u"Lemon soda"_s},
        {"an edit with a picked file", picked, true},
        {"an edit matched to a catalogue picture", std::nullopt, true},
        {"an edit keeping its picture", dosa.imagePath, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProductForm f = w.form(c.name);
        // Edits keep MD1, the code of the stored row, while new products use a different code.
        f.code = c.edit ? u"MD1"_s : u"MD2"_s;
        f.imagePath = c.picture;
        const ProductSaveResult refused = c.edit ? w.save(f, dosa) : w.save(f);
        EXPECT_FALSE(refused.itemId.has_value());
        EXPECT_TRUE(refused.message.startsWith(u"Save failed: "_s)) << refused.message.toStdString();
        // The folder listing is exactly what it was before the refused save.
        EXPECT_EQ(pictures(), before);
    }
    // Only the original row remains, unchanged.
    EXPECT_EQ(w.items(), QList<Item>{dosa});
}
