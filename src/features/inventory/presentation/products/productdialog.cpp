/*
 * Builds the add or edit product form in a scrolling two-column layout, with fields on the left
 * and the picture panel on the right, and saves it through CatalogueService. The constructor wires
 * the fields, the category watcher and the shop profile, so the category list and the visible
 * sections follow their changes. rebuildCategories keeps the chosen category across rebuilds, and
 * holds it in m_pendingCategory while the list has no data. save gathers the form, blocks closing
 * while the write runs, and either shows the refusal beside its field or emits saved and accepts.
 */
#include "features/inventory/presentation/products/productdialog.h"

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

#include "core/look/apptheme.h"
#include "core/state/shopprofile.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/domain/catalogueservice.h"
#include "features/inventory/presentation/dialogparts.h"
#include "features/inventory/presentation/pictures/productpicturepanel.h"
#include "features/inventory/presentation/products/hsnsearchdialog.h"
#include "features/inventory/presentation/products/productfields.h"

using namespace Qt::Literals::StringLiterals;

// Holds the category watcher's shared pointer, so the subscription lasts as long as the dialog.
struct ProductDialog::Watch
{
    std::shared_ptr<CategoryListWatcher> categories;
};

ProductDialog::ProductDialog(ProductDialogDeps deps, std::optional<Item> item, QWidget *parent)
    : QDialog(parent), m_deps(std::move(deps)), m_item(std::move(item)), m_watch(std::make_unique<Watch>())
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
    m_close = close;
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

    m_fields = std::make_unique<ProductFields>(content, left);
    left->addStretch(1);

    // The panel reads the name, category and code through these callbacks, so it sees the fields'
    // current contents each time rather than their values now.
    ProductPicturePanel::Product pictured{[this] { return m_fields->name->text(); }, [this] { return categoryName(); },
                                          [this] { return m_fields->code->text(); }};
    m_pictures = new ProductPicturePanel(m_deps.pictures, m_item ? m_item->imagePath : std::nullopt,
                                         std::move(pictured), content);
    connect(m_pictures, &ProductPicturePanel::messageShown, this,
            [this](const QString &text) { showMessage(ProductField::picture, text); });
    right->addWidget(m_pictures);
    auto *pictureError = ProductFields::messageLine(u"productPictureError"_s, content);
    right->addWidget(pictureError);
    // Registering the panel as the picture field's input lets showMessage and clearMessages treat
    // picture errors like those of any other field.
    m_fields->messages.push_back({ProductField::picture, m_pictures, pictureError});
    right->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Refusals that belong to no field, such as a write that failed.
    m_saveError = ProductFields::messageLine(u"productSaveError"_s, this);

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
    const ProductFields &f = *m_fields;
    // setTabOrder is applied pairwise along this list, so each widget hands focus to the next; a
    // new field must be inserted here in its place.
    QList<QWidget *> order{f.name, f.code, f.category,  f.unlimited,   f.price,           f.stock,
                           f.tax,  f.hsn,  f.hsnLookup, f.includesTax, f.discountPercent, f.discountAmount};
    order << m_pictures->tabChain() << m_cancel << m_save << close;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Filling comes before the signal connections below, so it fires none of them. The item's
    // category is held as pending because the combo has no entries until rebuildCategories runs.
    m_fields->fill(m_item);
    if (m_item)
        m_pendingCategory = m_item->categoryId;

    connect(m_fields->unlimited, &QCheckBox::toggled, this, [this] { applyProfile(); });
    connect(m_fields->name, &QLineEdit::textChanged, this, [this] { m_pictures->refreshSuggestions(); });
    connect(m_fields->category, &QComboBox::currentIndexChanged, this, [this] { m_pictures->refreshSuggestions(); });
    connect(m_fields->hsnLookup, &QToolButton::clicked, this, [this] { lookupHsn(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    // After wiring, rebuildCategories and applyProfile run once by hand so the first state shows
    // without waiting for a change.
    m_watch->categories = m_deps.categories.watch(this);
    connect(m_watch->categories.get(), &Notifier::changed, this, [this] { rebuildCategories(); });
    connect(m_deps.profile.get(), &Notifier::changed, this, [this] { applyProfile(); });
    rebuildCategories();
    applyProfile();
    m_pictures->refreshSuggestions();
    m_fields->name->setFocus();
}

ProductDialog::~ProductDialog() = default;

QCoro::Task<> ProductDialog::present(ProductDialogDeps deps, std::optional<Item> item, QWidget *parent)
{
    auto *dialog = new ProductDialog(std::move(deps), std::move(item), parent);
    co_await DialogParts::showUntilClosed(dialog);
}

// Shown inside the dialog: a message of the application's window would stand behind this modal one.
void ProductDialog::showMessage(ProductField field, const QString &text)
{
    // Falls back to the line above the buttons; if several entries match the field, the last one
    // in the list wins.
    QLabel *line = m_saveError;
    QWidget *input = nullptr;
    for (const ProductFields::Message &m : m_fields->messages) {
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
    // Only a field message moves focus and scrolls: the input, then its line, are brought into
    // view, so the line ends up visible.
    if (input) {
        input->setAccessibleDescription(text);
        input->setFocus(Qt::OtherFocusReason);
        m_scroll->ensureWidgetVisible(input);
        m_scroll->ensureWidgetVisible(line);
    }
    emit messageShown(text);
}

void ProductDialog::clearMessages()
{
    // Undoes everything showMessage sets: every line is hidden and each input's accessible
    // description is blanked.
    m_saveError->hide();
    for (const ProductFields::Message &m : m_fields->messages) {
        m.line->hide();
        m.input->setAccessibleDescription(QString());
    }
}

void ProductDialog::rebuildCategories()
{
    const auto &value = m_watch->categories->value();
    // The pending id wins over the current selection, because the clear below would lose that
    // selection.
    const std::optional<qint64> keep = m_pendingCategory ? m_pendingCategory : chosenCategoryId();
    // Blocking keeps the clear and refill from firing currentIndexChanged, which would refresh the
    // picture suggestions at each step.
    const QSignalBlocker block(m_fields->category);
    m_fields->category->clear();
    if (value.hasData()) {
        for (const Category &c : *value.value)
            m_fields->category->addItem(c.name, c.id);
    }
    // Suppose an item in category 7 is edited before the categories load. There is no data, so at
    // is -1 and keep is 7, and 7 stays pending. Once a list containing 7 arrives, at finds it and
    // the pending id clears. If the list lacks 7, the pending id clears and nothing is selected. A
    // user's current choice is likewise kept pending when the list loses its data.
    const int at = keep ? m_fields->category->findData(*keep) : -1;
    m_fields->category->setCurrentIndex(at);
    if (at >= 0 || !m_pendingCategory || value.hasData())
        m_pendingCategory.reset();
    // An edited product whose category is not listed keeps it until the user picks another.
    if (at < 0 && keep && !value.hasData())
        m_pendingCategory = keep;
}

std::optional<qint64> ProductDialog::chosenCategoryId() const
{
    // With nothing selected, the pending id still counts, so saving before the list loads keeps
    // the edited item's category.
    if (m_fields->category->currentIndex() < 0)
        return m_pendingCategory;
    return m_fields->category->currentData().toLongLong();
}

std::optional<QString> ProductDialog::categoryName() const
{
    if (m_fields->category->currentIndex() < 0)
        return std::nullopt;
    return m_fields->category->currentText();
}

// Only visibility changes; hidden fields keep their values, and showMessage sends their messages
// to the line above the buttons. Runs again on each profile change and on each toggle of
// unlimited.
void ProductDialog::applyProfile()
{
    const ShopProfile &profile = m_deps.profile->state();
    m_fields->unlimited->setVisible(profile.stockEnabled);
    m_fields->stockRow->setVisible(profile.stockEnabled && !m_fields->unlimited->isChecked());
    m_fields->taxSection->setVisible(profile.taxEnabled);
    m_fields->hsnLookup->setVisible(profile.taxEnabled && profile.country == u"India"_s);
}

QCoro::Task<> ProductDialog::lookupHsn()
{
    // The pick awaits a nested dialog, and this dialog may be destroyed meanwhile; the QPointer
    // tells whether it still exists before its fields are written.
    QPointer<ProductDialog> self(this);
    const std::optional<HsnInfo> picked = co_await HsnSearchDialog::pick(this);
    if (!self || !picked)
        co_return;
    self->m_fields->hsn->setText(picked->code);
    self->m_fields->tax->setText(HsnCodes::rateText(picked->gstRate));
}

ProductForm ProductDialog::form() const
{
    // Adds what the fields cannot supply: the category from the combo or the pending id, the
    // picture panel's path and whether it stored the picture, and whether the shop tracks stock.
    ProductForm f;
    m_fields->fillForm(f);
    f.categoryId = chosenCategoryId();
    f.categoryName = categoryName();
    f.imagePath = m_pictures->imagePath();
    f.pictureStored = m_pictures->storedThePicture();
    f.stockTracked = m_deps.profile->state().stockEnabled;
    return f;
}

QCoro::Task<> ProductDialog::save()
{
    // Stops a second click or Enter from starting another save while one is pending; the flag is
    // cleared only in the answer handler below.
    if (m_saving)
        co_return;
    m_saving = true;
    // A product the shop saw cancelled is never stored: nothing closes the dialog until the save
    // has answered.
    const SaveInFlight inFlight(this, {m_save, m_cancel, m_close});
    clearMessages();
    // The form and the edited item are read once here, so the save works on the values as they
    // were when it started.
    const ProductForm typed = form();
    const std::optional<Item> edited = m_item;
    auto repository = m_deps.repository();
    auto api = m_deps.pictures.imageApi();
    auto storage = m_deps.pictures.imageStorage();
    CatalogueService catalogue(*repository, *api, *storage);
    auto saving = catalogue.saveProduct(typed, edited);
    // Settled whether or not the dialog is still there when the save answers (it may go with its
    // window): the picture a stored product names stays, the others go.
    auto settled = m_pictures->holdPicturesFor(std::move(saving));
    // On a refusal the handler leaves every field as typed, shows the message and allows saving
    // again; on success it emits saved with the stored id before closing.
    auto answered = answerView(this, std::move(settled), [this](const ProductSaveResult &result) {
        m_saving = false;
        if (!result.itemId) {
            showMessage(result.field, result.message);
            return;
        }
        emit saved(*result.itemId);
        accept();
    });
    co_await std::move(answered);
}

const std::optional<QString> &ProductDialog::imagePath() const
{
    // The picture state lives in the panel; these accessors only forward to it.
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
