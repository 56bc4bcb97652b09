/*
 * Tests barcode resolution end to end against a SQLite shop, with a fake HTTP server standing in
 * for the product lookup and its pictures. ScanWorld points the lookup URL at that server, serves
 * a small JPEG for any /img/ path, and replaces the import dialog with a callback that records
 * each call and returns whatever answer gives. Tests drive resolve with a shown view, then check
 * the result variant, the requests the server saw, the dialog calls and the rows left in the
 * database.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include "barcodescandeps.h"
#include "core/database/appdatabase.h"
#include "envvarguard.h"
#include "fakehttpserver.h"
#include "features/inventory/presentation/scan/barcodescanservice.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A thirteen-digit code; the tests below show that codes of this length go online when no local
// item matches.
const QString kCode = u"8901234567890"_s;

// A 64-by-64 picture encoded as JPEG in memory, served as the product's picture.
QByteArray jpeg()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A shop on SQLite, the product lookup and its pictures on a fake server, a shown view asking,
// and an import dialog answered by the test.
struct ScanWorld : TestShop
{
    FakeHttpServer server;
    // Members start in declaration order, so the server is started here before lookup reads its
    // base URL on the next line.
    bool started = server.start();
    // Points the service's product lookup at the fake server.
    EnvVarGuard lookup{"ZEMBIRA_PRODUCT_LOOKUP_URL", server.baseUrl().toString().toUtf8()};
    // Passed as the view that asks. A view that is never shown makes resolve return Cancelled, so
    // the constructor shows it.
    QWidget view;

    struct DialogCall
    {
        qint64 defaultCategoryId;
        OffProduct product;
    };
    std::vector<DialogCall> dialogCalls;
    // By default the dialog is declined.
    std::function<std::optional<OffImportResult>(const DialogCall &)> answer = [](const DialogCall &) {
        return std::nullopt;
    };
    // The dialog callback records the call first and then passes the stored record to answer, so
    // answer can read the product and the default category it was offered.
    BarcodeScanService service{
        barcodeScanDeps(container()),
        [this](QWidget *, qint64 categoryId, OffProduct product) -> QCoro::Task<std::optional<OffImportResult>> {
            dialogCalls.push_back({categoryId, product});
            co_return answer(dialogCalls.back());
        }};

    ScanWorld() : TestShop({.catalogue = Catalogue::none})
    {
        view.show();
        // Every /img/ path returns the JPEG, so any picture URL on this server downloads.
        server.route("GET", u"/img/*"_s, [](const FakeHttpRequest &) {
            FakeHttpResponse r;
            r.body = jpeg();
            r.contentType = "image/jpeg";
            return r;
        });
    }

    // The picture URL points back at this server's /img/ route, so an import downloads a real
    // picture file.
    void serveProduct()
    {
        const QByteArray body = R"({"status":1,"product":{"product_name":"Oat Biscuits","brands":"Acme",
            "image_front_url":")" +
                                server.baseUrl().toString().toUtf8() + R"(/img/front.jpg"}})";
        server.route("GET", u"/api/v2/product/*"_s, FakeHttpResponse::json(body));
    }

    template <class F> auto run(F job) { return await(db->run(std::move(job))); }

    // Ordered by id so tests can count how many categories of that name exist.
    QList<Category> scannedCategories()
    {
        return run([](Connection &c) {
            return c.categories().select().where(Where(u"name = ?"_s, u"Scanned Products"_s)).orderBy(u"id"_s).get();
        });
    }
    QList<Item> itemsWithCode(const QString &code)
    {
        return run([code](Connection &c) { return c.items().select().where(Where(u"code = ?"_s, code)).get(); });
    }
    BarcodeResolveResult resolve(const QString &raw) { return await(service.resolve(raw, &view)); }
};

std::optional<Item> foundItem(const BarcodeResolveResult &r)
{
    if (const auto *f = std::get_if<BarcodeResolveFound>(&r))
        return f->item;
    return std::nullopt;
}
} // namespace

TEST(BarcodeScan, LocalCodesWinAndOnlyBarcodesGoOnline)
{
    ScanWorld w;
    ASSERT_TRUE(w.started);
    const qint64 grocery = w.addCategory(u"Grocery"_s);
    const qint64 first = w.addItem(u"Milk"_s, 10.0, {.category = grocery, .code = kCode}).id;
    w.addItem(u"Milk again"_s, 10.0, {.category = grocery, .code = kCode});
    // A seven-digit code found locally, although a seven-digit code alone does not go online.
    w.addItem(u"Short"_s, 10.0, {.category = grocery, .code = u"1234567"_s});

    // An exact local code wins, even a barcode; of equal codes the lowest id.
    EXPECT_EQ(foundItem(w.resolve(u" "_s + kCode + u" "_s))->id, first);
    EXPECT_EQ(foundItem(w.resolve(u"1234567"_s))->name, u"Short"_s);
    // Raw text is trimmed into the code reported back; blank input gives an empty code. None of
    // these go online, as the empty request list below confirms.
    const struct
    {
        QString raw;
        QString code;
    } notFound[] = {{u"  "_s, {}},
                    {u" 7654321 "_s, u"7654321"_s},
                    {u"123456789012345"_s, u"123456789012345"_s},
                    {u"ABC12345"_s, u"ABC12345"_s},
                    {u"8901234567891x"_s, u"8901234567891x"_s}};
    for (const auto &c : notFound) {
        const BarcodeResolveResult r = w.resolve(c.raw);
        ASSERT_TRUE(std::holds_alternative<BarcodeResolveNotFound>(r)) << c.raw.toStdString();
        EXPECT_EQ(std::get<BarcodeResolveNotFound>(r).code, c.code);
    }
    EXPECT_TRUE(w.server.requests().empty());
    EXPECT_TRUE(w.scannedCategories().isEmpty());

    // Unknown online: not found, with the one request and nothing created.
    w.server.route("GET", u"/api/v2/product/*"_s, FakeHttpResponse::json(R"({"status":0})"));
    // Eight digits do go online; the request path uses the trimmed code.
    const BarcodeResolveResult unknown = w.resolve(u" 12345678 "_s);
    ASSERT_TRUE(std::holds_alternative<BarcodeResolveNotFound>(unknown));
    EXPECT_EQ(std::get<BarcodeResolveNotFound>(unknown).code, u"12345678"_s);
    EXPECT_EQ(w.server.requestsTo(u"/api/v2/product/12345678.json"_s).size(), 1u);
    EXPECT_TRUE(w.dialogCalls.empty());
    EXPECT_TRUE(w.scannedCategories().isEmpty());
}

TEST(BarcodeScan, ConfirmedImportIsSavedAndFoundLocallyNextTime)
{
    ScanWorld w;
    w.serveProduct();
    // The cashier files it under an existing category that already has three positions.
    const qint64 snacks = w.addCategory(u"Snacks"_s);
    for (int i = 0; i < 3; ++i)
        w.addItem(u"Snack %1"_s.arg(i), 10.0, {.category = snacks, .code = u"S%1"_s.arg(i), .sortOrder = i});
    w.answer = [&](const ScanWorld::DialogCall &call) {
        return OffImportResult{call.product.name + u" 200g"_s, 45.5, snacks, true};
    };

    const std::optional<Item> item = foundItem(w.resolve(kCode));
    ASSERT_TRUE(item);
    ASSERT_EQ(w.dialogCalls.size(), 1u);
    const QList<Category> scanned = w.scannedCategories();
    ASSERT_EQ(scanned.size(), 1);
    EXPECT_EQ(w.dialogCalls.front().defaultCategoryId, scanned.first().id);
    EXPECT_EQ(w.dialogCalls.front().product.name, u"Oat Biscuits"_s);
    EXPECT_EQ(item->name, u"Oat Biscuits 200g"_s);
    EXPECT_EQ(item->code, kCode);
    EXPECT_EQ(item->categoryId, snacks);
    EXPECT_EQ(item->price, 45.5);
    EXPECT_EQ(item->stockQty, 0);
    EXPECT_TRUE(item->unlimitedStock);
    // The three existing Snacks items have sort orders 0 to 2, so the import takes the next, 3.
    EXPECT_EQ(item->sortOrder, 3);
    EXPECT_EQ(item->taxPercent, 0.0);
    EXPECT_TRUE(item->isActive);
    ASSERT_TRUE(item->imagePath);
    EXPECT_TRUE(QFileInfo(*item->imagePath).isFile());

    // Cleared so the next resolve can be shown to make no request at all.
    w.server.clearRequests();
    EXPECT_EQ(foundItem(w.resolve(kCode))->id, item->id);
    EXPECT_TRUE(w.server.requests().empty());
    EXPECT_EQ(w.dialogCalls.size(), 1u);
}

TEST(BarcodeScan, CancelledOrOvertakenImportsSaveNothing)
{
    ScanWorld w;
    w.serveProduct();

    // Declined: the category made before the dialog stays, no item.
    EXPECT_TRUE(std::holds_alternative<BarcodeResolveCancelled>(w.resolve(kCode)));
    EXPECT_EQ(w.scannedCategories().size(), 1);
    EXPECT_TRUE(w.itemsWithCode(kCode).isEmpty());

    // Another road saved the code while the dialog was open: that item, no second one.
    const qint64 other = w.addCategory(u"Other"_s);
    // Saves an item with the same code while the dialog is open; resolve then returns that item
    // instead of saving a second one.
    w.answer = [&](const ScanWorld::DialogCall &call) {
        w.addItem(u"Typed in meanwhile"_s, 10.0, {.category = other, .code = kCode});
        return OffImportResult{u"Oat Biscuits"_s, 40, call.defaultCategoryId, false};
    };
    EXPECT_EQ(foundItem(w.resolve(kCode))->name, u"Typed in meanwhile"_s);
    EXPECT_EQ(w.itemsWithCode(kCode).size(), 1);
    EXPECT_EQ(w.scannedCategories().size(), 1);
}

// An import the database refuses leaves no picture of the product behind; the refusal goes on to
// whoever scanned.
TEST(BarcodeScan, ARefusedImportLeavesNoPicture)
{
    ScanWorld w;
    w.serveProduct();
    w.answer = [](const ScanWorld::DialogCall &call) {
        return OffImportResult{call.product.name, 40, call.defaultCategoryId, false};
    };
    // The item INSERT fails, but only after the picture has been downloaded, as the request count
    // shows.
    w.breakWrites(u"items"_s, u"INSERT"_s);
    EXPECT_THROW(w.resolve(kCode), std::exception);
    EXPECT_EQ(w.server.requestsTo(u"/img/front.jpg"_s).size(), 1u);
    EXPECT_TRUE(w.itemsWithCode(kCode).isEmpty());
    const QDir pictures(w.plugins().documentsDir + u"/item_images"_s);
    // Joined into one string so any leftover file names appear in the failure message.
    EXPECT_EQ(pictures.entryList(QDir::Files | QDir::Hidden).join(u", "_s).toStdString(), "");
}

TEST(BarcodeScan, AViewGoneDuringTheLookupGetsCancelledAndNothingIsMade)
{
    ScanWorld w;
    // Allocated on the heap because the server route deletes it while the service waits for the
    // lookup response.
    auto *view = new QWidget;
    view->show();
    w.server.route("GET", u"/api/v2/product/*"_s, [&](const FakeHttpRequest &) {
        delete view;
        return FakeHttpResponse::json(R"({"status":1,"product":{"product_name":"Gone"}})");
    });
    EXPECT_TRUE(std::holds_alternative<BarcodeResolveCancelled>(await(w.service.resolve(kCode, view))));
    EXPECT_TRUE(w.scannedCategories().isEmpty());
    EXPECT_TRUE(w.dialogCalls.empty());

    // Never shown, so resolve returns Cancelled for it.
    QWidget hidden;
    EXPECT_TRUE(std::holds_alternative<BarcodeResolveCancelled>(await(w.service.resolve(kCode, &hidden))));
}

TEST(BarcodeScan, ScannedCategoryIsTheLowestOfItsName)
{
    ScanWorld w;
    const qint64 first = w.addCategory(u"Scanned Products"_s);
    // A second category with the same name; the service must return the lower id and create no
    // third one.
    w.addCategory(u"Scanned Products"_s);
    EXPECT_EQ(await(w.service.getOrCreateScannedCategory()), first);
    EXPECT_EQ(w.scannedCategories().size(), 2);
}
