/*
 * Page for writing a new estimate. The left pane searches the active catalogue, and the right pane
 * holds the title, an optional expiry, optional customer fields and an EstimateLineEditor that
 * owns the lines and the discount. The constructor builds both panes, wires the controls, then
 * starts reading the catalogue without waiting for it. Save checks the title and lines, turns each
 * line into a QuotationItemRow, takes the figures from EstimateDraftTotals, stores everything
 * through the quotation repository, and then leaves through the router. m_saving blocks a second
 * save and keeps Save disabled while one is running.
 */
#include "features/quotations/presentation/createestimatescreen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/analytics/appanalytics.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/rowtap.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/thumbnailcache.h"
#include "core/widgets/viewjob.h"
#include "features/customers/domain/customermodule.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/presentation/estimatedates.h"
#include "features/quotations/presentation/estimatelineeditor.h"
#include "features/quotations/presentation/validuntildialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Every message stays for four seconds; its colour is neutral unless one is given.
void say(const QString &text, const QColor &colour = MessageColors::neutral)
{
    showAppSnackBar(text, colour, std::chrono::seconds(4));
}
} // namespace

CreateEstimateScreen::CreateEstimateScreen(CreateEstimateScreenDeps deps, std::optional<EstimateSeed> fromCart,
                                           QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"createEstimateScreen"_s);
    // Records whether a seed was passed at all, even one with no lines.
    setProperty("fromCart", fromCart.has_value());
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // The button is made without text and then given the ✕ glyph, with an accessible name so that
    // a screen reader announces a word.
    auto *closeButton = m_close = makeButton(QString(), u"estimateClose"_s, this, u"Close"_s);
    closeButton->setText(u"✕"_s);
    closeButton->setAccessibleName(u"Close"_s);
    auto *title = new QLabel(u"New estimate"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 22px; font-weight: 600;"_s);
    m_save = makeButton(u"Save"_s, u"estimateSave"_s, this);
    bar->addWidget(closeButton);
    bar->addWidget(title, 1);
    bar->addWidget(m_save);
    column->addLayout(bar);

    auto *panes = new QHBoxLayout;
    panes->addLayout(buildPicker(), 1);
    panes->addLayout(buildEstimate(), 1);
    column->addLayout(panes, 1);

    // An explicit tab order runs across both panes and ends at the line editor's custom-line
    // button.
    setTabOrder(closeButton, m_save);
    setTabOrder(m_save, m_search);
    setTabOrder(m_search, m_customItem);
    setTabOrder(m_customItem, m_pickerView);
    setTabOrder(m_pickerView, m_title);
    setTabOrder(m_title, m_date);
    setTabOrder(m_date, m_clearDate);
    setTabOrder(m_clearDate, m_customerName);
    setTabOrder(m_customerName, m_customerPhone);
    setTabOrder(m_customerPhone, m_lineEditor->customButton());

    connectControls(closeButton);
    // The customer fields follow the notifier's state now and again on each change.
    m_customerFields->setVisible(m_deps.customerModuleVisible->state());
    // With no date, the button reads "No expiry" and the clear button is hidden.
    setValidUntil(std::nullopt);
    // Before the catalogue arrives, the catalogue is empty, so the picker shows "No products in
    // inventory".
    refreshPicker();
    m_lineEditor->renderLines();
    // start is not awaited here: the page is usable at once, and the picker fills when the read
    // answers.
    start(std::move(fromCart));
}

QVBoxLayout *CreateEstimateScreen::buildPicker()
{
    auto *left = new QVBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"estimateSearch"_s);
    m_search->setPlaceholderText(u"Search products…"_s);
    m_search->setAccessibleName(u"Search products"_s);
    // A code scanned here finds its product, also while the register lies under this page.
    ScannerListener::letScansInto(m_search);
    auto *pickerHintRow = new QHBoxLayout;
    pickerHintRow->addWidget(new QLabel(u"Tap a product to add, or add a custom line"_s, this), 1);
    m_customItem = makeButton(u"Custom item"_s, u"estimateCustomItem"_s, this);
    pickerHintRow->addWidget(m_customItem);
    m_pickerView = new QListView(this);
    m_pickerView->setObjectName(u"estimatePicker"_s);
    m_pickerView->setAccessibleName(u"Products"_s);
    m_pickerView->setUniformItemSizes(true);
    m_pickerView->setItemDelegate(new EstimatePickerDelegate(m_pickerView));
    m_pickerView->setModel(&m_picker);
    m_pickerEmpty = new QLabel(this);
    m_pickerEmpty->setObjectName(u"estimatePickerEmpty"_s);
    left->addWidget(m_search);
    left->addLayout(pickerHintRow);
    left->addWidget(m_pickerView, 1);
    left->addWidget(m_pickerEmpty);
    return left;
}

QVBoxLayout *CreateEstimateScreen::buildEstimate()
{
    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    // The default title carries today's date, e.g. "Estimate " followed by estimateDateText of
    // now.
    m_title = new QLineEdit(u"Estimate "_s + estimateDateText(QDateTime::currentDateTime()), this);
    m_title->setObjectName(u"estimateTitle"_s);
    m_title->setAccessibleName(u"Estimate title"_s);
    form->addRow(u"Estimate title"_s, m_title);
    auto *dateRow = new QHBoxLayout;
    m_date = makeButton(u"No expiry"_s, u"estimateValidUntil"_s, this);
    m_date->setAccessibleName(u"Valid until (optional)"_s);
    m_clearDate = makeButton(QString(), u"estimateClearDate"_s, this, u"Clear"_s);
    m_clearDate->setText(u"✕"_s);
    dateRow->addWidget(m_date, 1);
    dateRow->addWidget(m_clearDate);
    form->addRow(u"Valid until (optional)"_s, dateRow);
    right->addLayout(form);
    right->addWidget(buildCustomerFields());
    // A custom line takes the category of the catalogue's first item (1 before it is read).
    auto customCategory = [this] { return m_catalogue.items().isEmpty() ? 1 : m_catalogue.items().first().categoryId; };
    m_lineEditor =
        new EstimateLineEditor(m_deps.currency, m_deps.themeMode, m_deps.shopProfile, customCategory, this, right);
    return right;
}

QWidget *CreateEstimateScreen::buildCustomerFields()
{
    m_customerFields = new QWidget(this);
    auto *customerForm = new QFormLayout(m_customerFields);
    customerForm->setContentsMargins(0, 0, 0, 0);
    m_customerName = new QLineEdit(m_customerFields);
    m_customerName->setObjectName(u"estimateCustomerName"_s);
    m_customerName->setAccessibleName(u"Customer name (optional)"_s);
    m_customerPhone = new QLineEdit(m_customerFields);
    m_customerPhone->setObjectName(u"estimateCustomerPhone"_s);
    m_customerPhone->setAccessibleName(u"Customer phone (optional)"_s);
    m_customerPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    customerForm->addRow(u"Customer name (optional)"_s, m_customerName);
    customerForm->addRow(u"Customer phone (optional)"_s, m_customerPhone);
    return m_customerFields;
}

void CreateEstimateScreen::connectControls(QPushButton *closeButton)
{
    // Closing without a save pops with an empty QVariant.
    connect(closeButton, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_customItem, &QPushButton::clicked, this, [this] { m_lineEditor->addCustom(); });
    connect(m_date, &QPushButton::clicked, this, [this] { pickDate(); });
    connect(m_clearDate, &QPushButton::clicked, this, [this] { setValidUntil(std::nullopt); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { refreshPicker(); });
    // A tapped row adds the item at that picker row.
    onRowTapped(m_pickerView, [this](const QModelIndex &i) { addItem(m_picker.item(i.row())); });
    // Save waits for a line, and for a save that runs.
    connect(m_lineEditor, &EstimateLineEditor::rendered, this,
            [this] { m_save->setEnabled(!m_saving && !m_lineEditor->lines().isEmpty()); });
    // A picture decoded off the UI thread shows as soon as it is ready.
    connect(&ThumbnailCache::instance(), &ThumbnailCache::ready, m_pickerView->viewport(),
            qOverload<>(&QWidget::update));
    connect(m_deps.customerModuleVisible.get(), &Notifier::changed, this,
            [this] { m_customerFields->setVisible(m_deps.customerModuleVisible->state()); });
}

QCoro::Task<> CreateEstimateScreen::start(std::optional<EstimateSeed> fromCart)
{
    // A seed with no lines is ignored, so the estimate starts blank.
    if (fromCart && !fromCart->lines.isEmpty())
        m_lineEditor->startFrom(*fromCart);
    auto repo = m_deps.items();
    auto reading = repo->allItems();
    auto answered = answerView(
        this, std::move(reading),
        [this](const QList<Item> &items) {
            // Rebuilding the catalogue drops inactive items; the picker is then redrawn against
            // the current search.
            m_catalogue = EstimateCatalogue(items);
            m_catalogueLoaded = true;
            refreshPicker();
        },
        // The picker stays empty; custom lines still work.
        [] {});
    co_await std::move(answered);
}

void CreateEstimateScreen::refreshPicker()
{
    // Trimmed and lower-cased, as EstimateCatalogue::match requires.
    const QString query = m_search->text().trimmed().toLower();
    m_picker.reset(m_catalogue.match(query), m_deps.currency->state());
    const bool none = m_picker.rowCount() == 0;
    m_pickerEmpty->setVisible(none);
    // E.g. an empty search with no rows reads "No products in inventory", while "xyz" with no rows
    // reads "No matches".
    m_pickerEmpty->setText(query.isEmpty() ? u"No products in inventory"_s : u"No matches"_s);
}

const QList<CartItem> &CreateEstimateScreen::lines() const
{
    return m_lineEditor->lines();
}

double CreateEstimateScreen::estimateDiscount() const
{
    return m_lineEditor->discount();
}

void CreateEstimateScreen::addItem(const Item &item)
{
    m_lineEditor->addItem(item);
}

void CreateEstimateScreen::addCustomLine(const CustomEstimateLine &line)
{
    m_lineEditor->addCustomLine(line);
}

void CreateEstimateScreen::setValidUntil(std::optional<QDateTime> date)
{
    m_validUntil = std::move(date);
    m_date->setText(m_validUntil ? estimateDateText(*m_validUntil) : u"No expiry"_s);
    m_clearDate->setVisible(m_validUntil.has_value());
}

QCoro::Task<> CreateEstimateScreen::pickDate()
{
    // The dialog is awaited, so the page may be gone when it answers; the guard checks that before
    // the page is touched.
    QPointer self(this);
    const std::optional<QDate> picked = co_await pickValidUntilDate(this, m_validUntil);
    if (self && picked)
        setValidUntil(QDateTime(*picked, QTime(0, 0)));
}

void CreateEstimateScreen::close(bool saved)
{
    // Without a router, nothing happens. A page that can pop returns true when saved and an empty
    // value otherwise; a page that cannot pop goes to the estimates list.
    if (auto *router = AppRouter::of(this)) {
        if (router->canPop())
            router->pop(saved ? QVariant(true) : QVariant());
        else
            router->go(u"/quotations"_s);
    }
}

QCoro::Task<> CreateEstimateScreen::save()
{
    // A second tap during a running save is ignored.
    if (m_saving)
        co_return;
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        say(u"Enter an estimate title"_s);
        co_return;
    }
    const QList<CartItem> lines = m_lineEditor->lines();
    if (lines.isEmpty()) {
        say(u"Add at least one product"_s);
        co_return;
    }
    // m_saving is set before the re-render, so the rendered handler computes Save's enabled state
    // as false.
    m_saving = true;
    // An estimate the shop saw closed unsaved is never stored: the page stays until the save answers.
    const SaveInFlight inFlight(this, {m_close});
    m_save->setText(u"Saving…"_s);
    m_lineEditor->renderLines();
    QPointer self(this);
    // The figures come from the same copied lines that become the stored rows.
    const EstimateDraftTotals totals(lines, m_lineEditor->discount());
    const QString name = m_customerName->text().trimmed();
    const QString phone = m_customerPhone->text().trimmed();
    // Empty name or phone fields are stored as no value.
    const std::optional<QString> nameOrNone = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    const std::optional<QString> phoneOrNone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
    try {
        QList<QuotationItemRow> rows;
        for (const CartItem &line : lines) {
            // An item id below 1 (e.g. 0 for a custom line) is stored as no catalogue item.
            rows.append(QuotationItemRow{line.item.id < 1 ? std::nullopt : std::optional(line.item.id), line.item.name,
                                         line.item.price, line.item.taxPercent, line.item.discountPercent,
                                         line.item.discountAmount, line.item.hsnCode, line.quantity, line.total()});
        }
        auto repo = m_deps.quotations();
        const qint64 id =
            co_await repo->insertQuotation(title, m_validUntil, nameOrNone, phoneOrNone, totals.total(),
                                           totals.taxAmount(), totals.totalDiscount(), rows);
        // The analytics call is awaited before the page is checked, so a closed page still logs
        // its save.
        co_await AppAnalytics::logQuotationSaved(int(rows.size()), totals.total());
        // If the page was destroyed during the awaits, nothing more is touched.
        if (!self)
            co_return;
        say(u"Estimate #%1 saved"_s.arg(id), MessageColors::successText);
        // The flag is cleared before closing.
        m_saving = false;
        close(true);
        co_return;
    } catch (const std::exception &e) {
        // A failure message appears only while the page still exists.
        if (self)
            say(u"Could not save: "_s + viewJobFailureText(e), MessageColors::errorText);
    }
    if (!self)
        co_return;
    // After a failed save the page restores the Save label and re-renders, so the rendered handler
    // can enable Save again and what was typed stays.
    m_saving = false;
    m_save->setText(u"Save"_s);
    m_lineEditor->renderLines();
}
