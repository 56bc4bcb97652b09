/*
 * Runs the bulk label dialog: a top bar, a stacked body with a spinner until loadData ends, then
 * the item list and options column, and progress and error strips below. m_selection holds the
 * search, category filter, chosen items and quantities. Each edit changes m_selection, has the
 * model reload or refresh, then calls refresh, which pushes state to the buttons, list, options
 * and strips. m_loading, m_busy and m_closed gate the flow: loading hides the actions, busy marks
 * a running print or export, and done sets closed so awaiting coroutines stop when they resume.
 */
#include "features/inventory/presentation/labels/bulklabelprintdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <exception>

#include "core/look/apptheme.h"
#include "core/platform/sharesheet.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/data/cataloguerepository.h"
#include "features/inventory/presentation/dialogparts.h"
#include "features/inventory/presentation/labels/bulklabeloptions.h"
#include "features/inventory/presentation/labels/bulklabelrunstrips.h"
#include "features/inventory/presentation/labels/labelitemmodel.h"
#include "features/inventory/presentation/labels/labelprinter.h"

using namespace Qt::Literals::StringLiterals;

BulkLabelPrintDialog::BulkLabelPrintDialog(LabelPrintDeps deps, QWidget *parent)
    : QDialog(parent), m_deps(std::move(deps))
{
    setObjectName(u"bulkLabelPrintDialog"_s);
    setWindowTitle(u"Bulk Label Print"_s);
    // With a parent the dialog takes the size of the parent's whole window; without one it falls
    // back to 1200 by 800.
    if (parent)
        resize(parent->window()->size());
    else
        resize(1200, 800);
    m_model = new LabelItemModel(m_selection, this);

    // Top bar.
    m_close = DialogParts::closeButton(u"bulkLabelCloseButton"_s, this, this);
    QLabel *title = DialogParts::heading(u"Bulk Label Print"_s, this, 1.2);
    m_pdf = new QPushButton(u"Download PDF Sheet"_s, this);
    m_pdf->setObjectName(u"bulkLabelPdfButton"_s);
    m_pdf->setIcon(AppIcons::icon(u"description"_s, palette().buttonText().color()));
    connect(m_pdf, &QPushButton::clicked, this, [this] { startExportPdf(); });
    m_print = new QPushButton(this);
    m_print->setObjectName(u"bulkLabelPrintButton"_s);
    m_print->setIcon(AppIcons::icon(u"print"_s, palette().buttonText().color()));
    connect(m_print, &QPushButton::clicked, this, [this] { startPrint(); });
    auto *top = new QHBoxLayout;
    top->addWidget(m_close);
    top->addWidget(title, 1);
    top->addWidget(m_pdf);
    top->addWidget(m_print);

    // Body: a progress circle until the catalogue is read, then the list and the options.
    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    auto *spinner = new ProgressSpinner(36, 3, AppTheme::lightPrimary, loadingPage);
    spinner->setObjectName(u"bulkLabelLoading"_s);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);

    auto *content = new QWidget(m_body);
    auto *columns = new QHBoxLayout(content);
    // The list column takes stretch 1; the options scroll area has a fixed width of 280.
    columns->addLayout(buildListColumn(content), 1);
    // Row toggles and steps can change which chosen items EAN-13 leaves out, so the left-out text
    // is recomputed before refresh.
    connect(m_model, &LabelItemModel::selectionEdited, this, [this] {
        updateLeftOut();
        refresh();
    });

    // Starts from the member defaults, code128 and medium. setWidget below reparents the column
    // into the scroll area.
    m_options = new BulkLabelOptions(m_type, m_size);
    connect(m_options, &BulkLabelOptions::typeChosen, this, [this](LabelBarcodeType type) {
        m_type = type;
        updateLeftOut();
        refresh();
    });
    // Only the type decides what is left out, so a size change skips updateLeftOut.
    connect(m_options, &BulkLabelOptions::sizeChosen, this, [this](LabelSize size) {
        m_size = size;
        refresh();
    });
    // The default count changes rows without changing which rows pass the filter, so rows are
    // refreshed, not reloaded.
    connect(m_options, &BulkLabelOptions::defaultStepped, this, [this](int delta) {
        if (delta < 0)
            m_selection.decrementDefault();
        else
            m_selection.incrementDefault();
        m_model->refreshAll();
        refresh();
    });
    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(u"bulkLabelOptions"_s);
    scroll->setFixedWidth(280);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_options);
    columns->addWidget(scroll);
    m_body->addWidget(content);

    m_strips = new BulkLabelRunStrips(this);
    // Dismiss clears only the error, and refreshBottom is enough to hide the strip.
    connect(m_strips, &BulkLabelRunStrips::dismissed, this, [this] {
        m_error.reset();
        refreshBottom();
    });

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(m_body, 1);
    outer->addWidget(m_strips->progressStrip());
    outer->addWidget(m_strips->errorStrip());

    // Tab in reading order: top bar, the list's bar, the list, then the options.
    const QList<QWidget *> order{m_close, m_pdf, m_print, m_all, m_search, m_category, m_list};
    // Chains each widget to the next: close, PDF, print, select all, search, category, list.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Continues the chain from the list into the options column's controls.
    QWidget *previous = m_list;
    for (QWidget *w : m_options->tabChain()) {
        setTabOrder(previous, w);
        previous = w;
    }

    connect(m_deps.currency.get(), &Notifier::changed, this, &BulkLabelPrintDialog::refresh);
    connect(m_deps.theme.get(), &Notifier::changed, this, &BulkLabelPrintDialog::refresh);
    // The first refresh runs while m_loading is true, so the action buttons start hidden; loading
    // starts after.
    refresh();
    loadData();
}

// The list's bar (select all, count, search, category) over the list of items.
QVBoxLayout *BulkLabelPrintDialog::buildListColumn(QWidget *content)
{
    auto *left = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    m_all = new QCheckBox(content);
    m_all->setObjectName(u"bulkLabelSelectAll"_s);
    m_all->setAccessibleName(u"Select all shown items"_s);
    m_all->setToolTip(u"Select all shown items"_s);
    // clicked, not toggled: refresh calls setChecked on this box, and toggled would loop that back
    // into toggleAll.
    connect(m_all, &QCheckBox::clicked, this, [this] { toggleAll(); });
    m_selectedText = new QLabel(content);
    m_selectedText->setObjectName(u"bulkLabelSelectedCount"_s);
    m_search = new QLineEdit(content);
    m_search->setObjectName(u"bulkLabelSearch"_s);
    m_search->setPlaceholderText(u"Search items…"_s);
    m_search->setAccessibleName(u"Search items"_s);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(AppIcons::icon(u"search"_s, palette().placeholderText().color()), QLineEdit::LeadingPosition);
    // Every keystroke refilters: the selection takes the text, and the model reloads its rows.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_selection.setSearch(text);
        m_model->reload();
        refresh();
    });
    m_category = new QComboBox(content);
    m_category->setObjectName(u"bulkLabelCategory"_s);
    m_category->setAccessibleName(u"Category"_s);
    // "All" carries no item data, so its invalid QVariant maps to no category filter. Entries
    // added in loadData carry the category id.
    m_category->addItem(u"All"_s);
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = m_category->itemData(index);
        m_selection.setCategoryFilter(id.isValid() ? std::optional(id.toLongLong()) : std::nullopt);
        m_model->reload();
        refresh();
    });
    bar->addWidget(m_all);
    bar->addWidget(m_selectedText);
    bar->addWidget(m_search, 1);
    bar->addWidget(m_category);
    left->addLayout(bar);

    // Page 0 is the list and page 1 the empty notice; refresh picks the page from whether the
    // filter matches anything.
    m_listStack = new QStackedWidget(content);
    // A one-column table of fixed-height rows: a reset to the whole catalogue lays out no row.
    m_list = new QTableView(m_listStack);
    m_list->setObjectName(u"bulkLabelList"_s);
    m_list->setAccessibleName(u"Items"_s);
    m_list->horizontalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(LabelItemDelegate::rowHeight);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Choosing goes through the model's own selection (toggleRow), not the view's selection.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LabelItemDelegate(m_list));
    auto *empty = new QLabel(u"No items found"_s, m_listStack);
    empty->setObjectName(u"bulkLabelEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(empty);
    left->addWidget(m_listStack, 1);
    // The list from the keyboard: Space chooses the current item, + and − step its quantity.
    auto currentRow = [this] { return m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1; };
    // WidgetShortcut fires only while the list has focus, so Space and ± typed into the search
    // field stay text.
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this, currentRow] { m_model->toggleRow(currentRow()); });
    // Both + and = step up, so the unshifted key of the shared +/= key also raises the quantity.
    for (const auto &[key, delta] :
         {std::pair{Qt::Key_Plus, 1}, std::pair{Qt::Key_Equal, 1}, std::pair{Qt::Key_Minus, -1}}) {
        auto *step = new QShortcut(QKeySequence(key), m_list, nullptr, nullptr, Qt::WidgetShortcut);
        connect(step, &QShortcut::activated, this,
                [this, currentRow, d = delta] { m_model->stepRow(currentRow(), d); });
    }
    return left;
}

BulkLabelPrintDialog::~BulkLabelPrintDialog() = default;

QCoro::Task<> BulkLabelPrintDialog::present(LabelPrintDeps deps, QWidget *parent)
{
    auto *dialog = new BulkLabelPrintDialog(std::move(deps), parent);
    co_await DialogParts::showUntilClosed(dialog);
}

// m_closed is set before QDialog::done, so a coroutine resumed by the close already sees it.
void BulkLabelPrintDialog::done(int result)
{
    // A running print stops before its next item.
    m_closed = true;
    QDialog::done(result);
}

QCoro::Task<> BulkLabelPrintDialog::loadData()
{
    // The QPointer turns null if the dialog is destroyed while the coroutine is suspended.
    QPointer<BulkLabelPrintDialog> self(this);
    std::shared_ptr<CatalogueRepository> repository = m_deps.repository();
    InventoryRepository::Catalogue catalogue;
    try {
        auto load = repository->loadCatalogue();
        catalogue = co_await std::move(load);
    } catch (const std::exception &) {
        // The progress circle stays; the close button still closes.
        co_return;
    }
    // Stops if the dialog was destroyed or closed while the catalogue loaded.
    if (!self || m_closed)
        co_return;
    // The search texts of a whole catalogue are built off the UI thread.
    auto prepare = [items = catalogue.items, categories = catalogue.categories]() mutable {
        LabelSelection prepared;
        prepared.setCatalogue(std::move(items), categories);
        return prepared;
    };
    QFuture<LabelSelection> preparing = QtConcurrent::run(std::move(prepare));
    LabelSelection prepared = co_await std::move(preparing);
    if (!self || m_closed)
        co_return;
    // The prepared selection replaces m_selection on the UI thread, only after the worker is done.
    m_selection = std::move(prepared);
    {
        // Blocking signals keeps the category handler, and its reload, from running while entries
        // are added.
        const QSignalBlocker block(m_category);
        for (const Category &c : std::as_const(catalogue.categories))
            m_category->addItem(c.name, c.id);
    }
    // The model reloads and the left-out text is set before m_loading clears and the list page
    // shows, so the first refresh sees the full catalogue.
    m_model->reload();
    updateLeftOut();
    m_loading = false;
    m_body->setCurrentIndex(1);
    refresh();
    m_search->setFocus();
    emit loaded();
}

void BulkLabelPrintDialog::toggleAll()
{
    m_selection.toggleAllFiltered();
    m_model->refreshAll();
    updateLeftOut();
    refresh();
}

void BulkLabelPrintDialog::refresh()
{
    const bool dark = m_deps.theme->state();
    const QString currency = m_deps.currency->state();
    m_model->setCurrencySymbol(currency);
    m_model->setDark(dark);

    const int count = m_selection.selectedCount();
    // The actions show only when something is chosen, no run is going and loading is done.
    const bool actions = count > 0 && !m_busy && !m_loading;
    m_pdf->setVisible(actions);
    m_print->setVisible(actions);
    // A count of 1 reads "Print 1 item"; 3 reads "Print 3 items".
    m_print->setText(u"Print "_s + QString::number(count) + (count == 1 ? u" item"_s : u" items"_s));
    // Close is disabled during a run.
    m_close->setEnabled(!m_busy);

    m_all->setChecked(m_selection.allFilteredSelected());
    m_selectedText->setText(QString::number(count) + u" selected"_s);
    m_listStack->setCurrentIndex(m_selection.filtered().empty() ? 1 : 0);

    m_options->showRun(m_selection.defaultQuantity(), count, m_selection.totalLabels(), m_type, m_size, currency,
                       m_leftOut);
    refreshBottom();
}

void BulkLabelPrintDialog::refreshBottom()
{
    m_strips->show(m_busy, m_printed, m_total, m_error);
}

// For any type but EAN-13, m_leftOut is cleared.
void BulkLabelPrintDialog::updateLeftOut()
{
    // Only EAN-13 leaves items out; the other types need no pass over the chosen items.
    m_leftOut =
        m_type == LabelBarcodeType::ean13 ? labelRunItems(m_selection.selectedItems(), m_type).leftOut : std::nullopt;
}

LabelRunItems BulkLabelPrintDialog::itemsToRun() const
{
    // While a run is going, this returns a default LabelRunItems, so a second click finds nothing
    // printable.
    return m_busy ? LabelRunItems() : labelRunItems(m_selection.selectedItems(), m_type);
}

QCoro::Task<> BulkLabelPrintDialog::startPrint()
{
    const LabelRunItems run = itemsToRun();
    // A run with only left-out items still proceeds, so their names reach the error strip.
    if (run.printable.isEmpty() && !run.leftOut)
        co_return;
    const QString currency = m_deps.currency->state();
    // The printer, currency, type and size are fixed before the loop, so option changes during the
    // run do not reach it.
    const LabelRunPrinter printer(m_deps);
    const LabelBarcodeType type = m_type;
    const LabelSize size = m_size;
    m_busy = true;
    m_printed = 0;
    // The total counts items, not labels; an item with 5 copies counts once.
    m_total = int(run.printable.size());
    m_error.reset();
    refresh();

    QPointer<BulkLabelPrintDialog> self(this);
    std::optional<QString> failure;
    for (const Item &item : run.printable) {
        const int copies = m_selection.quantityFor(item.id);
        auto job = printer.print(item, size, type, currency, copies);
        const LabelRunAnswer answer = co_await std::move(job);
        // If the dialog closed or was destroyed mid-run, the run ends without touching members.
        if (!self || m_closed)
            co_return;
        // Overwritten each item, so a failure here always belongs to the item just printed.
        failure = answer.failure;
        // A cancelled print dialog stops the run as a failure does: the user said no.
        if (answer.outcome == LabelPrintOutcome::cancelled)
            failure = kLabelPrintCancelled;
        if (failure) {
            // An item "Mug" failing with "Paper out" gives "Mug: Paper out".
            failure = item.name + u": "_s + *failure;
            break;
        }
        // Counted only after success; refreshBottom updates the progress strip without a full
        // refresh.
        ++m_printed;
        refreshBottom();
    }
    // The items left out are named whether or not the others went through.
    m_error = run.afterRun(failure);
    m_busy = false;
    refresh();
    emit runFinished();
    // The dialog closes only when afterRun reports no error, so failures and left-out names keep
    // it open.
    if (!m_error)
        accept();
}

QCoro::Task<> BulkLabelPrintDialog::startExportPdf()
{
    const LabelRunItems run = itemsToRun();
    if (run.printable.isEmpty() && !run.leftOut)
        co_return;
    // Only left-out items remain, so their names go straight to the error strip.
    if (run.printable.isEmpty()) {
        // Nothing would be on the sheet: nothing is shared.
        m_error = run.leftOut;
        refresh();
        emit runFinished();
        co_return;
    }
    const QString currency = m_deps.currency->state();
    // The local shared_ptr keeps the share sheet alive in the coroutine frame while the export
    // holds a reference to it.
    std::shared_ptr<ShareSheet> share = m_deps.share();
    QList<LabelSheetEntry> entries;
    entries.reserve(run.printable.size());
    // Each entry pairs an item with its count, read now from the selection.
    for (const Item &item : run.printable)
        entries.append(LabelSheetEntry{item, m_selection.quantityFor(item.id)});
    m_busy = true;
    m_error.reset();
    refresh();

    auto job = LabelPrintService::exportA4PdfSheet(m_type, currency, std::move(entries), m_size, *share);
    auto exporting = labelJobFailure(std::move(job));
    auto answered = answerView(this, std::move(exporting), [this, run](const std::optional<QString> &failure) {
        // A failure "disk full" becomes "PDF Export failed: disk full". Unlike a print run, the
        // export never closes the dialog.
        m_error = run.afterRun(failure ? std::optional(u"PDF Export failed: "_s + *failure) : std::nullopt);
        m_busy = false;
        refresh();
        emit runFinished();
    });
    co_await std::move(answered);
}
