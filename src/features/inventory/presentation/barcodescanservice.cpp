/*
 * Turns a scanned code into a catalogue item. resolve first looks the trimmed code up locally.
 * Only when it looks like a barcode does it ask the online product lookup, get or create the
 * scanned-products category and show the import dialog. It then saves the confirmed product,
 * picture included. Between these awaits the asking view may close, and each check then ends the
 * run as cancelled. The code is looked up once more before inserting.
 */
#include "features/inventory/presentation/barcodescanservice.h"

#include <QWidget>

#include "core/database/appdatabase.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/data/itemorder.h"
#include "features/inventory/data/scannedproductrepository.h"

using namespace Qt::Literals::StringLiterals;

// The container builds the service on first read; the resolver it hands out is this class.
const Provider<BarcodeResolver> barcodeResolverProvider(
    u"barcodeResolverProvider"_s, [](ProviderContainer &c) { return std::make_shared<BarcodeScanService>(c); }, true);

namespace {
// The asking view is still there and, when it is a widget, still on screen.
bool stillShown(const QPointer<QObject> &context)
{
    // A closed or deleted view ends the flow; a non-widget context only has to still exist.
    if (!context)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(context.data());
    return !widget || widget->isVisible();
}
} // namespace

// An empty dialog callable falls back to the real import dialog, so callers may pass one only to
// replace it.
BarcodeScanService::BarcodeScanService(ProviderContainer &container, ImportDialog dialog)
    : m_container(container), m_dialog(dialog ? std::move(dialog) : ImportDialog(showOffProductImportDialog))
{
}

QCoro::Task<std::optional<Item>> BarcodeScanService::findLocalItem(QString code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    auto items = m_container.read(itemLookupRepositoryProvider);
    co_return co_await items->findByCode(trimmed);
}

QCoro::Task<BarcodeResolveResult> BarcodeScanService::resolve(QString raw, QPointer<QObject> context)
{
    const QString code = raw.trimmed();
    // Blank input is not found and carries no code.
    if (code.isEmpty())
        co_return BarcodeResolveNotFound{};
    const std::optional<Item> local = co_await findLocalItem(code);
    if (local)
        co_return BarcodeResolveFound{*local};
    // A code that is not a barcode is never sent online; the caller gets it back with the
    // not-found answer.
    if (!looksLikeBarcode(code))
        co_return BarcodeResolveNotFound{code};
    // Checked before the network request, so nothing is fetched for a view that is already gone.
    if (!stillShown(context))
        co_return BarcodeResolveCancelled{};

    auto lookup = m_container.read(openFoodFactsApiProvider);
    const std::optional<OffProduct> product = co_await lookup->fetchByBarcode(code);
    // The fetch can take a while, so the view is checked again after it and after every later
    // await.
    if (!stillShown(context))
        co_return BarcodeResolveCancelled{};
    if (!product)
        co_return BarcodeResolveNotFound{code};

    const qint64 categoryId = co_await getOrCreateScannedCategory();
    if (!stillShown(context))
        co_return BarcodeResolveCancelled{};

    // Null when the context is not a widget; the dialog then gets no parent.
    auto *parent = qobject_cast<QWidget *>(context.data());
    const std::optional<OffImportResult> confirmed = co_await m_dialog(parent, categoryId, *product);
    if (!stillShown(context) || !confirmed)
        co_return BarcodeResolveCancelled{};

    // Another road may have added the code meanwhile: one scan never inserts a second item.
    const std::optional<Item> now = co_await findLocalItem(code);
    if (now)
        co_return BarcodeResolveFound{*now};
    const Item saved = co_await saveOffProductToInventory(confirmed->categoryId, confirmed->name, *product,
                                                          confirmed->unlimitedStock, confirmed->price);
    co_return BarcodeResolveFound{saved};
}

QCoro::Task<qint64> BarcodeScanService::getOrCreateScannedCategory()
{
    auto repo = m_container.read(scannedProductRepositoryProvider);
    co_return co_await repo->getOrCreateScannedCategory();
}

// The picture is stored first under the product's barcode, so the new row can carry its path. When
// there is no address, or the store gives none, the item is saved without a picture.
QCoro::Task<Item> BarcodeScanService::saveOffProductToInventory(qint64 categoryId, QString name, OffProduct product,
                                                                bool unlimitedStock, double price)
{
    std::optional<QString> picture;
    if (product.imageUrl && !product.imageUrl->isEmpty()) {
        auto images = m_container.read(itemImageStorageProvider);
        picture = co_await images->installFromUrl(*product.imageUrl, product.barcode);
    }
    auto db = m_container.read(appDatabaseProvider);
    // Puts the new item after the ones already in the target category.
    const qint64 sortOrder = co_await nextItemSortOrder(*db, categoryId);
    auto repo = m_container.read(scannedProductRepositoryProvider);
    ScannedProductRepository::NewItem item;
    item.name = std::move(name);
    item.categoryId = categoryId;
    item.price = price;
    item.code = product.barcode;
    item.imagePath = std::move(picture);
    item.sortOrder = sortOrder;
    item.unlimitedStock = unlimitedStock;
    co_return co_await repo->insertItem(std::move(item));
}
