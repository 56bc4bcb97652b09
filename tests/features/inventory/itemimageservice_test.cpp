/*
 * Drives the remote picture service against a FakeHttpServer and checks how its answers are read.
 * It also checks how they merge with the offline catalogue. ServiceWorld builds the server, points
 * the service address variable at it, then builds the api and a storage rooted in the shop's
 * documents folder. Later tests clear the variable or stop the server to show the offline
 * fallback. They also run the sample-picture backfill through DbSeeder's process-wide hook and
 * reset it to nullptr at the end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/database/databasefailure.h"
#include "core/database/dbseeder.h"
#include "envvarguard.h"
#include "failingdisk.h"
#include "fakehttpserver.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemsampleimages.h"
#include "features/inventory/domain/itemimages.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Reduces a suggestion list to its ids so cases can compare plain string lists.
QStringList ids(const QList<ItemImageSuggestion> &list)
{
    QStringList out;
    for (const ItemImageSuggestion &s : list)
        out << s.id;
    return out;
}

// The image service on a fake server; its base address carries trailing slashes on purpose.
struct ServiceWorld : TestShop
{
    ServiceWorld() : TestShop({.catalogue = Catalogue::none}) {}

    // Members are built in declaration order: the server starts before base reads its address, and
    // base is set before api and storage exist.
    FakeHttpServer server;
    bool started = server.start();
    // The address ends in "/svc//", yet requests land on "/svc/api.php", so doubled and trailing
    // slashes must be folded away.
    EnvVarGuard base{"ZEMBIRA_ITEM_IMAGE_URL", server.baseUrl().toString().toUtf8() + "/svc//"};
    ItemImageRemoteApi api;
    // Storage asks for its folder through a coroutine each time, so it follows the test shop's
    // documents directory.
    ItemImageStorage storage{[this]() -> QCoro::Task<QString> { co_return QString(plugins().documentsDir); }};
};
} // namespace

TEST(ItemImageService, AskedWithTheExactRequests)
{
    ServiceWorld w;
    w.server.route("GET", u"/svc/api.php"_s, FakeHttpResponse::json(R"({"ok":true,"suggestions":[],"image_id":""})"));
    await(w.api.fetchSuggestions(u"Hot & Cold"_s, u"Masala tea"_s));
    await(w.api.fetchSuggestions(std::nullopt, u"Tea"_s));
    await(w.api.resolveCatalogId(u"  Tea  "_s));
    // A name that is only blanks is refused before any request, which is why three requests are
    // counted, not four.
    EXPECT_FALSE(await(w.api.resolveCatalogId(u"   "_s)).has_value()); // no request
    ASSERT_EQ(w.server.requests().size(), 3u);
    const auto q0 = w.server.requests()[0].query;
    // The decoded values still hold '+', so spaces go out as plus signs. The category follows the
    // query, and the limit defaults to 10 when none is given.
    EXPECT_EQ(q0.queryItems(QUrl::FullyDecoded), (QList<QPair<QString, QString>>{{u"action"_s, u"suggest"_s},
                                                                                 {u"query"_s, u"Masala+tea"_s},
                                                                                 {u"category"_s, u"Hot+&+Cold"_s},
                                                                                 {u"limit"_s, u"10"_s}}));
    // With no category, the parameter is left out entirely rather than sent empty.
    EXPECT_FALSE(w.server.requests()[1].query.hasQueryItem(u"category"_s));
    EXPECT_EQ(w.server.requests()[2].query.queryItemValue(u"name"_s), u"Tea"_s);
    EXPECT_EQ(ItemImageRemoteApi::imageUrlForCatalogId(u"cola"_s),
              w.server.baseUrl().toString() + u"/svc/api.php?action=image&id=cola"_s);
    // apiUri also encodes a space as '+'.
    EXPECT_TRUE(ItemImageRemoteApi::apiUri({{u"q"_s, u"a b"_s}}).toString(QUrl::FullyEncoded).endsWith(u"?q=a+b"_s));
}

TEST(ItemImageService, ReadsSuggestionsAndFallsBackOnBadAnswers)
{
    struct Case
    {
        const char *what;
        FakeHttpResponse response;
        QStringList expected; // ids of the service's list
    };
    FakeHttpResponse latin1;
    // The byte 0xE9 is not valid UTF-8, so the body must be read as Latin-1 to give "Café"; the
    // plain text content type shows that the content type is not relied on.
    latin1.body = QByteArray(R"({"ok":true,"suggestions":[{"id":"chai","label":"Caf)") + char(0xE9) + R"("}]})";
    latin1.contentType = "text/plain";
    FakeHttpResponse slow = FakeHttpResponse::json(R"({"ok":true,"suggestions":[{"id":"x"}]})");
    slow.hang = true;
    const std::vector<Case> cases{
        {"scores below 40 skipped, missing kept",
         FakeHttpResponse::json(
             R"({"ok":true,"suggestions":[{"id":"a","score":39.5},{"id":"b"},{"id":"c","score":40}]})"),
         {u"b"_s, u"c"_s}},
        {"suggestions null", FakeHttpResponse::json(R"({"ok":true,"suggestions":null})"), {}},
        {"ok false", FakeHttpResponse::json(R"({"ok":false,"suggestions":[{"id":"a"}]})"), {}},
        {"not JSON", FakeHttpResponse::text("<html>down</html>"), {}},
        {"wrong type", FakeHttpResponse::json(R"({"ok":true,"suggestions":[{"id":5}]})"), {}},
        {"status 500", FakeHttpResponse::json(R"({"ok":true,"suggestions":[{"id":"a"}]})", 500), {}},
        {"latin-1 body", latin1, {u"chai"_s}},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh world, so routes and recorded requests never carry over between
        // cases.
        ServiceWorld w;
        w.server.route("GET", u"/svc/api.php"_s, c.response);
        EXPECT_EQ(ids(await(w.api.fetchSuggestions({}, u"tea"_s))), c.expected) << c.what;
    }
    {
        // Checks the decoded label itself, which the id-only cases above cannot show.
        ServiceWorld w;
        w.server.route("GET", u"/svc/api.php"_s, latin1);
        EXPECT_EQ(await(w.api.fetchSuggestions({}, u"tea"_s)).value(0).label, u"Café"_s);
    }
}

TEST(ItemImageService, AnswerWithoutIdGetsAStableRemoteId)
{
    const QJsonObject answer =
        QJsonDocument::fromJson(R"({"ok":true,"suggestions":[{"label":"Masala Tea","image_url":"http://x/m.jpg"}]})")
            .object();
    const auto list = ItemImageRemoteApi::suggestionsFromAnswer(answer);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, ItemImageRemoteApi::remoteIdForLabel(u"Masala Tea"_s));
    EXPECT_TRUE(list[0].id.startsWith(u"remote_"_s));
    EXPECT_EQ(list[0].keywords, QStringList{u"masala tea"_s});
    EXPECT_EQ(itemImageDedupeKey(list[0]), u"http://x/m.jpg"_s);
    // The exact value pins the derivation, so the same label gives the same id on every run.
    EXPECT_EQ(ItemImageRemoteApi::remoteIdForLabel(u"Masala Tea"_s), u"remote_454742087"_s);
}

TEST(ItemImageService, MergesServiceFirstAndFallsBackOffline)
{
    {
        ServiceWorld w;
        w.server.route("GET", u"/svc/api.php"_s,
                       FakeHttpResponse::json(R"J({"ok":true,"suggestions":[{"id":"cola","label":"Cola (web)"}]})J"));
        // The service's "cola" and the catalogue's alias hit for "pepsi" share an id and collapse
        // into one. The service's copy wins, keeping its label and its remote flag.
        const auto merged = await(loadItemImageSuggestions(w.api, {}, u"pepsi"_s));
        ASSERT_EQ(merged.size(), 1); // the service's cola and the catalogue's are one suggestion
        EXPECT_EQ(merged[0].label, u"Cola (web)"_s);
        EXPECT_TRUE(merged[0].isRemote());
    }
    {
        // Service off: offline best match, and the picture from the assets.
        EnvVarGuard off("ZEMBIRA_ITEM_IMAGE_URL", "");
        TestShop env{{.catalogue = TestShop::Catalogue::none}};
        ItemImageRemoteApi api;
        ItemImageStorage storage([&env]() -> QCoro::Task<QString> { co_return QString(env.plugins().documentsDir); });
        EXPECT_FALSE(ItemImageRemoteApi::isConfigured());
        EXPECT_TRUE(await(api.fetchSuggestions({}, u"tea"_s)).isEmpty());
        EXPECT_EQ(await(resolveBestCatalogImageId(api, u"Pepsi"_s, {})), u"cola"_s);
        // "C1" is the item code the stored file is named after.
        const auto path = await(installImageForCatalogId(storage, u"cola"_s, u"C1"_s));
        ASSERT_TRUE(path.has_value());
        EXPECT_FALSE(QImage(*path).isNull());
    }
    {
        // Service on but hanging past its time-out would be slow; a refused connection falls back at once.
        ServiceWorld w;
        // A stopped server refuses the connection at once, so the fallback is reached without
        // waiting out a time-out.
        w.server.stop();
        EXPECT_EQ(await(resolveBestCatalogImageId(w.api, u"Pepsi"_s, {})), u"cola"_s);
        EXPECT_TRUE(await(installImageForCatalogId(w.storage, u"cola"_s, u"C2"_s)).has_value());
    }
}

TEST(ItemSampleImages, BackfillRepairsDemoPicturesAndLeavesTheRestAlone)
{
    EnvVarGuard off("ZEMBIRA_ITEM_IMAGE_URL", "");
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    ItemImageRemoteApi api;
    ItemImageStorage storage([&env]() -> QCoro::Task<QString> { co_return QString(env.plugins().documentsDir); });
    // The hook is process-wide, so it is set before seeding and cleared at the end to keep it from
    // reaching later tests.
    DbSeeder::setSampleImageBackfill(
        [&](AppDatabase &db) -> QCoro::Task<> { co_await ItemSampleImages::backfillSampleItems(db, api, storage); });
    await(DbSeeder::seed(*env.db));
    QString folder;
    // files reads folder by reference, so it lists nothing useful until folder is filled in below.
    auto files = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };

    QList<Item> items = env.items();
    EXPECT_EQ(items.size(), 42);
    int withPicture = 0;
    for (const Item &i : items) {
        // Only items whose code maps to a catalogue id are demo items; those, and no others, must
        // have a picture.
        const bool demo = ItemSampleImages::catalogIdForCode(i.code.value_or(QString())).has_value();
        EXPECT_EQ(i.imagePath.has_value(), demo) << i.name.toStdString();
        if (!i.imagePath)
            continue;
        ++withPicture;
        const QFileInfo f(*i.imagePath);
        // Stored files start with the item code and an underscore. Each holds between 1 byte and
        // 100 KB of JPEG.
        EXPECT_TRUE(f.fileName().startsWith(*i.code + u"_"_s));
        EXPECT_GT(f.size(), 0);
        EXPECT_LE(f.size(), 102400);
        EXPECT_EQ(QImageReader(*i.imagePath).format(), "jpeg");
    }
    EXPECT_EQ(withPicture, 24);
    folder = QFileInfo(*env.items().first().imagePath).absolutePath();
    EXPECT_TRUE(folder.endsWith(u"/documents/item_images"_s));
    const QStringList first = files();
    EXPECT_EQ(first.size(), 24);

    // A second start writes nothing; an emptied file is replaced.
    await(DbSeeder::backfillSampleItems(*env.db));
    EXPECT_EQ(files(), first);
    const Item cola = env.items().first();
    ASSERT_TRUE(cola.imagePath.has_value());
    // Cutting the file to zero bytes makes it count as broken. The repair writes a new file with a
    // new name and leaves the empty one in place, so 24 files become 25.
    QFile(*cola.imagePath).resize(0);
    await(DbSeeder::backfillSampleItems(*env.db));
    EXPECT_EQ(files().size(), 25);
    const Item repaired = env.items().first();
    EXPECT_NE(repaired.imagePath, cola.imagePath);
    EXPECT_GT(QFileInfo(*repaired.imagePath).size(), 0);
    DbSeeder::setSampleImageBackfill(nullptr);
}

// The start-up hook is kept for the whole process; the services it was given go with the container
// that made them (and their network threads with them, before the application ends), and a backfill
// asked for after that stores nothing.
TEST(ItemSampleImages, TheStartUpHookKeepsNoServiceAlive)
{
    EnvVarGuard off("ZEMBIRA_ITEM_IMAGE_URL", "");
    TestShop shop{{.catalogue = TestShop::Catalogue::none}};
    // The services are held only by these shared pointers until install takes them, and the weak
    // pointers then show whether install kept a strong reference.
    auto api = std::make_shared<ItemImageRemoteApi>();
    const QString documents = shop.plugins().documentsDir;
    auto storage = std::make_shared<ItemImageStorage>([documents]() -> QCoro::Task<QString> { co_return documents; });
    const std::weak_ptr<ItemImageRemoteApi> apiLeft = api;
    const std::weak_ptr<ItemImageStorage> storageLeft = storage;
    ItemSampleImages::install(std::move(api), std::move(storage));
    // Both expired right after install, so the hook owns neither service.
    EXPECT_TRUE(apiLeft.expired());
    EXPECT_TRUE(storageLeft.expired());

    // With the services gone, the seed's backfill has nothing to store with, and every item stays
    // without a picture.
    await(DbSeeder::seed(*shop.db));
    const QList<Item> items = shop.items();
    EXPECT_EQ(items.size(), 42);
    for (const Item &i : items)
        EXPECT_FALSE(i.imagePath.has_value()) << i.name.toStdString();
    DbSeeder::setSampleImageBackfill(nullptr);
}

// A picture whose row the database refuses is not left behind: a damaged file stops the backfill at
// its first write, a full disk refuses each; either way the picture folder holds no file and no
// item names one.
TEST(ItemSampleImages, APictureTheDatabaseRefusesIsNotLeftBehind)
{
    EnvVarGuard off("ZEMBIRA_ITEM_IMAGE_URL", "");
    // Runs once with a damaged table, where the backfill stops on its first write and throws, and
    // once with a full disk, where each write is refused without throwing.
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damage known" : "disk full");
        FailingDisk disk;
        TestShop env{{.catalogue = TestShop::Catalogue::sample}}; // seeded without pictures
        if (damaged) {
            ASSERT_TRUE(env.reopenDamaged(u"customers"_s, DamagedPart::pageHeader));
            ASSERT_FALSE(await(DatabaseFailure::findDamage(*env.db)).isEmpty());
        }
        ItemImageRemoteApi api;
        ItemImageStorage storage([&env]() -> QCoro::Task<QString> { co_return QString(env.plugins().documentsDir); });
        // The fault is switched on only after setup, so building the shop and the storage is not
        // affected.
        disk.set(damaged ? FailingDisk::Fault::none : FailingDisk::Fault::full);
        try {
            await(ItemSampleImages::backfillSampleItems(*env.db, api, storage));
            EXPECT_FALSE(damaged);
        } catch (const std::exception &e) {
            EXPECT_EQ(DatabaseFailure::describe(e), u"The database is damaged."_s);
        }
        // The fault is cleared before the folder is read, so the listing below sees the disk as it
        // really is.
        disk.set(FailingDisk::Fault::none);
        const QString folder = await(storage.itemsDir());
        // The file names are joined into one string so a failure shows which files were left.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(u", "_s).toStdString(), "");
        for (const Item &item : env.items())
            EXPECT_FALSE(item.imagePath.has_value()) << item.name.toStdString();
    }
}
