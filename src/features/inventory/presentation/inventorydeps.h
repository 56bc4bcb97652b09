#pragma once

#include <functional>
#include <memory>

#include "core/widgets/providerwatch.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/domain/cataloguesearch.h"

class BluetoothPrinter;
class CatalogueRepository;
class CurrencyNotifier;
class FilePicker;
class ItemImageRemoteApi;
class ItemImageStorage;
class PrinterService;
class PrinterStatusNotifier;
class PrintingPlatform;
class ShareSheet;
class ShopProfileNotifier;
class ThemeModeNotifier;

// A service read each time it is used: the catalogue's repository (a restore replaces its database) and the services
// that are made only once something needs them.
template <class T> using ReadNow = std::function<std::shared_ptr<T>()>;

// Where a product's picture comes from: the image service, the picture store and a file from disk.
struct ItemPictureDeps
{
    ReadNow<ItemImageRemoteApi> imageApi;
    ReadNow<ItemImageStorage> imageStorage;
    ReadNow<FilePicker> filePicker;
};

// What the product dialog works with.
struct ProductDialogDeps
{
    ReadNow<CatalogueRepository> repository;
    ProviderHandle<CategoryListWatcher> categories;
    std::shared_ptr<ShopProfileNotifier> profile;
    ItemPictureDeps pictures;
};

// What the label dialogs work with; the printers are read when a print starts.
struct LabelPrintDeps
{
    ReadNow<CurrencyNotifier> currency;
    ReadNow<ThemeModeNotifier> theme;
    ReadNow<PrinterStatusNotifier> printerStatus;
    ReadNow<PrinterService> usbPrinter;
    ReadNow<BluetoothPrinter> bluetoothPrinter;
    ReadNow<PrintingPlatform> platform;
    // The bulk dialog's list and its CSV export.
    ReadNow<CatalogueRepository> repository;
    ReadNow<ShareSheet> share;
};

// What the products screen works with, and hands to the dialogs it opens.
struct ItemsScreenDeps
{
    ReadNow<CatalogueRepository> repository;
    // The catalogue index its search reads.
    ReadNow<CatalogueSearch> catalogue;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<ShopProfileNotifier> profile;
    ProviderHandle<CategoryListWatcher> categories;
    ProviderHandle<ItemListWatcher> items;
    ProviderHandle<ItemCountWatcher> itemCount;
    ProductDialogDeps product;
    LabelPrintDeps labels;
};
