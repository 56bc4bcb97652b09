/*
 * Registers the scan service with the provider container and carries out a scan as one chain of
 * waits. The local lookup by code runs first. Only for codes that look like retail barcodes do the
 * online lookup, the scanned-products category, the import dialog and the insert follow.
 * Dependencies are Live handles read at the moment of use, and the dialog factory reads the
 * currency and categories from the container on each call.
 */
#include "features/inventory/presentation/scan/barcodescanservice.h"

#include <QFile>
#include <QWidget>

#include "core/state/currency.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/data/scannedproductrepository.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BarcodeResolver> barcodeResolverProvider(
    u"barcodeResolverProvider"_s,
    [](ProviderContainer &c) {
        BarcodeScanDeps deps{.items = Live(c, itemLookupRepositoryProvider),
                             .productLookup = Live(c, openFoodFactsApiProvider),
                             .scannedProducts = Live(c, scannedProductRepositoryProvider),
                             .imageStorage = Live(c, itemImageStorageProvider)};
        // Captures the container by reference, so each dialog gets the currency and category list
        // current when it opens.
        auto dialog = [&c](QWidget *parent, qint64 defaultCategoryId, OffProduct product) {
            OffImportDialogDeps dialogDeps{.currency = c.read(currencyProvider),
                                           .categories = Live(c, allCategoriesProvider)};
            return showOffProductImportDialog(std::move(dialogDeps), parent, defaultCategoryId, std::move(product));
        };
        return std::make_shared<BarcodeScanService>(std::move(deps), std::move(dialog));
    },
    true);

namespace {
// The asking view is still there and, when it is a widget, still on screen.
bool stillShown(const QPointer<QObject> &context)
{
    if (!context)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(context.data());
    // A context that is alive but is not a widget counts as shown; a hidden widget counts as gone.
    return !widget || widget->isVisible();
}
} // namespace

BarcodeScanService::BarcodeScanService(BarcodeScanDeps deps, ImportDialog dialog)
    : m_deps(std::move(deps)), m_dialog(std::move(dialog))
{
}

QCoro::Task<std::optional<Item>> BarcodeScanService::findLocalItem(QString code)
{
    // Trimmed here too, so every caller's code matches without stray whitespace; an empty code
    // returns none without asking the database.
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    auto items = m_deps.items();
    co_return co_await items->findByCode(trimmed);
}

QCoro::Task<BarcodeResolveResult> BarcodeScanService::resolve(QString raw, QPointer<QObject> context)
{
    const QString code = raw.trimmed();
    // An empty scan is "not found" and carries no code; every later "not found" carries the
    // trimmed code.
    if (code.isEmpty())
        co_return BarcodeResolveNotFound{};
    const std::optional<Item> local = co_await findLocalItem(code);
    if (local)
        co_return BarcodeResolveFound{*local};
    // A code that does not look like a barcode is only ever looked up locally.
    if (!looksLikeBarcode(code))
        co_return BarcodeResolveNotFound{code};
    if (!stillShown(context))
        co_return BarcodeResolveCancelled{};

    auto lookup = m_deps.productLookup();
    const std::optional<OffProduct> product = co_await lookup->fetchByBarcode(code);
    if (!stillShown(context))
        co_return BarcodeResolveCancelled{};
    if (!product)
        co_return BarcodeResolveNotFound{code};

    const qint64 categoryId = co_await getOrCreateScannedCategory();
    if (!stillShown(context))
        co_return BarcodeResolveCancelled{};

    // The dialog is parented to the asking view when that view is a widget; otherwise it gets no
    // parent.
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
    auto repo = m_deps.scannedProducts();
    co_return co_await repo->getOrCreateScannedCategory();
}

QCoro::Task<Item> BarcodeScanService::saveOffProductToInventory(qint64 categoryId, QString name, OffProduct product,
                                                                bool unlimitedStock, double price)
{
    std::optional<QString> picture;
    // A missing or empty picture URL means no download at all.
    if (product.imageUrl && !product.imageUrl->isEmpty()) {
        auto images = m_deps.imageStorage();
        picture = co_await images->installFromUrl(*product.imageUrl, product.barcode);
    }
    try {
        auto positions = m_deps.scannedProducts();
        // The sort order is taken before the insert, so the item goes at the category's next
        // position; each dependency call reads its repository afresh.
        const qint64 sortOrder = co_await positions->nextItemSortOrder(categoryId);
        auto repo = m_deps.scannedProducts();
        ScannedProductRepository::NewItem item;
        item.name = std::move(name);
        item.categoryId = categoryId;
        item.price = price;
        item.code = product.barcode;
        item.imagePath = picture;
        item.sortOrder = sortOrder;
        item.unlimitedStock = unlimitedStock;
        co_return co_await repo->insertItem(std::move(item));
    } catch (const std::exception &) {
        // The picture was stored under a new name for this item alone: no row names it.
        if (picture)
            QFile::remove(*picture);
        // The caller still receives the error once the file has been removed.
        throw;
    }
}
