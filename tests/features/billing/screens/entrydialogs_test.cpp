/*
 * Tests the register's manual item dialog and the online product import dialog on a real test
 * shop, with the online product source replaced by a fake. DialogWorld extends RegisterWorld and
 * overrides the container's OpenFoodFactsApi provider with FakeProductLookup. That fake answers
 * from a fixed map of barcodes and records every code it is asked for. When gated, it holds each
 * answer until the test emits that code through Gate, so the test controls the order in which
 * answers arrive. Each test drives the dialog fields with QTest key events, polls until a lookup
 * or close settles, then checks the dialog, the bill and the snack-bar message.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

#include <map>

#include "barcodescandeps.h"
#include "fakehttpserver.h"
#include "features/billing/presentation/register/manualitemdialog.h"
#include "features/inventory/data/openfoodfactsapi.h"
#include "features/inventory/presentation/scan/offproductimportdialog.h"
#include "registerworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Answers each barcode only when the test releases it, so answers can arrive in any order.
class Gate : public QObject
{
    Q_OBJECT
signals:
    // A waiting lookup resumes on every emission but keeps waiting unless the code matches its own
    // barcode.
    void released(const QString &code);
};

struct FakeProductLookup : OpenFoodFactsApi
{
    // The barcode is recorded before any wait. Nothing suspends between the append and the
    // co_await, so once `asked` holds a code, a release for it cannot be lost.
    QCoro::Task<std::optional<OffProduct>> fetchByBarcode(QString barcode) override
    {
        asked.append(barcode);
        if (gated) {
            QString released;
            while (released != barcode) {
                released = co_await qCoro(&gate, &Gate::released);
            }
        }
        // A barcode missing from `known` answers nullopt, which the dialog treats as not found
        // online.
        const auto it = known.find(barcode);
        if (it == known.end())
            co_return std::nullopt;
        // Only barcode and name are filled; the other three product fields stay empty.
        co_return OffProduct{barcode, it->second, {}, {}, {}};
    }
    std::map<QString, QString> known;
    QStringList asked;
    bool gated = false;
    Gate gate;
};

struct DialogWorld : RegisterWorld
{
    DialogWorld()
    {
        // The second and third codes differ by one trailing digit, so typing the ninth digit
        // starts a second lookup while the first is still pending.
        lookup->known[u"8901234567890"_s] = u"Parle-G"_s;
        lookup->known[u"12345678"_s] = u"Eight"_s;
        lookup->known[u"123456789"_s] = u"Nine"_s;
        // The override is in place before the tests call registerDeps, so the dialogs they build
        // use this fake.
        container().overrideWith(openFoodFactsApiProvider, std::static_pointer_cast<OpenFoodFactsApi>(lookup));
    }
    // Shared ownership lets the test keep reaching `asked`, `known` and `gate` after the container
    // holds the same object.
    std::shared_ptr<FakeProductLookup> lookup = std::make_shared<FakeProductLookup>();
};

// Returns an empty string when the dialog shows no name, so comparisons read plainly.
QString found(const ManualItemDialog &d)
{
    return d.foundName().value_or(QString());
}
} // namespace

TEST(ManualItemDialogTests, InputsAndWhatReachesTheBill)
{
    struct Case
    {
        QString code;
        QString quantity;
        QString error;    // empty: added
        qint64 units = 0; // units of IND001 on the bill afterwards
    };
    // A quantity that does not parse, such as "two", still adds 1 unit rather than failing. "
    // IND001 " with " 3 " is trimmed and adds 3 units. Zero and negative quantities are refused.
    const Case cases[] = {
        {u""_s, u"1"_s, u"Please enter a product code"_s},
        {u"IND001"_s, u"0"_s, u"Quantity must be at least 1"_s},
        {u"IND001"_s, u"-2"_s, u"Quantity must be at least 1"_s},
        {u"IND001"_s, u"two"_s, {}, 1},
        {u" IND001 "_s, u" 3 "_s, {}, 3},
        {u"XYZ"_s, u"1"_s, u"Item not found with code: XYZ"_s},
    };
    for (const Case &c : cases) {
        // A fresh world per case keeps the bill empty at the start of each case.
        DialogWorld w;
        const RegisterDeps deps = registerDeps(w.container());
        auto *dialog = showManualItemDialog(deps.bill, deps.catalogue, w.page());
        // The QPointer becomes null when an accepted dialog is deleted, which tells success apart
        // from a shown error.
        QPointer<ManualItemDialog> guard = dialog;
        auto *code = dialog->findChild<QLineEdit *>(u"manualItemCode"_s);
        QTest::keyClicks(code, c.code);
        dialog->findChild<QLineEdit *>(u"manualItemQuantity"_s)->setText(c.quantity);
        // Return in the code field submits; the quantity was set directly, without key events.
        QTest::keyClick(code, Qt::Key_Return);
        // Waits until the dialog is gone or shows an error; the code is streamed into the failure
        // output to identify the case.
        ASSERT_TRUE(pollUntil([&] { return !guard || guard->errorMessage(); })) << c.code.toStdString();
        if (c.error.isEmpty()) {
            EXPECT_FALSE(guard);
            ASSERT_EQ(w.bill->state().items.size(), 1);
            EXPECT_EQ(w.bill->state().items[0].quantity, c.units);
            // Lets the snack bar take the message before it is read.
            processEvents();
            EXPECT_EQ(w.message(), u"Added Masala Dosa x%1 to cart"_s.arg(c.units));
        } else {
            EXPECT_EQ(guard->errorMessage(), c.error);
            EXPECT_TRUE(w.bill->state().items.isEmpty());
            // Rejecting closes the dialog so it does not linger into the next case.
            guard->reject();
        }
    }
}

TEST(ManualItemDialogTests, ABarcodeKnownOnlineIsImportedOrDeclined)
{
    // The same flow runs twice: first declining the import, then confirming it with a price.
    for (const bool confirm : {false, true}) {
        DialogWorld w;
        const RegisterDeps deps = registerDeps(w.container());
        auto *dialog = showManualItemDialog(deps.bill, deps.catalogue, w.page());
        QPointer<ManualItemDialog> guard = dialog;
        auto *code = dialog->findChild<QLineEdit *>(u"manualItemCode"_s);
        QTest::keyClicks(code, u"8901234567890"_s);
        // Waiting for the typing lookup to finish means Return meets a code already known to be an
        // online product.
        ASSERT_TRUE(pollUntil([&] { return !dialog->isLookingUp(); }));
        dialog->findChild<QLineEdit *>(u"manualItemQuantity"_s)->setText(u"2"_s);
        QTest::keyClick(code, Qt::Key_Return);
        OffProductImportDialog *import = nullptr;
        ASSERT_TRUE(pollUntil([&] {
            for (auto *d : w.window->findChildren<OffProductImportDialog *>())
                if (d->isVisible())
                    import = d;
            return import != nullptr;
        }));
        // Confirming with price 10 closes the manual dialog and bills the imported product with
        // the quantity 2 typed earlier.
        if (confirm) {
            auto *price = import->findChild<QLineEdit *>(u"offImportPrice"_s);
            price->setText(u"10"_s);
            QTest::keyClick(price, Qt::Key_Return);
            ASSERT_TRUE(pollUntil([&] { return !guard; }));
            ASSERT_EQ(w.bill->state().items.size(), 1);
            EXPECT_EQ(w.bill->state().items[0].item.name, u"Parle-G"_s);
            EXPECT_EQ(w.bill->state().items[0].quantity, 2);
        } else {
            // Escape declines the import. The manual dialog stays open with no error, the online
            // hint stays shown, and nothing is billed.
            QTest::keyClick(import, Qt::Key_Escape);
            ASSERT_TRUE(pollUntil([&] { return import->isHidden(); }));
            processEvents();
            ASSERT_TRUE(guard);
            EXPECT_EQ(guard->errorMessage(), std::nullopt);
            EXPECT_EQ(found(*guard), u"Parle-G (online — set price to add)"_s);
            EXPECT_TRUE(w.bill->state().items.isEmpty());
            guard->reject();
        }
    }
}

TEST(ManualItemDialogTests, NamesTheCodeWhileTyping)
{
    DialogWorld w;
    const RegisterDeps deps = registerDeps(w.container());
    ManualItemDialog dialog(deps.bill, deps.catalogue, w.page());
    auto *code = dialog.findChild<QLineEdit *>(u"manualItemCode"_s);
    QTest::keyClicks(code, u"IND001"_s);
    ASSERT_TRUE(pollUntil([&] { return !dialog.isLookingUp(); }));
    EXPECT_EQ(found(dialog), u"Masala Dosa"_s);
    code->selectAll();
    QTest::keyClick(code, Qt::Key_Backspace);
    processEvents();
    // Once the field is cleared, NamesTheCodeWhileTyping expects the earlier name to remain.
    EXPECT_EQ(found(dialog), u"Masala Dosa"_s); // an empty field keeps the last name

    QTest::keyClicks(code, u"8901234567890"_s);
    ASSERT_TRUE(pollUntil([&] { return !dialog.isLookingUp(); }));
    EXPECT_EQ(found(dialog), u"Parle-G (online — set price to add)"_s);
    // Codes that are no barcode never ask online.
    code->clear();
    // Clearing the record here makes the later emptiness check cover only the "ABC" lookup.
    w.lookup->asked.clear();
    QTest::keyClicks(code, u"ABC"_s);
    ASSERT_TRUE(pollUntil([&] { return !dialog.isLookingUp(); }));
    EXPECT_EQ(found(dialog), QString());
    EXPECT_TRUE(w.lookup->asked.isEmpty());

    auto *qty = dialog.findChild<QLineEdit *>(u"manualItemQuantity"_s);
    auto *minus = dialog.findChild<QPushButton *>(u"manualItemMinus"_s);
    auto *plus = dialog.findChild<QPushButton *>(u"manualItemPlus"_s);
    // The quantity floor is 1. Minus at 1 stays 1, plus on "x" gives 1, and 1 → plus 2 → minus 1 →
    // minus stays 1.
    minus->click();
    EXPECT_EQ(qty->text(), u"1"_s);
    qty->setText(u"x"_s);
    plus->click();
    EXPECT_EQ(qty->text(), u"1"_s);
    plus->click();
    minus->click();
    minus->click();
    EXPECT_EQ(qty->text(), u"1"_s);
}

// Typing "12345678" then "9" starts two gated lookups. The newer answer is released first, then
// the older one; the shown name staying "Nine" proves the older answer was discarded.
TEST(ManualItemDialogTests, AnAnswerForOlderTextIsDropped)
{
    DialogWorld w;
    w.lookup->gated = true;
    const RegisterDeps deps = registerDeps(w.container());
    ManualItemDialog dialog(deps.bill, deps.catalogue, w.page());
    auto *code = dialog.findChild<QLineEdit *>(u"manualItemCode"_s);
    QTest::keyClicks(code, u"12345678"_s);
    QTest::keyClicks(code, u"9"_s);
    ASSERT_TRUE(pollUntil([&] { return w.lookup->asked.contains(u"123456789"_s); }));
    emit w.lookup->gate.released(u"123456789"_s);
    // Waits for the newer answer to be shown before releasing the older one, which fixes the
    // arrival order.
    ASSERT_TRUE(pollUntil([&] { return dialog.foundName().has_value(); }));
    emit w.lookup->gate.released(u"12345678"_s);
    ASSERT_TRUE(pollUntil([&] { return !dialog.isLookingUp(); }));
    EXPECT_EQ(found(dialog), u"Nine (online — set price to add)"_s);
}

namespace {
// Brand and quantity are set so the subtitle appears; the image URL is optional so the picture
// test can point at the fake server.
OffProduct sampleProduct(std::optional<QString> imageUrl = std::nullopt)
{
    return OffProduct{u"8901234567890"_s, u"Parle-G"_s, u"Parle"_s, u"100 g"_s, imageUrl};
}
} // namespace

TEST(OffImportDialogTests, ConfirmRules)
{
    struct Case
    {
        QString price;
        QString name;
        qint64 category;
        QString error; // empty: confirmed
        double expectedPrice = 0;
    };
    // 120 characters, while the confirmed name is expected to be cut to its first 100 characters.
    const QString longName(120, u'n');
    // Empty price together with empty name and category 0 reports only the price error, so price
    // is checked first. Comma decimals, negatives, inf and nan are refused; " 0 " is trimmed and
    // accepted as zero.
    const Case cases[] = {
        {u""_s, u"Milk"_s, 1, u"Enter a valid selling price"_s},
        {u"1,5"_s, u"Milk"_s, 1, u"Enter a valid selling price"_s},
        {u"-1"_s, u"Milk"_s, 1, u"Enter a valid selling price"_s},
        {u"inf"_s, u"Milk"_s, 1, u"Enter a valid selling price"_s},
        {u"nan"_s, u"Milk"_s, 1, u"Enter a valid selling price"_s},
        {u""_s, u""_s, 0, u"Enter a valid selling price"_s},
        {u"10"_s, u"Milk"_s, 0, u"Select a category"_s},
        {u"10"_s, u"   "_s, 1, u"Product name is required"_s},
        {u" 0 "_s, u" Milk "_s, 1, {}, 0.0},
        {u"12.50"_s, longName, 1, {}, 12.5},
    };
    for (const Case &c : cases) {
        RegisterWorld w;
        // The category argument is the preselected category; 0 leads to "Select a category".
        OffProductImportDialog dialog(offImportDialogDeps(w.container()), c.category, sampleProduct(), w.page());
        dialog.findChild<QLineEdit *>(u"offImportName"_s)->setText(c.name);
        auto *price = dialog.findChild<QLineEdit *>(u"offImportPrice"_s);
        price->setText(c.price);
        QTest::keyClick(price, Qt::Key_Return);
        auto *error = dialog.findChild<QLabel *>(u"offImportError"_s);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(dialog.importResult()) << c.price.toStdString();
            EXPECT_EQ(dialog.importResult()->name, c.name.trimmed().left(100));
            EXPECT_DOUBLE_EQ(dialog.importResult()->price, c.expectedPrice);
            EXPECT_EQ(dialog.importResult()->categoryId, 1);
            // Every confirmed import in these cases comes back with unlimited stock.
            EXPECT_TRUE(dialog.importResult()->unlimitedStock);
        } else {
            EXPECT_EQ(error->text(), c.error) << c.price.toStdString();
            EXPECT_FALSE(dialog.importResult());
        }
    }
}

TEST(OffImportDialogTests, CancelAnswersNothingAndCategoriesAndSubtitleShow)
{
    RegisterWorld w;
    // Using IND001's category guarantees it is one of the combo's entries.
    const qint64 category = w.item(u"IND001"_s).categoryId;
    QCoro::Task<std::optional<OffImportResult>> asking =
        showOffProductImportDialog(offImportDialogDeps(w.container()), w.page(), category, sampleProduct());
    auto *dialog = w.page()->findChild<OffProductImportDialog *>();
    ASSERT_TRUE(dialog);
    // The subtitle joins brand and quantity with " · ".
    EXPECT_EQ(dialog->findChild<QLabel *>(u"offImportSubtitle"_s)->text(), u"Parle · 100 g"_s);
    auto *combo = dialog->findChild<QComboBox *>(u"offImportCategory"_s);
    // The category list fills after construction, so the test waits for entries.
    ASSERT_TRUE(pollUntil([&] { return combo->count() > 0; }));
    EXPECT_EQ(combo->currentData().toLongLong(), category);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return asking.isReady(); }));
    // Escape makes the awaited result nullopt.
    EXPECT_FALSE(await(std::move(asking)));

    // With neither brand nor quantity, no subtitle label is created at all.
    OffProductImportDialog plain(offImportDialogDeps(w.container()), category, OffProduct{u"1"_s, u"X"_s, {}, {}, {}},
                                 w.page());
    EXPECT_EQ(plain.findChild<QLabel *>(u"offImportSubtitle"_s), nullptr);
}

TEST(OffImportDialogTests, PictureFromTheServerAtMost120)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // 300x200 scaled to fit 120 keeps the 3:2 ratio, giving 120x80.
    QImage big(300, 200, QImage::Format_RGB32);
    big.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");
    FakeHttpResponse picture;
    picture.body = png;
    picture.contentType = "image/png";
    // Only /front.png is routed, so the request for /gone.png fails.
    server.route("GET", u"/front.png"_s, picture);

    RegisterWorld w;
    OffProductImportDialog shown(offImportDialogDeps(w.container()), 1,
                                 sampleProduct(server.baseUrl().toString() + u"/front.png"_s), w.page());
    auto *label = shown.findChild<QLabel *>(u"offImportPicture"_s);
    ASSERT_TRUE(pollUntil([&] { return !label->pixmap().isNull(); }));
    EXPECT_EQ(label->pixmap().size(), QSize(120, 80));
    EXPECT_FALSE(label->isHidden());

    OffProductImportDialog missing(offImportDialogDeps(w.container()), 1,
                                   sampleProduct(server.baseUrl().toString() + u"/gone.png"_s), w.page());
    // Waits for exactly one request to the missing picture, then processes events so the failure
    // can hide the label.
    ASSERT_TRUE(pollUntil([&] { return server.requestsTo(u"/gone.png"_s).size() == 1; }));
    processEvents();
    EXPECT_TRUE(missing.findChild<QLabel *>(u"offImportPicture"_s)->isHidden());
}

#include "entrydialogs_test.moc"
