/*
 * Drives the product dialog through its widgets, found by object name, against a test shop that
 * has three categories. The tests check how input is refused or normalised on save, where sort
 * order lands, and which keys save or cancel. They also follow the picture files a dialog stores,
 * through save, cancel, refused writes and destruction. HeldWorker keeps a save pending so tests
 * can try to close the dialog, or take another picture, while the save is in flight. Each case
 * builds its own DialogWorld, so stored items and picture files never carry over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "app/screendeps.h"
#include "appliedlook.h"
#include "core/state/shopprofile.h"
#include "fakefilepicker.h"
#include "inkcontrast.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/presentation/products/productdialog.h"
#include "heldworker.h"
#include "testshop.h"
#include "windowsystemclose.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Every test starts from the same three categories; the ids kept below let items be placed in them
// directly.
struct DialogWorld : TestShop
{
    DialogWorld() : TestShop({.catalogue = Catalogue::none})
    {
        drinks = addCategory(u"Drinks"_s);
        snacks = addCategory(u"Snacks"_s);
        other = addCategory(u"Other"_s);
    }

    // Opens the dialog and waits until the categories are listed.
    std::unique_ptr<ProductDialog> open(std::optional<Item> item = {})
    {
        auto d = std::make_unique<ProductDialog>(productDialogDeps(container()), std::move(item));
        d->show();
        auto *combo = d->findChild<QComboBox *>(u"productCategoryCombo"_s);
        // The count of 3 is exactly the categories added in the constructor, so adding one here
        // means changing this number. EXPECT rather than ASSERT still hands back the dialog on a
        // timeout.
        EXPECT_TRUE(pollUntil([&] { return combo->count() == 3; }));
        return d;
    }

    // Clearing with select-all and Backspace, then typing, sends real key events, so the dialog
    // sees the edit as a user's. An empty text leaves the field blank, which is how the
    // empty-field cases are entered.
    static void type(ProductDialog &d, const QString &field, const QString &text)
    {
        auto *e = d.findChild<QLineEdit *>(field);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

    // Takes the best match, or else the first suggestion, and answers the picture shown then.
    static std::optional<QString> takePicture(ProductDialog &d, bool bestMatch)
    {
        // The path before the click is kept so the final poll waits for a different picture;
        // replacing the best match with a suggestion would otherwise pass at once.
        const std::optional<QString> before = d.imagePath();
        if (bestMatch) {
            auto *button = d.findChild<QPushButton *>(u"useBestMatchButton"_s);
            EXPECT_TRUE(pollUntil([&] { return button->isVisible(); }));
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            auto *strip = d.findChild<QListView *>(u"suggestionStrip"_s);
            // The strip fills in after the name is typed, so the click waits until it is shown and
            // has at least one row.
            EXPECT_TRUE(pollUntil([&] { return strip->isVisible() && strip->model()->rowCount() > 0; }));
            const QModelIndex first = strip->model()->index(0, 0);
            // Item views take mouse input on their viewport, so the click goes there, at the
            // centre of the first row's rectangle.
            QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualRect(first).center());
        }
        EXPECT_TRUE(pollUntil([&] { return d.imagePath().has_value() && d.imagePath() != before; }));
        return d.imagePath();
    }

    // The files in the pictures' folder, by name.
    std::string pictureFiles()
    {
        // Hidden files are listed too, so a hidden leftover also fails the checks. Joining with ",
        // " makes one file read as its bare name and an empty folder read as "".
        const QDir folder(plugins().documentsDir + u"/item_images"_s);
        return folder.entryList(QDir::Files | QDir::Hidden).join(u", "_s).toStdString();
    }

    static std::string fileName(const std::optional<QString> &path)
    {
        // "(none)" stands in for no path, so checks can still search for or compare a string.
        return path ? QFileInfo(*path).fileName().toStdString() : std::string("(none)");
    }

    static void chooseCategory(ProductDialog &d, const QString &name)
    {
        auto *combo = d.findChild<QComboBox *>(u"productCategoryCombo"_s);
        // findText gives -1 for a name not listed, which leaves the combo with no selection.
        combo->setCurrentIndex(combo->findText(name));
    }

    // Presses save and waits for the dialog to close or show a message.
    std::optional<QString> save(ProductDialog &d)
    {
        std::optional<QString> message;
        // The dialog is the connection's context, so the connection ends when the dialog is
        // destroyed. A later message replaces an earlier one.
        QObject::connect(&d, &ProductDialog::messageShown, &d, [&](const QString &m) { message = m; });
        QTest::mouseClick(d.findChild<QPushButton *>(u"productSaveButton"_s), Qt::LeftButton);
        // A successful save hides the dialog and a refusal emits a message; either ends the wait.
        EXPECT_TRUE(pollUntil([&] { return message.has_value() || !d.isVisible(); }));
        return message;
    }

    qint64 drinks = 0;
    qint64 snacks = 0;
    qint64 other = 0;
};
} // namespace

// Each case starts from a valid product (name "Lemon soda", category Drinks) and changes only the
// fields it lists. A refusal must store nothing, keep the dialog and the typed text, and show its
// message beside the last listed field and nowhere else. A saved case must store one row, which
// its check then inspects.
TEST(ProductDialog, NormalisesAndRefusesInputAsACaseTable)
{
    struct Case
    {
        const char *what;
        QList<std::pair<QString, QString>> fields; // field name → text typed
        std::optional<QString> message;            // a refusal, or none when saved
        QString errorLabel;                        // where a refusal shows
        std::function<void(const Item &)> check;
    };
    // Price 20 with a discount amount of 70 is refused because the amount exceeds the price. Tax
    // 150 is saved as 100. "1e9" is refused as stock because it is no whole number. A name of
    // blanks counts as empty, while a code keeps its blanks.
    const std::vector<Case> cases{
        {"negative price refused",
         {{u"productPriceField"_s, u"-5"_s}},
         u"Price: cannot be negative"_s,
         u"productPriceError"_s,
         nullptr},
        {"price above the top refused",
         {{u"productPriceField"_s, u"12345678901234567890"_s}},
         u"Price: at most 99,999,999.99"_s,
         u"productPriceError"_s,
         nullptr},
        {"empty price is 0", {{u"productPriceField"_s, u""_s}}, {}, {}, [](const Item &i) { EXPECT_EQ(i.price, 0.0); }},
        {"comma price refused",
         {{u"productPriceField"_s, u"12,50"_s}},
         u"Enter a valid price"_s,
         u"productPriceError"_s,
         nullptr},
        {"tax clamped",
         {{u"productTaxField"_s, u"150"_s}},
         {},
         {},
         [](const Item &i) { EXPECT_EQ(i.taxPercent, 100.0); }},
        {"tax that is no number refused",
         {{u"productTaxField"_s, u"nan"_s}},
         u"Tax: enter a number of 0 or more"_s,
         u"productTaxError"_s,
         nullptr},
        {"discount above 100 % refused",
         {{u"productDiscountPercentField"_s, u"150"_s}},
         u"Discount: enter a number from 0 to 100"_s,
         u"productDiscountPercentError"_s,
         nullptr},
        {"discount amount above the price refused",
         {{u"productPriceField"_s, u"20"_s}, {u"productDiscountAmountField"_s, u"70"_s}},
         u"Discount amount: enter a number from 0 to the price"_s,
         u"productDiscountAmountError"_s,
         nullptr},
        {"negative stock refused",
         {{u"productStockField"_s, u"-3"_s}},
         u"Stock quantity cannot be negative."_s,
         u"productStockError"_s,
         nullptr},
        {"stock that is no whole number refused",
         {{u"productStockField"_s, u"1e9"_s}},
         u"Stock: enter a whole number"_s,
         u"productStockError"_s,
         nullptr},
        {"HSN with a letter", {{u"productHsnField"_s, u"12a4"_s}}, u"?"_s, u"productHsnError"_s, nullptr},
        {"HSN of three digits", {{u"productHsnField"_s, u"123"_s}}, u"?"_s, u"productHsnError"_s, nullptr},
        {"empty HSN is none",
         {{u"productHsnField"_s, u"  "_s}},
         {},
         {},
         [](const Item &i) { EXPECT_FALSE(i.hsnCode.has_value()); }},
        {"empty code is generated",
         {{u"productCodeField"_s, u""_s}},
         {},
         {},
         [](const Item &i) {
             // value_or turns a missing code into an empty string, which fails the match instead
             // of breaking the test.
             EXPECT_TRUE(QRegularExpression(u"^ITEM-\\d{13}$"_s).match(i.code.value_or(QString())).hasMatch());
         }},
        {"code kept with its blanks",
         {{u"productCodeField"_s, u" A1 "_s}, {u"productHsnField"_s, u"0401"_s}},
         {},
         {},
         [](const Item &i) {
             EXPECT_EQ(i.code, u" A1 "_s);
             EXPECT_EQ(i.hsnCode, u"0401"_s);
         }},
        {"empty name refused",
         {{u"productNameField"_s, u"   "_s}},
         u"Product name and category are required."_s,
         u"productNameError"_s,
         nullptr},
    };
    for (const Case &c : cases) {
        DialogWorld w;
        auto d = w.open();
        DialogWorld::type(*d, u"productNameField"_s, u"Lemon soda"_s);
        DialogWorld::chooseCategory(*d, u"Drinks"_s);
        for (const auto &[field, text] : c.fields)
            DialogWorld::type(*d, field, text);
        const std::optional<QString> message = w.save(*d);
        const QList<Item> rows = w.items();
        if (c.message) {
            ASSERT_TRUE(message.has_value()) << c.what;
            // A message of "?" means the case accepts any refusal text, as long as it shows beside
            // the right field.
            if (*c.message != u"?"_s) {
                EXPECT_EQ(*message, *c.message) << c.what;
            }
            EXPECT_TRUE(rows.isEmpty()) << c.what;
            EXPECT_TRUE(d->isVisible()) << c.what;
            // The input stays as typed.
            for (const auto &[field, text] : c.fields)
                EXPECT_EQ(d->findChild<QLineEdit *>(field)->text(), text) << c.what;
            // The message stands beside its field, and only there.
            const auto *error = d->findChild<QLabel *>(c.errorLabel);
            ASSERT_TRUE(error) << c.what;
            EXPECT_TRUE(error->isVisible()) << c.what;
            EXPECT_EQ(error->text(), *message) << c.what;
            // The last listed field is the one the refusal belongs to. In the discount amount case
            // the price comes first, and the error must sit with the amount field, which is
            // checked by a shared parent widget.
            const QString fieldName = c.fields.last().first;
            EXPECT_EQ(error->parentWidget(), d->findChild<QLineEdit *>(fieldName)->parentWidget()) << c.what;
            // The pattern also catches productSaveError and productPictureError, so no other error
            // label may be showing.
            for (const QLabel *other : d->findChildren<QLabel *>(QRegularExpression(u"^product\\w+Error$"_s)))
                EXPECT_TRUE(other == error || !other->isVisible()) << c.what << other->objectName().toStdString();
        } else {
            // A save that was refused unexpectedly prints its message in the failure output.
            EXPECT_FALSE(message.has_value()) << c.what << ": " << message.value_or(QString()).toStdString();
            ASSERT_EQ(rows.size(), 1) << c.what;
            EXPECT_EQ(rows.first().name, u"Lemon soda"_s);
            // Every case with no message supplies a check, so check is never null here.
            c.check(rows.first());
        }
    }
}

// The name sentence, not a record dump, beside the name; the long name stays to be shortened, and
// the message goes once the name is mended.
TEST(ProductDialog, ATooLongNameIsRefusedBesideTheName)
{
    DialogWorld w;
    auto d = w.open();
    // 10000 characters is far past the 100-character limit. It is set directly rather than typed
    // key by key.
    const QString longName(10000, u'x');
    auto *name = d->findChild<QLineEdit *>(u"productNameField"_s);
    name->setText(longName);
    DialogWorld::chooseCategory(*d, u"Drinks"_s);
    EXPECT_EQ(w.save(*d), u"Name: at most 100 characters"_s);
    const auto *error = d->findChild<QLabel *>(u"productNameError"_s);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), u"Name: at most 100 characters"_s);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(name->text(), longName);
    EXPECT_TRUE(d->findChild<QPushButton *>(u"productSaveButton"_s)->isEnabled());
    EXPECT_TRUE(w.items().isEmpty());

    // Cutting the name to exactly 100 characters hides the error before any save, so editing the
    // name clears its message, and that length is then accepted.
    name->setText(longName.left(100));
    EXPECT_FALSE(error->isVisible());
    EXPECT_FALSE(w.save(*d).has_value());
    ASSERT_EQ(w.items().size(), 1);
    EXPECT_EQ(w.items().first().name, longName.left(100));
}

TEST(ProductDialog, AFailingWriteShowsItsErrorAndKeepsTheInput)
{
    DialogWorld w;
    // Making inserts into items fail turns the save into a database failure; the dialog must
    // report it on its own label and keep the input.
    w.breakWrites(u"items"_s, u"INSERT"_s);
    auto d = w.open();
    DialogWorld::type(*d, u"productNameField"_s, u"Lemon soda"_s);
    DialogWorld::chooseCategory(*d, u"Drinks"_s);
    const auto message = w.save(*d);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(u"Save failed: "_s));
    const auto *error = d->findChild<QLabel *>(u"productSaveError"_s);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), *message);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->findChild<QLineEdit *>(u"productNameField"_s)->text(), u"Lemon soda"_s);
    EXPECT_TRUE(d->findChild<QPushButton *>(u"productSaveButton"_s)->isEnabled());
    EXPECT_TRUE(w.items().isEmpty());
}

// A shop that does not track stock still has its sales lower the figure. Without tracking, a
// product sold below zero is edited all the same: its hidden figure is neither checked nor written,
// so a sale made while the dialog is open is kept too. With tracking, a negative figure is refused.
TEST(ProductDialog, AProductSoldBelowZeroWithoutStockTrackingCanBeEdited)
{
    DialogWorld w;
    // Tracking is off before the dialog opens, so the dialog reads it from the shop's settings.
    w.plugins().preferences.insert(ShopProfileKeys::stockEnabled, false);
    const Item sold = w.addItem(u"Cola"_s, 10.0, {.category = w.drinks, .stock = -3});
    {
        auto d = w.open(sold);
        // The shop's settings arrive from the store: the stock field goes once they are read.
        const auto *stock = d->findChild<QWidget *>(u"productStockField"_s);
        ASSERT_TRUE(pollUntil([&] { return !stock->isVisibleTo(d.get()); }));
        DialogWorld::type(*d, u"productPriceField"_s, u"12.5"_s);
        // A sale made while the dialog is open takes stock from -3 to -4. The save below must keep
        // -4, which shows the dialog writes no stock figure while tracking is off.
        await(w.db->run([id = sold.id](Connection &c) {
            c.execute(u"UPDATE items SET stock_qty = stock_qty - 1 WHERE id = ?"_s, id);
        }));
        EXPECT_FALSE(w.save(*d).has_value());
        EXPECT_FALSE(d->isVisible());
    }
    ASSERT_EQ(w.items().size(), 1);
    EXPECT_DOUBLE_EQ(w.items().first().price, 12.5);
    EXPECT_EQ(w.items().first().stockQty, -4);

    // Turning tracking on through the profile provider makes the next dialog show the stock field,
    // with -4 in it, and refuse it.
    auto profile = w.container().read(shopProfileProvider);
    ShopProfile tracking = profile->state();
    tracking.stockEnabled = true;
    profile->setState(tracking);
    auto d = w.open(w.items().first());
    EXPECT_EQ(d->findChild<QLineEdit *>(u"productStockField"_s)->text(), u"-4"_s);
    EXPECT_EQ(w.save(*d), u"Stock quantity cannot be negative."_s);
    EXPECT_TRUE(d->findChild<QLabel *>(u"productStockError"_s)->isVisible());
    EXPECT_TRUE(d->isVisible());
}

// An unlimited product keeps its counted stock; the field shows it again when the switch goes off,
// so saving then keeps the 17 units rather than writing the field's 0.
TEST(ProductDialog, UnlimitedStockOnAndOffAgainKeepsTheStoredQuantity)
{
    DialogWorld w;
    w.addItem(u"Cola"_s, 10.0, {.category = w.drinks, .stock = 17});
    {
        auto d = w.open(w.items().first());
        // With the switch on, saving keeps the stored 17; the hidden field's value is not written.
        d->findChild<QCheckBox *>(u"unlimitedStockSwitch"_s)->setChecked(true);
        EXPECT_FALSE(w.save(*d).has_value());
    }
    ASSERT_TRUE(w.items().first().unlimitedStock);
    EXPECT_EQ(w.items().first().stockQty, 17);

    auto d = w.open(w.items().first());
    auto *stock = d->findChild<QLineEdit *>(u"productStockField"_s);
    EXPECT_FALSE(stock->isVisibleTo(d.get()));
    // Turning the switch off shows the field again, holding the stored 17 rather than 0.
    d->findChild<QCheckBox *>(u"unlimitedStockSwitch"_s)->setChecked(false);
    EXPECT_TRUE(stock->isVisibleTo(d.get()));
    EXPECT_EQ(stock->text(), u"17"_s);
    EXPECT_FALSE(w.save(*d).has_value());
    EXPECT_FALSE(w.items().first().unlimitedStock);
    EXPECT_EQ(w.items().first().stockQty, 17);
}

TEST(ProductDialog, NewProductsGoLastAndMovedOnesLastInTheirNewCategory)
{
    DialogWorld w;
    // Sort orders 4 in Other and 7 in Snacks give the expected 5 and 8 below: each placement is
    // one past the highest order in the target category.
    w.addItem(u"Cola"_s, 10.0, {.category = w.other, .sortOrder = 4});
    w.addItem(u"Chips"_s, 10.0, {.category = w.snacks, .sortOrder = 7});
    {
        auto d = w.open();
        DialogWorld::type(*d, u"productNameField"_s, u"Qqq"_s);
        DialogWorld::chooseCategory(*d, u"Other"_s);
        EXPECT_FALSE(w.save(*d).has_value());
    }
    Item created = w.items().last();
    // Cola holds 4 in Other, so the new product comes after it at 5.
    EXPECT_EQ(created.sortOrder, 5);
    EXPECT_FALSE(created.imagePath.has_value()); // a name that matches nothing has no picture

    // Saving in its own category keeps the position; moving places it after Chips.
    {
        auto d = w.open(created);
        EXPECT_FALSE(w.save(*d).has_value());
    }
    EXPECT_EQ(w.items().last().sortOrder, 5);
    {
        auto d = w.open(w.items().last());
        DialogWorld::chooseCategory(*d, u"Snacks"_s);
        EXPECT_FALSE(w.save(*d).has_value());
    }
    EXPECT_EQ(w.items().last().categoryId, w.snacks);
    // Chips holds 7 in Snacks, so the moved product lands at 8, not its old 5.
    EXPECT_EQ(w.items().last().sortOrder, 8);
}

TEST(ProductDialog, EnterSavesFromTheFieldsAndEscapeCancels)
{
    DialogWorld w;
    FakeFilePicker picker(w.plugins());
    // Return saves from text fields and from the checkbox alike.
    for (const QString &focus :
         {u"productNameField"_s, u"productPriceField"_s, u"productDiscountAmountField"_s, u"unlimitedStockSwitch"_s}) {
        SCOPED_TRACE(focus.toStdString());
        auto d = w.open();
        DialogWorld::type(*d, u"productNameField"_s, u"Enter "_s + focus);
        DialogWorld::chooseCategory(*d, u"Drinks"_s);
        QWidget *field = d->findChild<QWidget *>(focus);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] { return !d->isVisible(); }));
        EXPECT_EQ(w.items().last().name, u"Enter "_s + focus);
    }
    // No file picker opened, so Return never triggers the picture chooser.
    EXPECT_TRUE(picker.calls().empty());

    const qsizetype saved = w.items().size();
    auto d = w.open();
    DialogWorld::type(*d, u"productNameField"_s, u"Never saved"_s);
    DialogWorld::chooseCategory(*d, u"Drinks"_s);
    QTest::keyClick(d->findChild<QWidget *>(u"productNameField"_s), Qt::Key_Escape);
    // Escape hides the dialog at once. The processEvents after it lets anything queued run before
    // the count is checked, so a late save would be caught.
    EXPECT_FALSE(d->isVisible());
    processEvents();
    EXPECT_EQ(w.items().size(), saved);
}

// A suggestion or the best match taken is stored at once. The product saved keeps that very file,
// stored once; a picture taken that no product keeps (replaced, removed, or taken in a dialog closed
// unsaved, also after the database refused the save) leaves no file behind.
TEST(ProductDialog, APictureTakenLeavesOneFileOnlyWhenAProductKeepsIt)
{
    // Steps are applied in order; remove clears the dialog's picture. The ends cover saving,
    // cancelling, and cancelling after a failed insert.
    enum class Step { bestMatch, suggestion, remove };
    enum class End { save, cancel, refusedThenCancel };
    const struct
    {
        const char *name;
        QList<Step> steps;
        End end;
        bool keepsTheLastTaken; // else the product, if saved, has a picture stored by the save
    } cases[] = {
        {"best match, saved", {Step::bestMatch}, End::save, true},
        {"a suggestion, saved", {Step::suggestion}, End::save, true},
        {"best match replaced by a suggestion, saved", {Step::bestMatch, Step::suggestion}, End::save, true},
        {"best match removed, saved with the automatic match", {Step::bestMatch, Step::remove}, End::save, false},
        {"best match, cancelled", {Step::bestMatch}, End::cancel, false},
        {"a suggestion, refused by the database, cancelled", {Step::suggestion}, End::refusedThenCancel, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DialogWorld w;
        // Names of all files now in the pictures folder, for checking what is left on disk.
        const auto files = [&] { return w.pictureFiles(); };
        const auto name = &DialogWorld::fileName;
        auto d = w.open();
        DialogWorld::type(*d, u"productNameField"_s, u"Masala Dosa"_s);
        DialogWorld::chooseCategory(*d, u"Snacks"_s);
        std::optional<QString> taken;
        for (const Step step : c.steps) {
            if (step == Step::remove) {
                QTest::mouseClick(d->findChild<QPushButton *>(u"removeImageButton"_s), Qt::LeftButton);
                ASSERT_FALSE(d->imagePath().has_value());
                continue;
            }
            taken = DialogWorld::takePicture(*d, step == Step::bestMatch);
            ASSERT_TRUE(taken.has_value());
            // A taken picture is already a file in the folder before any save.
            ASSERT_NE(files().find(name(taken)), std::string::npos);
        }

        if (c.end == End::refusedThenCancel) {
            // Inserts now fail, so this save is refused and the dialog stays open with its picture
            // file in place.
            w.breakWrites(u"items"_s, u"INSERT"_s);
            const auto message = w.save(*d);
            ASSERT_TRUE(message.has_value());
            EXPECT_TRUE(message->startsWith(u"Save failed: "_s));
            // Still the dialog's picture while it is open.
            EXPECT_NE(files().find(name(taken)), std::string::npos);
        }
        if (c.end == End::save)
            EXPECT_FALSE(w.save(*d).has_value());
        else
            QTest::mouseClick(d->findChild<QPushButton *>(u"productCancelButton"_s), Qt::LeftButton);
        // Destroying the dialog and then processing events lets its cleanup of unkept files finish
        // before the folder is read.
        d.reset();
        processEvents();

        if (c.end != End::save) {
            EXPECT_TRUE(w.items().isEmpty());
            // No product stored, so the folder must be empty.
            EXPECT_EQ(files(), "");
            continue;
        }
        ASSERT_EQ(w.items().size(), 1);
        const std::optional<QString> kept = w.items().first().imagePath;
        ASSERT_TRUE(kept.has_value());
        // Exactly one file is left, and it is the one the stored product names.
        EXPECT_EQ(files(), name(kept));
        // In the remove case the save stores a picture of its own, matched from the name, so its
        // file may differ from the one taken.
        if (c.keepsTheLastTaken) {
            EXPECT_EQ(name(kept), name(taken));
        }
    }
}

// With no picture, the picture box's hint reads on the box in both looks.
TEST(ProductDialog, TheEmptyPictureBoxReadsInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The look is applied before the shop and dialog are built, so the dialog is drawn in it.
        AppliedLook look(dark);
        DialogWorld w;
        auto d = w.open();
        processEvents();
        auto *box = d->findChild<QPushButton *>(u"productImageBox"_s);
        ASSERT_TRUE(box->isVisible());
        // The box's text must reach a contrast ratio of at least 4.5 against the window colour.
        EXPECT_GE(inkContrast(box, QApplication::palette().color(QPalette::Window)), 4.5);
    }
}

// While a save runs, nothing closes the dialog: Cancel, its ✕, Escape and the window's own close do
// nothing, and the save's answer closes it. A product the shop saw cancelled is never stored; the
// one stored names the picture taken, whose file is the only one left.
TEST(ProductDialog, NothingClosesTheDialogWhileItSaves)
{
    enum class Road { cancel, cross, escape, windowClose };
    const std::pair<Road, const char *> roads[] = {
        {Road::cancel, "Cancel"}, {Road::cross, "the ✕"}, {Road::escape, "Escape"}, {Road::windowClose, "the window's close"}};
    // Every close road is tried while adding and while editing, with and without a picture: 16
    // runs in all.
    for (const auto &[road, roadName] : roads) {
        for (const bool editing : {false, true}) {
            for (const bool picture : {false, true}) {
                SCOPED_TRACE(std::string(roadName) + (editing ? ", editing" : ", adding") +
                             (picture ? ", a picture taken" : ", no picture"));
                DialogWorld w;
                std::optional<Item> item;
                if (editing)
                    item = w.addItem(u"Qqq old"_s, 10.0, {.category = w.drinks});
                // Opened as the products screen opens it: deleted once it has closed.
                QWidget window;
                window.show();
                // present places the dialog under the window and finishes only once the dialog is
                // done; the QPointer turns null when the dialog is deleted.
                QCoro::Task<> presenting = ProductDialog::present(productDialogDeps(w.container()), item, &window);
                const QPointer<ProductDialog> d = window.findChild<ProductDialog *>();
                ASSERT_TRUE(d);
                auto *combo = d->findChild<QComboBox *>(u"productCategoryCombo"_s);
                ASSERT_TRUE(pollUntil([&] { return combo->count() == 3; }));
                const QString name = picture ? u"Masala Dosa"_s : u"Qqq"_s;
                DialogWorld::type(*d, u"productNameField"_s, name);
                DialogWorld::type(*d, u"productPriceField"_s, u"12.5"_s);
                // A category no picture matches, unless one is taken.
                DialogWorld::chooseCategory(*d, picture ? u"Snacks"_s : u"Other"_s);
                std::optional<QString> taken;
                if (picture) {
                    taken = DialogWorld::takePicture(*d, true);
                    ASSERT_TRUE(taken.has_value());
                }

                // Until held is released, the save's answer does not arrive; the close attempts
                // below happen while the save is pending.
                HeldWorker held(w);
                QTest::mouseClick(d->findChild<QPushButton *>(u"productSaveButton"_s), Qt::LeftButton);
                switch (road) {
                case Road::cancel:
                    QTest::mouseClick(d->findChild<QPushButton *>(u"productCancelButton"_s), Qt::LeftButton);
                    break;
                case Road::cross:
                    QTest::mouseClick(d->findChild<QToolButton *>(u"productCloseButton"_s), Qt::LeftButton);
                    break;
                case Road::escape:
                    // Escape goes to the focused widget, or to the dialog itself when nothing
                    // inside has focus.
                    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d.data(), Qt::Key_Escape);
                    break;
                case Road::windowClose:
                    closeFromTheWindowSystem(d);
                    break;
                }
                // Two passes let queued handling of the close attempt run before the dialog is
                // checked.
                processEvents();
                processEvents();
                EXPECT_TRUE(d && d->isVisible());
                // Still the dialog's picture: the save may yet name it.
                EXPECT_EQ(w.pictureFiles(), picture ? DialogWorld::fileName(taken) : "");

                held.release();
                ASSERT_TRUE(pollUntil([&] { return presenting.isReady(); }));
                processEvents();
                // The dialog was deleted once the save closed it, as present does.
                EXPECT_FALSE(d);
                const QList<Item> items = w.items();
                ASSERT_EQ(items.size(), 1);
                EXPECT_EQ(items.first().name, name);
                EXPECT_DOUBLE_EQ(items.first().price, 12.5);
                // taken stays empty in the no-picture runs, so the stored product must then have
                // no picture either.
                EXPECT_EQ(items.first().imagePath, taken);
                EXPECT_EQ(w.pictureFiles(), picture ? DialogWorld::fileName(taken) : "");
            }
        }
    }
}

// The dialog stays open while it saves, and another picture may be taken meanwhile: the product
// keeps the one it was saved with, and the one taken later goes with the dialog.
TEST(ProductDialog, APictureTakenDuringTheSaveLeavesTheSavedOneItsFile)
{
    DialogWorld w;
    auto d = w.open();
    DialogWorld::type(*d, u"productNameField"_s, u"Masala Dosa"_s);
    DialogWorld::chooseCategory(*d, u"Snacks"_s);
    const std::optional<QString> saved = DialogWorld::takePicture(*d, true);
    ASSERT_TRUE(saved.has_value());
    std::optional<QString> later;
    {
        HeldWorker held(w);
        QTest::mouseClick(d->findChild<QPushButton *>(u"productSaveButton"_s), Qt::LeftButton);
        // A suggestion is taken while the save is held. It must be a different file, so the check
        // can tell which one the product kept.
        later = DialogWorld::takePicture(*d, false);
        ASSERT_TRUE(later.has_value());
        ASSERT_NE(later, saved);
    }
    // Leaving the block above ends held; the save then answers and hides the dialog.
    ASSERT_TRUE(pollUntil([&] { return !d->isVisible(); }));
    d.reset();
    processEvents();
    ASSERT_EQ(w.items().size(), 1);
    EXPECT_EQ(w.items().first().imagePath, saved);
    // Only the saved picture's file remains; the one taken later went with the dialog.
    EXPECT_EQ(w.pictureFiles(), DialogWorld::fileName(saved));
}

// A dialog may go with its window while its save runs. The picture it took stays until the save
// answers (the product may name it); a write that failed leaves no file behind.
TEST(ProductDialog, ADialogGoneDuringAFailedSaveLeavesNoPictureBehind)
{
    DialogWorld w;
    auto window = std::make_unique<QWidget>();
    // Created with the window as parent, so destroying the window also deletes the dialog while
    // its save is held.
    auto *d = new ProductDialog(productDialogDeps(w.container()), std::nullopt, window.get());
    d->show();
    auto *combo = d->findChild<QComboBox *>(u"productCategoryCombo"_s);
    ASSERT_TRUE(pollUntil([&] { return combo->count() == 3; }));
    DialogWorld::type(*d, u"productNameField"_s, u"Masala Dosa"_s);
    DialogWorld::chooseCategory(*d, u"Snacks"_s);
    const std::optional<QString> taken = DialogWorld::takePicture(*d, true);
    ASSERT_TRUE(taken.has_value());
    w.breakWrites(u"items"_s, u"INSERT"_s);
    HeldWorker held(w);
    QTest::mouseClick(d->findChild<QPushButton *>(u"productSaveButton"_s), Qt::LeftButton);
    window.reset();
    processEvents();
    // The dialog is gone but the save is pending, so its picture file must stay, since the product
    // may yet name it.
    EXPECT_EQ(w.pictureFiles(), DialogWorld::fileName(taken));

    held.release();
    // Once the failed insert answers, the file is removed and nothing is stored.
    EXPECT_TRUE(pollUntil([&] { return w.pictureFiles().empty(); }));
    EXPECT_TRUE(w.items().isEmpty());
}

TEST(ProductDialog, PicturesComeFromTheCatalogueOrAPickedFile)
{
    DialogWorld w;
    FakeFilePicker picker(w.plugins());
    const QString folder = w.plugins().documentsDir + u"/item_images"_s;
    // A catalogue name gets its picture automatically, stored under the code.
    {
        auto d = w.open();
        DialogWorld::type(*d, u"productNameField"_s, u"Masala Dosa"_s);
        DialogWorld::type(*d, u"productCodeField"_s, u"MD1"_s);
        DialogWorld::chooseCategory(*d, u"Snacks"_s);
        EXPECT_FALSE(w.save(*d).has_value());
    }
    const Item dosa = w.items().last();
    ASSERT_TRUE(dosa.imagePath.has_value());
    // The stored file is named after the code "MD1" followed by an underscore.
    EXPECT_TRUE(QFileInfo(*dosa.imagePath).fileName().startsWith(u"MD1_"_s));
    const int filesBefore = int(QDir(folder).entryList(QDir::Files).size());

    // Editing without touching the picture writes no file.
    {
        auto d = w.open(dosa);
        EXPECT_FALSE(w.save(*d).has_value());
    }
    // Saving an unchanged product adds no file to the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), filesBefore);

    // A picked file that is no picture is refused with the message; nothing changes.
    const QString bad = w.dataDir() + u"/notes.png"_s;
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    picker.queuePath(bad);
    {
        auto d = w.open(dosa);
        QTest::mouseClick(d->findChild<QPushButton *>(u"chooseImageButton"_s), Qt::LeftButton);
        // The chosen path is held as it is until save, so the dialog shows the picked file's own
        // path here.
        ASSERT_TRUE(pollUntil([&] { return d->imagePath() == bad; }));
        EXPECT_EQ(w.save(*d), u"Unable to process selected image. Please choose another one."_s);
        EXPECT_TRUE(d->findChild<QLabel *>(u"productPictureError"_s)->isVisible());
        EXPECT_TRUE(d->isVisible());
    }
    // The refused picture leaves the product's stored picture untouched.
    EXPECT_EQ(w.items().last().imagePath, dosa.imagePath);
    ASSERT_EQ(picker.calls().size(), 1u);
    EXPECT_FALSE(picker.calls().front().nameFilters.isEmpty());
}
