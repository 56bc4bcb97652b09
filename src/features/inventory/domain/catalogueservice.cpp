#include "features/inventory/domain/catalogueservice.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "features/inventory/data/inventoryrepository.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemorder.h"
#include "features/inventory/domain/itemimages.h"
#include "features/inventory/domain/posvalidators.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr double maxProductPrice = 99999999.99;

// A decimal number as the form takes it; none when the text does not read as a finite number.
std::optional<double> readFormNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> readFormInteger(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}
} // namespace

CatalogueService::CatalogueService(AppDatabase &db, ItemImageRemoteApi &images, ItemImageStorage &storage)
    : m_db(db), m_images(images), m_storage(storage)
{
}

std::variant<ItemsCompanion, QString> CatalogueService::checkProduct(const ProductForm &form,
                                                                     const std::optional<Item> &edited)
{
    const QString name = form.name.trimmed();
    if (name.isEmpty() || !form.categoryId)
        return u"Product name and category are required."_s;
    // The price is held to 0 … 99999999.99; a text that is not a number is refused, none is 0.
    const QString priceText = form.price.trimmed();
    const std::optional<double> parsedPrice = readFormNumber(priceText);
    if (!priceText.isEmpty() && !parsedPrice)
        return u"Enter a valid price"_s;
    // Unlimited stock keeps the figure the item had; the field is hidden then.
    qint64 stock = 0;
    if (form.unlimitedStock)
        stock = edited ? edited->stockQty : 0;
    else
        stock = readFormInteger(form.stock).value_or(0);
    if (!form.unlimitedStock && stock < 0)
        return u"Stock quantity cannot be negative."_s;
    const QString hsnText = form.hsnCode.trimmed();
    const std::optional<QString> hsn = hsnText.isEmpty() ? std::nullopt : std::optional(hsnText);
    if (const auto problem = PosValidators::validateHsn(hsn))
        return *problem;
    // The code is kept exactly as typed.
    QString code = form.code;
    if (code.isEmpty())
        code = u"ITEM-"_s + QString::number(QDateTime::currentMSecsSinceEpoch());

    ItemsCompanion row;
    row.name = name;
    row.code = code;
    row.categoryId = *form.categoryId;
    row.price = std::clamp(parsedPrice.value_or(0.0), 0.0, maxProductPrice);
    row.stockQty = stock;
    row.unlimitedStock = form.unlimitedStock;
    row.taxPercent = PosValidators::clampTaxPercent(readFormNumber(form.taxPercent).value_or(0.0));
    row.discountPercent = readFormNumber(form.discountPercent).value_or(0.0);
    row.discountAmount = readFormNumber(form.discountAmount).value_or(0.0);
    row.hsnCode = hsn;
    row.priceIncludesTax = form.priceIncludesTax;
    return row;
}

QCoro::Task<ProductSaveResult> CatalogueService::saveProduct(ProductForm form, std::optional<Item> edited)
{
    std::variant<ItemsCompanion, QString> checked = checkProduct(form, edited);
    if (const QString *refusal = std::get_if<QString>(&checked))
        co_return ProductSaveResult{std::nullopt, *refusal};
    ItemsCompanion row = std::get<ItemsCompanion>(std::move(checked));
    try {
        const QString code = *row.code.value();
        std::variant<std::optional<QString>, QString> picture = co_await settlePicture(form, code, edited);
        if (const QString *refusal = std::get_if<QString>(&picture))
            co_return ProductSaveResult{std::nullopt, *refusal};
        row.imagePath = std::get<std::optional<QString>>(picture);
        const qint64 id = co_await write(row, edited);
        co_return ProductSaveResult{id, QString()};
    } catch (const std::exception &e) {
        co_return ProductSaveResult{std::nullopt, u"Save failed: "_s + QString::fromUtf8(e.what())};
    }
}

QCoro::Task<std::variant<std::optional<QString>, QString>>
CatalogueService::settlePicture(ProductForm form, QString code, std::optional<Item> edited)
{
    std::optional<QString> stored;
    if (!form.imagePath) {
        const QString name = form.name.trimmed();
        const std::optional<QString> id = co_await resolveBestCatalogImageId(m_images, name, form.categoryName);
        if (id)
            stored = co_await installImageForCatalogId(m_storage, *id, code);
    } else if (!edited || edited->imagePath != form.imagePath) {
        stored = co_await m_storage.saveImageFile(*form.imagePath, code);
        if (!stored)
            co_return u"Unable to process selected image. Please choose another one."_s;
    } else {
        // An unchanged picture is not stored again.
        stored = form.imagePath;
    }
    co_return stored;
}

QCoro::Task<qint64> CatalogueService::write(ItemsCompanion row, std::optional<Item> edited)
{
    const qint64 categoryId = *row.categoryId.value();
    if (!edited) {
        // A new product goes last in its category.
        const qint64 position = co_await nextItemSortOrder(m_db, categoryId);
        row.sortOrder = position;
        co_return co_await InventoryRepository::insertItem(m_db, row);
    }
    // Moving to another category places it last there; otherwise it keeps its place.
    qint64 position = edited->sortOrder;
    if (edited->categoryId != categoryId)
        position = co_await nextItemSortOrder(m_db, categoryId);
    row.sortOrder = position;
    co_await InventoryRepository::updateItem(m_db, edited->id, row);
    co_return edited->id;
}
