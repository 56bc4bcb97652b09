#include "features/inventory/data/itemsampleimages.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "core/database/appdatabase.h"
#include "core/database/databasefailure.h"
#include "core/database/dbseeder.h"
#include "core/logging/applog.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/domain/itemimagecatalog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QHash<QString, QString> &demoPictures()
{
    static const QHash<QString, QString> table{
        {u"DRINK001"_s, u"cola"_s},          {u"DRINK002"_s, u"orange_juice"_s}, {u"DRINK003"_s, u"water"_s},
        {u"DRINK004"_s, u"coffee"_s},        {u"DRINK005"_s, u"tea"_s},          {u"SNACK001"_s, u"chips"_s},
        {u"SNACK002"_s, u"chocolate"_s},     {u"SNACK003"_s, u"cookies"_s},      {u"SNACK004"_s, u"nuts"_s},
        {u"MEAL001"_s, u"burger"_s},         {u"MEAL002"_s, u"pizza"_s},         {u"MEAL003"_s, u"sandwich"_s},
        {u"MEAL004"_s, u"pasta"_s},          {u"DESS001"_s, u"ice_cream"_s},     {u"DESS002"_s, u"cake"_s},
        {u"DESS003"_s, u"donut"_s},          {u"IND001"_s, u"dosa_masala"_s},    {u"IND002"_s, u"idli"_s},
        {u"IND003"_s, u"medu_vada"_s},       {u"IND004"_s, u"puttu"_s},          {u"IND005"_s, u"idiyappam"_s},
        {u"IND006"_s, u"chicken_biryani"_s}, {u"IND007"_s, u"sambar"_s},         {u"IND008"_s, u"filter_coffee"_s},
    };
    return table;
}

bool hasPicture(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return false;
    const QFileInfo f(*path);
    return f.exists() && f.size() > 0;
}
} // namespace

std::optional<QString> ItemSampleImages::catalogIdForCode(const QString &code)
{
    const auto it = demoPictures().constFind(code);
    if (it == demoPictures().constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QString>> ItemSampleImages::installSampleImage(ItemImageRemoteApi &api,
                                                                         ItemImageStorage &storage, QString catalogId,
                                                                         QString code, QString name)
{
    if (ItemImageRemoteApi::isConfigured()) {
        const std::optional<QString> resolved = co_await api.resolveCatalogId(name);
        const QString url = ItemImageRemoteApi::imageUrlForCatalogId(resolved.value_or(catalogId));
        const std::optional<QString> path = co_await storage.installFromUrl(url, code);
        if (path)
            co_return path;
    }
    co_return co_await storage.installFromAsset(ItemImageCatalog::assetPathForId(catalogId), code);
}

QCoro::Task<> ItemSampleImages::backfillSampleItems(AppDatabase &db, ItemImageRemoteApi &api, ItemImageStorage &storage)
{
    // Only the rows whose code is a demo code can get a picture: a large catalogue is not read whole
    // for the few (or none) of them. The codes are this file's own constants, written in as text.
    QStringList codes;
    for (const QString &code : demoPictures().keys())
        codes.append(u'\'' + code + u'\'');
    codes.sort();
    const QString where = u"code IN ("_s + codes.join(u", "_s) + u')';
    auto readSamples = [where](Connection &c) { return c.items().select().where(Where(where)).orderBy(u"id"_s).get(); };
    const QList<Item> items = co_await db.run(std::move(readSamples));
    for (const Item &item : items) {
        const QString code = item.code.value_or(QString());
        if (code.isEmpty())
            continue;
        const std::optional<QString> catalogId = catalogIdForCode(code);
        if (!catalogId || hasPicture(item.imagePath))
            continue;
        try {
            const std::optional<QString> path = co_await installSampleImage(api, storage, *catalogId, code, item.name);
            if (!path)
                continue;
            auto write = [id = item.id, p = *path](Connection &c) {
                ItemsCompanion change;
                change.imagePath = p;
                c.items().update(change, Where::byId(id));
            };
            try {
                co_await db.run(std::move(write));
            } catch (const std::exception &) {
                // The picture was stored under a new name for this write alone: no row names it.
                QFile::remove(*path);
                throw;
            }
        } catch (const std::exception &e) {
            // A damaged file takes no picture at all: the rest would be refused the same way.
            if (DatabaseFailure::causeOf(e) == DatabaseFailure::Cause::damaged)
                throw;
            AppLog::w(LogTag::inventory, u"backfill sample image "_s + code, QString::fromUtf8(e.what()));
        }
    }
}

void ItemSampleImages::install(std::shared_ptr<ItemImageRemoteApi> api, std::shared_ptr<ItemImageStorage> storage)
{
    // The hook is kept for the whole process. Held weakly, the services go with the container that
    // made them, and their network threads end with them, before the application does; a backfill
    // asked for after that does nothing.
    DbSeeder::setSampleImageBackfill(
        [api = std::weak_ptr(api), storage = std::weak_ptr(storage)](AppDatabase &db) {
            return backfillWith(db, api.lock(), storage.lock());
        });
}

QCoro::Task<> ItemSampleImages::backfillWith(AppDatabase &db, std::shared_ptr<ItemImageRemoteApi> api,
                                             std::shared_ptr<ItemImageStorage> storage)
{
    if (api && storage)
        co_await backfillSampleItems(db, *api, *storage);
}
