#include "features/inventory/domain/catalogueservice.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "core/database/databasefailure.h"
#include "features/inventory/data/cataloguerepository.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/domain/itemimages.h"
#include "features/inventory/domain/posvalidators.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int maxNameLength = 100;
// Far above any shop's shelf, and far enough below the integer limit that sales, returns and
// receipts added to it never overflow.
constexpr qint64 maxStock = 999999999;

// A form number: none when the field is empty, the value when it reads as a finite number, and
// NaN when it does not (the caller refuses it).
std::optional<double> readFormNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}
} // namespace

CatalogueService::CatalogueService(CatalogueRepository &catalogue, ItemImageRemoteApi &images,
                                   ItemImageStorage &storage)
    : m_catalogue(catalogue), m_images(images), m_storage(storage)
{
}

std::variant<ItemsCompanion, CatalogueService::Refusal>
CatalogueService::checkProduct(const ProductForm &form, const std::optional<Item> &edited)
{
    const QString name = form.name.trimmed();
    if (name.isEmpty())
        return Refusal{ProductField::name, u"Product name and category are required."_s};
    if (!form.categoryId)
        return Refusal{ProductField::category, u"Product name and category are required."_s};
    if (name.size() > maxNameLength)
        return Refusal{ProductField::name, u"Name: at most 100 characters"_s};

    // Empty means 0; anything else must be a price a shop can charge, never rewritten into one.
    const double price = readFormNumber(form.price).value_or(0.0);
    if (std::isnan(price))
        return Refusal{ProductField::price, u"Enter a valid price"_s};
    if (price < 0)
        return Refusal{ProductField::price, u"Price: cannot be negative"_s};
    if (price > PosValidators::maxPrice)
        return Refusal{ProductField::price, u"Price: at most 99,999,999.99"_s};

    // Unlimited stock keeps the figure the item had; the field is hidden then. A shop that does
    // not track stock still has its sales lower the figure, so an edited product's figure may be
    // below zero: it is not checked and the save leaves it as stored (none here).
    std::optional<qint64> stock = 0;
    if (!form.stockTracked) {
        stock = edited ? std::nullopt : std::optional<qint64>(0);
    } else if (form.unlimitedStock) {
        stock = edited ? edited->stockQty : 0;
    } else if (const QString stockText = form.stock.trimmed(); !stockText.isEmpty()) {
        static const QRegularExpression wholeNumber(u"^[+-]?[0-9]+$"_s);
        if (!wholeNumber.match(stockText).hasMatch())
            return Refusal{ProductField::stock, u"Stock: enter a whole number"_s};
        bool ok = false;
        qint64 typed = stockText.toLongLong(&ok);
        // Only a figure beyond the integer range does not convert.
        if (!ok)
            typed = stockText.startsWith(u'-') ? -1 : maxStock + 1;
        if (typed < 0)
            return Refusal{ProductField::stock, u"Stock quantity cannot be negative."_s};
        if (typed > maxStock)
            return Refusal{ProductField::stock, u"Stock: at most 999,999,999"_s};
        stock = typed;
    }

    // Tax above 100 % is held to 100; below 0 or not a number is refused.
    const double tax = readFormNumber(form.taxPercent).value_or(0.0);
    if (std::isnan(tax) || tax < 0)
        return Refusal{ProductField::taxPercent, u"Tax: enter a number of 0 or more"_s};
    // A discount beyond the whole price would store a line below zero in a sale.
    const double discountPercent = readFormNumber(form.discountPercent).value_or(0.0);
    if (std::isnan(discountPercent) || discountPercent < 0 || discountPercent > 100)
        return Refusal{ProductField::discountPercent, u"Discount: enter a number from 0 to 100"_s};
    const double discountAmount = readFormNumber(form.discountAmount).value_or(0.0);
    if (std::isnan(discountAmount) || discountAmount < 0 || discountAmount > price)
        return Refusal{ProductField::discountAmount, u"Discount amount: enter a number from 0 to the price"_s};

    const QString hsnText = form.hsnCode.trimmed();
    const std::optional<QString> hsn = hsnText.isEmpty() ? std::nullopt : std::optional(hsnText);
    if (const auto problem = PosValidators::validateHsn(hsn))
        return Refusal{ProductField::hsnCode, *problem};
    // The code is kept exactly as typed.
    QString code = form.code;
    if (code.isEmpty())
        code = u"ITEM-"_s + QString::number(QDateTime::currentMSecsSinceEpoch());

    ItemsCompanion row;
    row.name = name;
    row.code = code;
    row.categoryId = *form.categoryId;
    row.price = price;
    if (stock)
        row.stockQty = *stock;
    row.unlimitedStock = form.unlimitedStock;
    row.taxPercent = PosValidators::clampTaxPercent(tax);
    row.discountPercent = discountPercent;
    row.discountAmount = discountAmount;
    row.hsnCode = hsn;
    row.priceIncludesTax = form.priceIncludesTax;
    return row;
}

QCoro::Task<ProductSaveResult> CatalogueService::saveProduct(ProductForm form, std::optional<Item> edited)
{
    std::variant<ItemsCompanion, Refusal> checked = checkProduct(form, edited);
    if (const Refusal *refusal = std::get_if<Refusal>(&checked))
        co_return ProductSaveResult{std::nullopt, refusal->message, refusal->field};
    ItemsCompanion row = std::get<ItemsCompanion>(std::move(checked));
    try {
        const QString code = *row.code.value();
        std::variant<std::optional<QString>, QString> picture = co_await settlePicture(form, code, edited);
        if (const QString *refusal = std::get_if<QString>(&picture))
            co_return ProductSaveResult{std::nullopt, *refusal, ProductField::picture};
        const std::optional<QString> stored = std::get<std::optional<QString>>(picture);
        row.imagePath = stored;
        try {
            const qint64 id = co_await write(row, edited);
            co_return ProductSaveResult{id, QString()};
        } catch (const std::exception &) {
            // Every picture but the form's own was stored under a new name for this write alone:
            // no row names it. The form's own is the product's, or the form's until it closes.
            if (stored && stored != form.imagePath)
                QFile::remove(*stored);
            throw;
        }
    } catch (const std::exception &e) {
        co_return ProductSaveResult{std::nullopt, u"Save failed: "_s + DatabaseFailure::describe(e)};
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
    } else if ((edited && edited->imagePath == form.imagePath) ||
               (form.pictureStored && QFileInfo::exists(*form.imagePath))) {
        // An unchanged picture, or one the form stored, is not stored again.
        stored = form.imagePath;
    } else {
        stored = co_await m_storage.saveImageFile(*form.imagePath, code);
        if (!stored)
            co_return u"Unable to process selected image. Please choose another one."_s;
    }
    co_return stored;
}

QCoro::Task<qint64> CatalogueService::write(ItemsCompanion row, std::optional<Item> edited)
{
    const qint64 categoryId = *row.categoryId.value();
    if (!edited) {
        // A new product goes last in its category.
        const qint64 position = co_await m_catalogue.nextItemSortOrder(categoryId);
        row.sortOrder = position;
        co_return co_await m_catalogue.insertItem(row);
    }
    // Moving to another category places it last there; otherwise it keeps its place.
    qint64 position = edited->sortOrder;
    if (edited->categoryId != categoryId)
        position = co_await m_catalogue.nextItemSortOrder(categoryId);
    row.sortOrder = position;
    const qint64 id = edited->id;
    co_await m_catalogue.updateItem(id, row);
    co_return id;
}
