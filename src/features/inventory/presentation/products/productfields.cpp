/*
 * Builds the product dialog's inputs in four titled sections and moves values between them and an
 * Item or a ProductForm. The constructor wraps each input in a labelled box. For each checked
 * input it also adds a hidden message line under it and records it in `messages`, in build order:
 * name, category, stock, price, tax, HSN, discount percent, discount amount. fill writes an item's
 * values, or new-product defaults, into the inputs, and fillForm reads the typed text back.
 * Editing an input hides its message again.
 */
#include "features/inventory/presentation/products/productfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/look/messagecolors.h"
#include "features/inventory/domain/catalogueservice.h"
#include "features/inventory/presentation/dialogparts.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A decimal number with at least one decimal (120 → "120.0").
QString decimalText(double v)
{
    // Whole values below 1e15 go through qint64, which holds them exactly, so 120 gives "120" plus
    // ".0". Anything else, such as 12.5, is printed with up to 15 significant digits and gives
    // "12.5". NaN fails the equality and infinities fail the bound, so both take the second path.
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v)) + u".0"_s;
    return QString::number(v, 'g', 15);
}

// The frame is returned for the caller to place. The layout from DialogParts::fillSection comes
// back through `body`. The constructor reuses one `body` variable, so a section's rows must be
// added before the next section() call replaces it.
QFrame *section(const QString &title, QWidget *parent, QVBoxLayout *&body)
{
    auto *frame = new QFrame(parent);
    body = DialogParts::fillSection(frame, title);
    return frame;
}

// The label serves as both placeholder and accessible name; `name` becomes the object name.
QLineEdit *field(const QString &name, const QString &label, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(label);
    e->setAccessibleName(label);
    return e;
}

// The label goes over the input in a margin-free vertical layout, and the buddy link sends the
// label's mnemonic to the input. addMessageLine relies on this box having that layout to append
// the message line under the input.
QWidget *labelled(const QString &label, QWidget *input, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(label, box);
    text->setBuddy(input);
    l->addWidget(text);
    l->addWidget(input);
    return box;
}
} // namespace

// The danger colour is set through a style sheet. Starting hidden, the line takes no room until a
// message is shown, and word wrap lets a long message grow downwards instead of widening the row.
QLabel *ProductFields::messageLine(const QString &objectName, QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setStyleSheet(u"color: %1;"_s.arg(MessageColors::danger.name()));
    line->setWordWrap(true);
    line->setVisible(false);
    return line;
}

ProductFields::ProductFields(QWidget *content, QVBoxLayout *left)
{
    QVBoxLayout *body = nullptr;
    // BASIC DETAILS
    left->addWidget(section(u"Basic details"_s, content, body));
    name = field(u"productNameField"_s, u"Product Name *"_s, content);
    QWidget *nameBox = labelled(u"Product Name *"_s, name, content);
    addMessageLine(nameBox, ProductField::name, name, u"productNameError"_s);
    body->addWidget(nameBox);
    code = field(u"productCodeField"_s, u"SKU / Barcode"_s, content);
    category = new QComboBox(content);
    category->setObjectName(u"productCategoryCombo"_s);
    category->setAccessibleName(u"Category *"_s);
    category->setPlaceholderText(u"Category *"_s);
    // SKU and category share a row with equal stretch. Top alignment keeps the SKU box in place
    // when a message appears under the category combo.
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(labelled(u"SKU / Barcode"_s, code, content), 1, Qt::AlignTop);
    QWidget *categoryBox = labelled(u"Category *"_s, category, content);
    addMessageLine(categoryBox, ProductField::category, category, u"productCategoryError"_s);
    codeRow->addWidget(categoryBox, 1, Qt::AlignTop);
    body->addLayout(codeRow);

    // PRICING & STOCK
    left->addWidget(section(u"Pricing & stock"_s, content, body));
    unlimited = new QCheckBox(u"Unlimited stock — Stock is not tracked or reduced when sold"_s, content);
    unlimited->setObjectName(u"unlimitedStockSwitch"_s);
    unlimited->setAccessibleName(u"Unlimited stock"_s);
    body->addWidget(unlimited);
    price = field(u"productPriceField"_s, u"Price"_s, content);
    price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    stock = field(u"productStockField"_s, u"Available stock qty"_s, content);
    stock->setInputMethodHints(Qt::ImhDigitsOnly);
    // The stock box sits in its own frame, exposed as stockRow, so the stock input and its message
    // can be hidden together while the price beside it stays.
    stockRow = new QFrame(content);
    auto *stockLayout = new QVBoxLayout(stockRow);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *stockBox = labelled(u"Available stock qty"_s, stock, stockRow);
    addMessageLine(stockBox, ProductField::stock, stock, u"productStockError"_s);
    stockLayout->addWidget(stockBox);
    auto *priceRow = new QHBoxLayout;
    QWidget *priceBox = labelled(u"Price"_s, price, content);
    addMessageLine(priceBox, ProductField::price, price, u"productPriceError"_s);
    priceRow->addWidget(priceBox, 1, Qt::AlignTop);
    priceRow->addWidget(stockRow, 1, Qt::AlignTop);
    body->addLayout(priceRow);

    // TAX DETAILS
    taxSection = section(u"Tax details"_s, content, body);
    left->addWidget(taxSection);
    tax = field(u"productTaxField"_s, u"Tax Percent (%)"_s, taxSection);
    hsn = field(u"productHsnField"_s, u"HSN Code"_s, taxSection);
    hsnLookup = new QToolButton(taxSection);
    hsnLookup->setObjectName(u"hsnLookupButton"_s);
    hsnLookup->setText(u"🔍"_s);
    hsnLookup->setToolTip(u"Lookup India HSN"_s);
    hsnLookup->setAccessibleName(u"Lookup India HSN"_s);
    auto *taxRow = new QHBoxLayout;
    QWidget *taxBox = labelled(u"Tax Percent (%)"_s, tax, taxSection);
    addMessageLine(taxBox, ProductField::taxPercent, tax, u"productTaxError"_s);
    QWidget *hsnBox = labelled(u"HSN Code"_s, hsn, taxSection);
    addMessageLine(hsnBox, ProductField::hsnCode, hsn, u"productHsnError"_s);
    taxRow->addWidget(taxBox, 1, Qt::AlignTop);
    taxRow->addWidget(hsnBox, 1, Qt::AlignTop);
    taxRow->addWidget(hsnLookup, 0, Qt::AlignBottom);
    body->addLayout(taxRow);
    includesTax = new QCheckBox(u"Price includes GST / Tax — Item price already contains the tax amount"_s, taxSection);
    includesTax->setObjectName(u"priceIncludesTaxSwitch"_s);
    includesTax->setAccessibleName(u"Price includes GST / Tax"_s);
    body->addWidget(includesTax);

    // DISCOUNT
    left->addWidget(section(u"Discount"_s, content, body));
    discountPercent = field(u"productDiscountPercentField"_s, u"Discount (%)"_s, content);
    discountAmount = field(u"productDiscountAmountField"_s, u"Discount Amount"_s, content);
    auto *discountRow = new QHBoxLayout;
    QWidget *percentBox = labelled(u"Discount (%)"_s, discountPercent, content);
    addMessageLine(percentBox, ProductField::discountPercent, discountPercent, u"productDiscountPercentError"_s);
    QWidget *amountBox = labelled(u"Discount Amount"_s, discountAmount, content);
    addMessageLine(amountBox, ProductField::discountAmount, discountAmount, u"productDiscountAmountError"_s);
    discountRow->addWidget(percentBox, 1, Qt::AlignTop);
    discountRow->addWidget(amountBox, 1, Qt::AlignTop);
    body->addLayout(discountRow);
}

void ProductFields::fill(const std::optional<Item> &item)
{
    // For a new product only stock, tax and the discounts get defaults. Name, code, price and both
    // switches keep what the constructor left, which is empty text and unchecked boxes.
    if (item) {
        name->setText(item->name);
        // A missing code or HSN shows as an empty field. Because setText fires textChanged,
        // filling also hides any message that is shown.
        code->setText(item->code.value_or(QString()));
        price->setText(decimalText(item->price));
        // An unlimited item keeps its counted stock; the field holds it, hidden, so that switching
        // unlimited off shows it again and a save keeps it.
        stock->setText(QString::number(item->stockQty));
        unlimited->setChecked(item->unlimitedStock);
        includesTax->setChecked(item->priceIncludesTax);
        tax->setText(decimalText(item->taxPercent));
        discountPercent->setText(decimalText(item->discountPercent));
        discountAmount->setText(decimalText(item->discountAmount));
        hsn->setText(item->hsnCode.value_or(QString()));
    } else {
        stock->setText(u"0"_s);
        tax->setText(u"0.0"_s);
        discountPercent->setText(u"0.0"_s);
        discountAmount->setText(u"0.0"_s);
    }
}

// The line is made inside `box` and recorded with its field and input, so a refusal for that field
// can be shown there. Each connection uses the line as its context, so the connection ends with
// the line. Line edits hide the message on any text change and also empty their accessible
// description. Combos hide it when their current index changes. Other input types never hide it.
void ProductFields::addMessageLine(QWidget *box, ProductField field, QWidget *input, const QString &objectName)
{
    QLabel *line = messageLine(objectName, box);
    box->layout()->addWidget(line);
    messages.push_back({field, input, line});
    // Mending the input takes its message away.
    if (auto *edit = qobject_cast<QLineEdit *>(input)) {
        QObject::connect(edit, &QLineEdit::textChanged, line, [line, edit] {
            line->hide();
            edit->setAccessibleDescription(QString());
        });
    } else if (auto *combo = qobject_cast<QComboBox *>(input)) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, line, [line] { line->hide(); });
    }
}

// Text is copied as typed, without parsing, so empty or malformed numbers reach the form
// unchanged.
void ProductFields::fillForm(ProductForm &f) const
{
    f.name = name->text();
    f.code = code->text();
    f.price = price->text();
    f.unlimitedStock = unlimited->isChecked();
    f.stock = stock->text();
    f.taxPercent = tax->text();
    f.hsnCode = hsn->text();
    f.priceIncludesTax = includesTax->isChecked();
    f.discountPercent = discountPercent->text();
    f.discountAmount = discountAmount->text();
}
