#pragma once

#include <functional>

#include "core/providers/live.h"
#include "features/inventory/domain/barcoderesolution.h"
#include "features/inventory/presentation/scan/offproductimportdialog.h"

class ItemLookupRepository;
class OpenFoodFactsApi;
class ScannedProductRepository;

// What the scan service reads, each when it needs it: all of these live on the database that a
// restore replaces, or are made only once a scan needs them.
struct BarcodeScanDeps
{
    Live<ItemLookupRepository> items;
    Live<OpenFoodFactsApi> productLookup;
    Live<ScannedProductRepository> scannedProducts;
    Live<ItemImageStorage> imageStorage;
};

// Turns a scanned or typed code into a catalogue item: the item carrying exactly that code, or,
// for a retail barcode nobody carries, a product found in the online product lookup that the
// cashier confirms in the import dialog and that is saved under "Scanned Products". Every wait is
// followed by a check that the asking view is still shown; once it is not, nothing more is done
// and the answer is "cancelled". Errors of the database, the dialog or the insert reach the caller.
class BarcodeScanService : public BarcodeResolver
{
public:
    using ImportDialog = std::function<QCoro::Task<std::optional<OffImportResult>>(
        QWidget *parent, qint64 defaultCategoryId, OffProduct product)>;

    // `dialog` asks the cashier to confirm a product found online.
    BarcodeScanService(BarcodeScanDeps deps, ImportDialog dialog);

    QCoro::Task<std::optional<Item>> findLocalItem(QString code) override;
    QCoro::Task<BarcodeResolveResult> resolve(QString raw, QPointer<QObject> context) override;

    QCoro::Task<qint64> getOrCreateScannedCategory();
    // Stores the product's picture when it has one (a failed download leaves the item without),
    // then inserts the item at the category's next position with stock 0. An insert the database
    // refuses leaves no picture behind.
    QCoro::Task<Item> saveOffProductToInventory(qint64 categoryId, QString name, OffProduct product,
                                                bool unlimitedStock, double price);

private:
    BarcodeScanDeps m_deps;
    ImportDialog m_dialog;
};
