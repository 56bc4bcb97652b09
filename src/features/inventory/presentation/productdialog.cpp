/*
 * Builds the add or edit product dialog, with the field sections in a left column and the picture
 * panel in a right one, all inside a scroll area. The shop profile watcher hides the stock, tax
 * and HSN controls as the settings demand, and the category watcher refills the combo, keeping an
 * edited product's category while the list has not loaded. save reads the fields into a
 * ProductForm, hands it to a CatalogueService built from the container's providers, and either
 * emits saved and closes or shows the refusal. Each refusal goes to the message line under its
 * field, or to the line above the buttons when that field is hidden or has none.
 */
#include "features/inventory/presentation/productdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/filepicker.h"
#include "core/state/shopprofile.h"
#include "core/widgets/apptheme.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/domain/catalogueservice.h"
#include "features/inventory/domain/itemimagecatalog.h"
#include "features/inventory/domain/itemimages.h"
#include "features/inventory/presentation/dialogparts.h"
#include "features/inventory/presentation/hsnsearchdialog.h"
#include "features/inventory/presentation/productpicturepanel.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A decimal number with at least one decimal (120 → "120.0").
QString decimalText(double v)
{
    // A whole number below 1e15 goes through qint64 to avoid an exponent: 120 gives "120.0".
    // Anything else uses up to 15 significant digits: 12.5 gives "12.5".
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v)) + u".0"_s;
    return QString::number(v, 'g', 15);
}

// Sets body to the new section's inner layout, which the caller fills next; buildFieldSections
// reuses one body variable for every section.
QFrame *section(const QString &title, QWidget *parent, QVBoxLayout *&body)
{
    auto *frame = new QFrame(parent);
    body = DialogParts::fillSection(frame, title);
    return frame;
}

// The label doubles as the placeholder and the accessible name.
QLineEdit *field(const QString &name, const QString &label, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(label);
    e->setAccessibleName(label);
    return e;
}

// A red line for a refusal, hidden until there is one.
QLabel *messageLine(const QString &objectName, QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setStyleSheet(u"color: #E53E3E;"_s);
    line->setWordWrap(true);
    line->setVisible(false);
    return line;
}

// Zero margins so labelled boxes line up with bare widgets in the same row; the label is the
// input's buddy.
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

// Keeps both watchers alive for the dialog's life, so their changed signals keep arriving.
struct ProductDialog::Watch
{
    std::shared_ptr<CategoryListWatcher> categories;
    std::shared_ptr<ShopProfileNotifier> profile;
};

ProductDialog::ProductDialog(ProviderContainer &container, std::optional<Item> item, QWidget *parent)
    : QDialog(parent), m_container(container), m_item(std::move(item)), m_watch(std::make_unique<Watch>())
{
    setObjectName(u"productDialog"_s);
    const bool editing = m_item.has_value();
    setWindowTitle(editing ? u"Edit Product"_s : u"Add Product"_s);
    resize(940, 680);

    // Title row.
    auto *title = new QLabel(windowTitle(), this);
    title->setObjectName(u"productDialogTitle"_s);
    QFont tf = title->font();
    tf.setBold(true);
    tf = AppTheme::scaledFont(tf, 1.3);
    title->setFont(tf);
    auto *subtitle = new QLabel(u"Manage details, pricing, stock and product image"_s, this);
    QToolButton *close = DialogParts::closeButton(u"productCloseButton"_s, this, this);
    auto *titleText = new QVBoxLayout;
    titleText->addWidget(title);
    titleText->addWidget(subtitle);
    auto *head = new QHBoxLayout;
    head->addLayout(titleText, 1);
    head->addWidget(close, 0, Qt::AlignTop);

    auto *content = new QWidget(this);
    auto *columns = new QHBoxLayout(content);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    // Must run before the picture panel and the tab order, since both read the field pointers it
    // sets.
    buildFieldSections(content, left);
    left->addStretch(1);

    // The lambdas read the fields each time they are called, so suggestions and the picture key
    // follow what is typed now.
    ProductPicturePanel::Product pictured{[this] { return m_name->text(); }, [this] { return categoryName(); },
                                          [this] { return m_code->text(); }};
    m_pictures =
        new ProductPicturePanel(container, m_item ? m_item->imagePath : std::nullopt, std::move(pictured), content);
    connect(m_pictures, &ProductPicturePanel::messageShown, this,
            [this](const QString &text) { showMessage(ProductField::picture, text); });
    right->addWidget(m_pictures);
    auto *pictureError = messageLine(u"productPictureError"_s, content);
    right->addWidget(pictureError);
    // The picture panel itself is the input for picture refusals, so such a message focuses and
    // scrolls to it.
    m_fieldMessages.push_back({ProductField::picture, m_pictures, pictureError});
    right->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Refusals that belong to no field, such as a write that failed.
    m_saveError = messageLine(u"productSaveError"_s, this);

    m_cancel = new QPushButton(u"Cancel"_s, this);
    m_cancel->setObjectName(u"productCancelButton"_s);
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(editing ? u"✓ Save Changes"_s : u"✓ Create Product"_s, this);
    m_save->setObjectName(u"productSaveButton"_s);
    m_save->setAccessibleName(editing ? u"Save Changes"_s : u"Create Product"_s);
    // Enter saves from any field; a focused button (the picture box, Choose) still takes Enter itself.
    m_save->setDefault(true);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_saveError);
    layout->addLayout(actions);

    // Reading order for Tab.
    QList<QWidget *> order{m_name, m_code, m_category,  m_unlimited,   m_price,           m_stock,
                           m_tax,  m_hsn,  m_hsnLookup, m_includesTax, m_discountPercent, m_discountAmount};
    order << m_pictures->tabChain() << m_cancel << m_save << close;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Runs before the name and category signals are connected, so filling the fields starts no
    // suggestion request; one is started explicitly below.
    fillFields();

    // Toggling unlimited stock shows or hides the stock row through applyProfile.
    connect(m_unlimited, &QCheckBox::toggled, this, [this] { applyProfile(); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { m_pictures->refreshSuggestions(); });
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] { m_pictures->refreshSuggestions(); });
    connect(m_hsnLookup, &QToolButton::clicked, this, [this] { lookupHsn(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    m_watch->categories = container.watch(allCategoriesProvider, this);
    connect(m_watch->categories.get(), &Notifier::changed, this, [this] { rebuildCategories(); });
    m_watch->profile = container.watch(shopProfileProvider, this);
    connect(m_watch->profile.get(), &Notifier::changed, this, [this] { applyProfile(); });
    // Run once now so the combo and the visibility match the current values before any change
    // notice.
    rebuildCategories();
    applyProfile();
    m_pictures->refreshSuggestions();
    m_name->setFocus();
}

void ProductDialog::buildFieldSections(QWidget *content, QVBoxLayout *left)
{
    // Set by each section() call to that section's body before the widgets below are added to it.
    QVBoxLayout *body = nullptr;
    // BASIC DETAILS
    left->addWidget(section(u"Basic details"_s, content, body));
    m_name = field(u"productNameField"_s, u"Product Name *"_s, content);
    QWidget *nameBox = labelled(u"Product Name *"_s, m_name, content);
    addMessageLine(nameBox, ProductField::name, m_name, u"productNameError"_s);
    body->addWidget(nameBox);
    m_code = field(u"productCodeField"_s, u"SKU / Barcode"_s, content);
    m_category = new QComboBox(content);
    m_category->setObjectName(u"productCategoryCombo"_s);
    m_category->setAccessibleName(u"Category *"_s);
    m_category->setPlaceholderText(u"Category *"_s);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(labelled(u"SKU / Barcode"_s, m_code, content), 1, Qt::AlignTop);
    QWidget *categoryBox = labelled(u"Category *"_s, m_category, content);
    addMessageLine(categoryBox, ProductField::category, m_category, u"productCategoryError"_s);
    codeRow->addWidget(categoryBox, 1, Qt::AlignTop);
    body->addLayout(codeRow);

    // PRICING & STOCK
    left->addWidget(section(u"Pricing & stock"_s, content, body));
    m_unlimited = new QCheckBox(u"Unlimited stock — Stock is not tracked or reduced when sold"_s, content);
    m_unlimited->setObjectName(u"unlimitedStockSwitch"_s);
    m_unlimited->setAccessibleName(u"Unlimited stock"_s);
    body->addWidget(m_unlimited);
    m_price = field(u"productPriceField"_s, u"Price"_s, content);
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_stock = field(u"productStockField"_s, u"Available stock qty"_s, content);
    m_stock->setInputMethodHints(Qt::ImhDigitsOnly);
    // The stock box gets its own frame so applyProfile can hide it, with its message line, as one
    // piece.
    m_stockRow = new QFrame(content);
    auto *stockLayout = new QVBoxLayout(m_stockRow);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *stockBox = labelled(u"Available stock qty"_s, m_stock, m_stockRow);
    addMessageLine(stockBox, ProductField::stock, m_stock, u"productStockError"_s);
    stockLayout->addWidget(stockBox);
    auto *priceRow = new QHBoxLayout;
    QWidget *priceBox = labelled(u"Price"_s, m_price, content);
    addMessageLine(priceBox, ProductField::price, m_price, u"productPriceError"_s);
    priceRow->addWidget(priceBox, 1, Qt::AlignTop);
    priceRow->addWidget(m_stockRow, 1, Qt::AlignTop);
    body->addLayout(priceRow);

    // TAX DETAILS
    m_taxSection = section(u"Tax details"_s, content, body);
    left->addWidget(m_taxSection);
    m_tax = field(u"productTaxField"_s, u"Tax Percent (%)"_s, m_taxSection);
    m_hsn = field(u"productHsnField"_s, u"HSN Code"_s, m_taxSection);
    m_hsnLookup = new QToolButton(m_taxSection);
    m_hsnLookup->setObjectName(u"hsnLookupButton"_s);
    m_hsnLookup->setText(u"🔍"_s);
    m_hsnLookup->setToolTip(u"Lookup India HSN"_s);
    m_hsnLookup->setAccessibleName(u"Lookup India HSN"_s);
    auto *taxRow = new QHBoxLayout;
    QWidget *taxBox = labelled(u"Tax Percent (%)"_s, m_tax, m_taxSection);
    addMessageLine(taxBox, ProductField::taxPercent, m_tax, u"productTaxError"_s);
    QWidget *hsnBox = labelled(u"HSN Code"_s, m_hsn, m_taxSection);
    addMessageLine(hsnBox, ProductField::hsnCode, m_hsn, u"productHsnError"_s);
    taxRow->addWidget(taxBox, 1, Qt::AlignTop);
    taxRow->addWidget(hsnBox, 1, Qt::AlignTop);
    taxRow->addWidget(m_hsnLookup, 0, Qt::AlignBottom);
    body->addLayout(taxRow);
    m_includesTax =
        new QCheckBox(u"Price includes GST / Tax — Item price already contains the tax amount"_s, m_taxSection);
    m_includesTax->setObjectName(u"priceIncludesTaxSwitch"_s);
    m_includesTax->setAccessibleName(u"Price includes GST / Tax"_s);
    body->addWidget(m_includesTax);

    // DISCOUNT
    left->addWidget(section(u"Discount"_s, content, body));
    m_discountPercent = field(u"productDiscountPercentField"_s, u"Discount (%)"_s, content);
    m_discountAmount = field(u"productDiscountAmountField"_s, u"Discount Amount"_s, content);
    auto *discountRow = new QHBoxLayout;
    QWidget *percentBox = labelled(u"Discount (%)"_s, m_discountPercent, content);
    addMessageLine(percentBox, ProductField::discountPercent, m_discountPercent, u"productDiscountPercentError"_s);
    QWidget *amountBox = labelled(u"Discount Amount"_s, m_discountAmount, content);
    addMessageLine(amountBox, ProductField::discountAmount, m_discountAmount, u"productDiscountAmountError"_s);
    discountRow->addWidget(percentBox, 1, Qt::AlignTop);
    discountRow->addWidget(amountBox, 1, Qt::AlignTop);
    body->addLayout(discountRow);
}

// The edited product's values, or a new product's defaults.
void ProductDialog::fillFields()
{
    if (m_item) {
        m_name->setText(m_item->name);
        m_code->setText(m_item->code.value_or(QString()));
        m_price->setText(decimalText(m_item->price));
        // Unlimited stock shows 0 in the stock field rather than the stored quantity.
        m_stock->setText(m_item->unlimitedStock ? u"0"_s : QString::number(m_item->stockQty));
        m_unlimited->setChecked(m_item->unlimitedStock);
        m_includesTax->setChecked(m_item->priceIncludesTax);
        m_tax->setText(decimalText(m_item->taxPercent));
        m_discountPercent->setText(decimalText(m_item->discountPercent));
        m_discountAmount->setText(decimalText(m_item->discountAmount));
        m_hsn->setText(m_item->hsnCode.value_or(QString()));
        // The combo may still be empty here; rebuildCategories selects this id once the list has
        // it.
        m_pendingCategory = m_item->categoryId;
    } else {
        // A new product starts with zero stock, tax and discounts and an empty price.
        m_stock->setText(u"0"_s);
        m_tax->setText(u"0.0"_s);
        m_discountPercent->setText(u"0.0"_s);
        m_discountAmount->setText(u"0.0"_s);
    }
}

ProductDialog::~ProductDialog() = default;

QCoro::Task<> ProductDialog::present(ProviderContainer &container, std::optional<Item> item, QWidget *parent)
{
    // Awaits until the dialog closes.
    co_await DialogParts::showUntilClosed(new ProductDialog(container, std::move(item), parent));
}

// The line goes under the input inside the same labelled box and is recorded for showMessage and
// clearMessages.
void ProductDialog::addMessageLine(QWidget *box, ProductField field, QWidget *input, const QString &objectName)
{
    QLabel *line = messageLine(objectName, box);
    box->layout()->addWidget(line);
    m_fieldMessages.push_back({field, input, line});
    // Mending the input takes its message away.
    if (auto *edit = qobject_cast<QLineEdit *>(input)) {
        // The line is the connection's context, so the connection ends with the line.
        connect(edit, &QLineEdit::textChanged, line, [line, edit] {
            line->hide();
            edit->setAccessibleDescription(QString());
        });
    } else if (auto *combo = qobject_cast<QComboBox *>(input)) {
        connect(combo, &QComboBox::currentIndexChanged, line, [line] { line->hide(); });
    }
}

// Shown inside the dialog: a message of the application's window would stand behind this modal one.
void ProductDialog::showMessage(ProductField field, const QString &text)
{
    // Falls back to the line above the buttons; if a field has several entries, the last one
    // recorded wins.
    QLabel *line = m_saveError;
    QWidget *input = nullptr;
    for (const FieldMessage &m : m_fieldMessages) {
        if (m.field == field) {
            line = m.line;
            input = m.input;
        }
    }
    // A field the shop's settings hide cannot show its message; the line above the buttons does.
    if (input && !input->isVisibleTo(this)) {
        line = m_saveError;
        input = nullptr;
    }
    line->setText(text);
    line->show();
    if (input) {
        input->setAccessibleDescription(text);
        input->setFocus(Qt::OtherFocusReason);
        // The input is scrolled into view first, then its line, so the message below it is also on
        // screen.
        m_scroll->ensureWidgetVisible(input);
        m_scroll->ensureWidgetVisible(line);
    }
    emit messageShown(text);
}

void ProductDialog::clearMessages()
{
    m_saveError->hide();
    for (const FieldMessage &m : m_fieldMessages) {
        m.line->hide();
        // Also clears the accessible descriptions showMessage set, so screen readers stop reading
        // old refusals.
        m.input->setAccessibleDescription(QString());
    }
}

void ProductDialog::rebuildCategories()
{
    const auto &value = m_watch->categories->value();
    // Keeps the pending id if there is one, else the current choice, so a refill keeps the
    // selection.
    const std::optional<qint64> keep = m_pendingCategory ? m_pendingCategory : chosenCategoryId();
    // Blocking stops clear() and the refill from firing currentIndexChanged, which would start a
    // suggestion request and hide the category message.
    const QSignalBlocker block(m_category);
    m_category->clear();
    if (value.hasData()) {
        for (const Category &c : *value.value)
            m_category->addItem(c.name, c.id);
    }
    const int at = keep ? m_category->findData(*keep) : -1;
    // Index -1 leaves the combo blank with its placeholder when the kept id is not listed.
    m_category->setCurrentIndex(at);
    // Example: pending 7 with the list not loaded gives at = -1, so the pending id is not reset
    // and stays 7; once the loaded list has 7, at >= 0 clears it. A loaded list without 7 also
    // clears it.
    if (at >= 0 || !m_pendingCategory || value.hasData())
        m_pendingCategory.reset();
    // An edited product whose category is not listed keeps it until the user picks another.
    if (at < 0 && keep && !value.hasData())
        m_pendingCategory = keep;
}

std::optional<qint64> ProductDialog::chosenCategoryId() const
{
    // A blank combo falls back to the pending id, so an edited product saves its category even
    // before the list loads.
    if (m_category->currentIndex() < 0)
        return m_pendingCategory;
    return m_category->currentData().toLongLong();
}

std::optional<QString> ProductDialog::categoryName() const
{
    if (m_category->currentIndex() < 0)
        return std::nullopt;
    return m_category->currentText();
}

void ProductDialog::applyProfile()
{
    // Stock controls show only when stock is enabled, the tax section only when tax is enabled,
    // and the HSN lookup only for tax in India.
    const ShopProfile &profile = m_watch->profile->state();
    m_unlimited->setVisible(profile.stockEnabled);
    m_stockRow->setVisible(profile.stockEnabled && !m_unlimited->isChecked());
    m_taxSection->setVisible(profile.taxEnabled);
    m_hsnLookup->setVisible(profile.taxEnabled && profile.country == u"India"_s);
}

QCoro::Task<> ProductDialog::lookupHsn()
{
    QPointer<ProductDialog> self(this);
    const std::optional<HsnInfo> picked = co_await HsnSearchDialog::pick(this);
    // The dialog may have closed while the HSN picker was open, hence the self check.
    if (!self || !picked)
        co_return;
    self->m_hsn->setText(picked->code);
    // The HSN code's GST rate fills the tax field as text.
    self->m_tax->setText(HsnCodes::rateText(picked->gstRate));
}

// The fields are copied as typed; parsing and checking are left to CatalogueService.
ProductForm ProductDialog::form() const
{
    ProductForm f;
    f.name = m_name->text();
    f.code = m_code->text();
    f.categoryId = chosenCategoryId();
    f.categoryName = categoryName();
    f.price = m_price->text();
    f.unlimitedStock = m_unlimited->isChecked();
    f.stock = m_stock->text();
    f.taxPercent = m_tax->text();
    f.hsnCode = m_hsn->text();
    f.priceIncludesTax = m_includesTax->isChecked();
    f.discountPercent = m_discountPercent->text();
    f.discountAmount = m_discountAmount->text();
    f.imagePath = m_pictures->imagePath();
    return f;
}

QCoro::Task<> ProductDialog::save()
{
    // Stops a second click or Enter from starting another save while one runs.
    if (m_saving)
        co_return;
    QPointer<ProductDialog> self(this);
    m_saving = true;
    m_save->setEnabled(false);
    clearMessages();
    const ProductForm typed = form();
    // Copied so the save does not read the dialog after it resumes.
    const std::optional<Item> edited = m_item;
    auto db = m_container.read(appDatabaseProvider);
    auto api = m_container.read(itemImageRemoteApiProvider);
    auto storage = m_container.read(itemImageStorageProvider);
    // Built per save from the providers as they are at this moment.
    CatalogueService catalogue(*db, *api, *storage);
    const ProductSaveResult result = co_await catalogue.saveProduct(typed, edited);
    // The dialog may be gone when the save answers; nothing after this runs then.
    if (!self)
        co_return;
    self->m_saving = false;
    // No item id means a refusal: it is shown at its field and Save is enabled again.
    if (!result.itemId) {
        self->showMessage(result.field, result.message);
        self->m_save->setEnabled(true);
        co_return;
    }
    // saved is emitted before accept() closes the dialog.
    emit self->saved(*result.itemId);
    self->accept();
}

// These accessors forward to the picture panel, which owns the picture state.
const std::optional<QString> &ProductDialog::imagePath() const
{
    return m_pictures->imagePath();
}

const std::optional<QString> &ProductDialog::suggestionKey() const
{
    return m_pictures->suggestionKey();
}

QString ProductDialog::pictureKey() const
{
    return m_pictures->pictureKey();
}
