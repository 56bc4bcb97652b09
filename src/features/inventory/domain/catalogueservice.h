#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

#include "core/database/records.h"

class CatalogueRepository;
class ItemImageRemoteApi;
class ItemImageStorage;

// The product form as the user left it: the texts as typed, the choices as made.
struct ProductForm
{
    QString name;
    QString code;
    std::optional<qint64> categoryId;
    // The chosen category's name, for matching a picture to the product.
    std::optional<QString> categoryName;
    QString price;
    // Off while the shop does not track stock: the form hides the stock inputs, and the save
    // neither checks nor changes the stored figure.
    bool stockTracked = true;
    bool unlimitedStock = false;
    QString stock;
    QString taxPercent;
    QString hsnCode;
    bool priceIncludesTax = false;
    QString discountPercent;
    QString discountAmount;
    // The picture chosen in the form: a stored one, a picked file, or none.
    std::optional<QString> imagePath;
    // The picture is a file the form stored itself (a suggestion or the best match taken): the save
    // keeps that file rather than storing the picture again.
    bool pictureStored = false;
};

// The input of the product form a refusal is about; none when it is about no single field (a
// failing write).
enum class ProductField {
    none,
    name,
    category,
    price,
    stock,
    taxPercent,
    hsnCode,
    discountPercent,
    discountAmount,
    picture,
};

// A save either gives the item's id or the sentence that tells the user why it did not happen, and
// the field that sentence belongs beside.
struct ProductSaveResult
{
    std::optional<qint64> itemId;
    QString message;
    ProductField field = ProductField::none;
};

// Saves a product from the product form: checks the input, refusing what no shop can mean rather
// than rewriting it, settles its picture (the one chosen, else the best catalogue match for its
// name) and inserts or updates the row, placing a new product, or one moved to another category,
// last in its category. A write the database refuses leaves no picture stored for it.
class CatalogueService
{
public:
    CatalogueService(CatalogueRepository &catalogue, ItemImageRemoteApi &images, ItemImageStorage &storage);

    // A new product when `edited` is none, else the changes to that item.
    QCoro::Task<ProductSaveResult> saveProduct(ProductForm form, std::optional<Item> edited);

private:
    struct Refusal
    {
        ProductField field;
        QString message;
    };
    // The row the form stands for, without picture and position; or the refusal. An empty code
    // becomes "ITEM-" and the time in milliseconds.
    static std::variant<ItemsCompanion, Refusal> checkProduct(const ProductForm &form,
                                                              const std::optional<Item> &edited);
    // The stored picture, none when there is none: the form's own when the edited product has it
    // already or the form stored it, else one stored afresh under a new name. A picked file that
    // cannot be stored gives the sentence refusing the save.
    QCoro::Task<std::variant<std::optional<QString>, QString>> settlePicture(ProductForm form, QString code,
                                                                             std::optional<Item> edited);
    QCoro::Task<qint64> write(ItemsCompanion row, std::optional<Item> edited);

    CatalogueRepository &m_catalogue;
    ItemImageRemoteApi &m_images;
    ItemImageStorage &m_storage;
};
