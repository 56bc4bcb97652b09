#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppDatabase;
class ItemImageRemoteApi;
class ItemImageStorage;

// Gives the demo products of the sample catalogue their pictures: every product whose code is one
// of the 24 demo codes and whose picture file is missing or empty gets a freshly stored one.
class ItemSampleImages
{
public:
    // The catalogue id of a demo code, or none.
    static std::optional<QString> catalogIdForCode(const QString &code);

    // Looks at every item with a demo code; an error with one item is logged and the next is taken;
    // a failure to read the table, and a write refused for a damaged file, reach the caller.
    static QCoro::Task<> backfillSampleItems(AppDatabase &db, ItemImageRemoteApi &api, ItemImageStorage &storage);

    // Installs the backfill as the data store's start-up hook, with these services while they last.
    static void install(std::shared_ptr<ItemImageRemoteApi> api, std::shared_ptr<ItemImageStorage> storage);

private:
    static QCoro::Task<> backfillWith(AppDatabase &db, std::shared_ptr<ItemImageRemoteApi> api,
                                      std::shared_ptr<ItemImageStorage> storage);
    static QCoro::Task<std::optional<QString>> installSampleImage(ItemImageRemoteApi &api, ItemImageStorage &storage,
                                                                  QString catalogId, QString code, QString name);
};
