#pragma once

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/domain/cataloguesearch.h"

class CatalogueRepository;
class ConnectedPrinter;
class CurrencyNotifier;
class FilePicker;
class ItemImageRemoteApi;
class ItemImageStorage;
class PrintingPlatform;
class ShareSheet;
class ShopProfileNotifier;
class ThemeModeNotifier;

// Where a product's picture comes from: the image service, the picture store and a file from disk.
// Each is read when a picture is wanted, so they are made only once something needs them.
struct ItemPictureDeps
{
    Live<ItemImageRemoteApi> imageApi;
    Live<ItemImageStorage> imageStorage;
    Live<FilePicker> filePicker;
};

// What the product dialog works with.
struct ProductDialogDeps
{
    // Read at each use: a restore replaces the database it stands on.
    Live<CatalogueRepository> repository;
    Live<CategoryListWatcher> categories;
    std::shared_ptr<ShopProfileNotifier> profile;
    ItemPictureDeps pictures;
};

// What the label dialogs work with. The printers, the printing platform and the share sheet are
// read when a print or an export starts, so opening a dialog does not build them; the repository is
// read at each use because a restore replaces the database it stands on.
struct LabelPrintDeps
{
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<ThemeModeNotifier> theme;
    // The connected printer, whose status names the printer a run of labels goes to.
    Live<ConnectedPrinter> printer;
    Live<PrintingPlatform> platform;
    // The bulk dialog's list and its CSV export.
    Live<CatalogueRepository> repository;
    Live<ShareSheet> share;
};

// What the products screen works with, and hands to the dialogs it opens.
struct ItemsScreenDeps
{
    // Read at each use: a restore replaces the database and the catalogue index built on it.
    Live<CatalogueRepository> repository;
    // The catalogue index its search reads.
    Live<CatalogueSearch> catalogue;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<ShopProfileNotifier> profile;
    Live<CategoryListWatcher> categories;
    Live<ItemListWatcher> items;
    Live<ItemCountWatcher> itemCount;
    ProductDialogDeps product;
    LabelPrintDeps labels;
};
