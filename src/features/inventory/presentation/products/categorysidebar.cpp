/*
 * Builds the products screen's category picker twice, as a vertical list with a search field and
 * as a horizontal chip row, both filled by rebuild from one stored category list. setCategories
 * stores the latest categories and selection and rebuilds; typing in the search field also
 * rebuilds, with the filter. Clicks and Enter on either view go through pick, which only emits
 * categoryPicked; the marked entry changes only when the owner calls setCategories again. Each add
 * button opens showCategoryDialog, which inserts through the repository fetched when that dialog
 * opens.
 */
#include "features/inventory/presentation/products/categorysidebar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/database/databasefailure.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/data/cataloguerepository.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Roles holding a category's id and whether the row is the "All" entry; roles above Qt::UserRole
// do not clash with Qt's own.
constexpr int sidebarCategoryIdRole = Qt::UserRole + 1;
constexpr int sidebarAllRole = Qt::UserRole + 2;

// Called twice, for the sidebar head and the chip bar, with different object names so each button
// can be found by name.
QToolButton *addCategoryButton(const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(u"+"_s);
    b->setToolTip(u"Add Category"_s);
    b->setAccessibleName(u"Add Category"_s);
    return b;
}
} // namespace

CategorySidebar::CategorySidebar(Live<CatalogueRepository> repository, QWidget *parent)
    : QWidget(parent), m_repository(std::move(repository))
{
    setObjectName(u"categorySidebar"_s);
    // The same 220 pixels that ItemsScreen subtracts from its width while the sidebar is shown.
    setFixedWidth(220);
    auto *side = new QVBoxLayout(this);
    auto *sideHead = new QHBoxLayout;
    auto *heading = new QLabel(u"CATEGORIES"_s, this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    QToolButton *addCategory = addCategoryButton(u"addCategoryIconButton"_s, this);
    // The returned task is dropped; the coroutine runs on by itself until its dialog has closed.
    connect(addCategory, &QToolButton::clicked, this, [this] { showCategoryDialog(); });
    sideHead->addWidget(heading, 1);
    sideHead->addWidget(addCategory);
    side->addLayout(sideHead);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(u"categorySearchField"_s);
    m_searchField->setPlaceholderText(u"Search categories…"_s);
    m_searchField->setAccessibleName(u"Search categories"_s);
    m_searchField->setClearButtonEnabled(true);
    // The icon takes the palette's text colour once, here, at construction.
    m_searchField->addAction(AppIcons::icon(u"search"_s, palette().color(QPalette::Text)), QLineEdit::LeadingPosition);
    // Each keystroke rebuilds both models from the stored categories; the repository is not read
    // again.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_search = t;
        rebuild();
    });
    side->addWidget(m_searchField);
    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(u"categoryList"_s);
    m_list->setAccessibleName(u"Categories"_s);
    m_list->setModel(m_model);
    // Names are not edited in place, so a double click activates the row instead.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    // Where the style activates on a single click, one click emits both signals, so categoryPicked
    // can come twice for the same row.
    connect(m_list, &QListView::clicked, this, &CategorySidebar::pick);
    connect(m_list, &QListView::activated, this, &CategorySidebar::pick);
    side->addWidget(m_list, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(u"categoryStatus"_s);
    m_status->setAlignment(Qt::AlignCenter);
    side->addWidget(m_status);
    m_newCategory = new QPushButton(u"New Category"_s, this);
    m_newCategory->setObjectName(u"newCategoryButton"_s);
    m_newCategory->setAutoDefault(false);
    connect(m_newCategory, &QPushButton::clicked, this, [this] { showCategoryDialog(); });
    side->addWidget(m_newCategory);
    // The chip bar is parented to the sidebar's parent rather than to the sidebar, so hiding the
    // sidebar in the compact layout leaves the chips visible.
    buildChipBar(parent);
}

void CategorySidebar::buildChipBar(QWidget *parent)
{
    m_chipBar = new QWidget(parent);
    m_chipBar->setObjectName(u"categoryChipBar"_s);
    m_chipBar->setFixedHeight(42);
    auto *chips = new QHBoxLayout(m_chipBar);
    chips->setContentsMargins(4, 2, 4, 2);
    m_chipModel = new QStandardItemModel(this);
    m_chipList = new QListView(m_chipBar);
    m_chipList->setObjectName(u"categoryChips"_s);
    m_chipList->setAccessibleName(u"Categories"_s);
    m_chipList->setModel(m_chipModel);
    // One row that scrolls sideways: no wrapping, and no vertical scroll bar within the fixed
    // 42-pixel height.
    m_chipList->setFlow(QListView::LeftToRight);
    m_chipList->setWrapping(false);
    m_chipList->setSpacing(4);
    m_chipList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_chipList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_chipList, &QListView::clicked, this, &CategorySidebar::pick);
    connect(m_chipList, &QListView::activated, this, &CategorySidebar::pick);
    QToolButton *chipAdd = addCategoryButton(u"addCategoryChipButton"_s, m_chipBar);
    connect(chipAdd, &QToolButton::clicked, this, [this] { showCategoryDialog(); });
    chips->addWidget(m_chipList, 1);
    chips->addWidget(chipAdd);
}

void CategorySidebar::pick(const QModelIndex &i)
{
    // Skips invalid indexes and the "No categories match" row, whose flags leave out
    // ItemIsSelectable.
    if (!i.isValid() || !(i.flags() & Qt::ItemIsSelectable))
        return;
    // The "All" row reports none; any other row reports its stored id, so a row added with id 7
    // emits 7.
    emit categoryPicked(i.data(sidebarAllRole).toBool() ? std::nullopt
                                                        : std::optional(i.data(sidebarCategoryIdRole).toLongLong()));
}

void CategorySidebar::setCategories(const AsyncValue<QList<Category>> &categories, std::optional<qint64> selected)
{
    m_categories = categories;
    m_selected = selected;
    rebuild();
}

void CategorySidebar::rebuild()
{
    // Case-insensitive substring match on the trimmed search: "  TEA " keeps "Green tea".
    const QString q = m_search.trimmed().toLower();
    // Clearing also drops each view's current index; the loop at the end sets it again.
    m_model->clear();
    m_chipModel->clear();
    auto add = [this](QStandardItemModel *model, const QString &text, std::optional<qint64> id) {
        auto *item = new QStandardItem(text);
        item->setData(!id.has_value(), sidebarAllRole);
        if (id)
            item->setData(*id, sidebarCategoryIdRole);
        // Two empty optionals compare equal, so "All" is marked when no category is selected; id 3
        // is marked only when 3 is selected.
        const bool selected = id == m_selected;
        if (selected) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            // The tint is taken at rebuild, so a theme switch shows on these rows only after the
            // next rebuild.
            item->setData(QBrush(AppTheme::primaryTint(AppTheme::appliedDark())), Qt::BackgroundRole);
        }
        model->appendRow(item);
        return item;
    };
    // "All" is added before any state check, so it is present even while loading or after an
    // error.
    add(m_model, u"All Products"_s, std::nullopt);
    add(m_chipModel, u"All"_s, std::nullopt);
    m_status->hide();
    // While loading or failed, the views hold only "All" and the status label says which; the
    // search text has no effect then.
    if (m_categories.isLoading()) {
        m_status->setText(u"Loading…"_s);
        m_status->show();
    } else if (m_categories.hasError()) {
        m_status->setText(u"Error loading categories"_s);
        m_status->show();
    } else {
        int shown = 0;
        for (const Category &c : *m_categories.value) {
            // Both the sidebar and the chip row are filtered by the sidebar's search text.
            if (!q.isEmpty() && !c.name.toLower().contains(q))
                continue;
            add(m_model, c.name, c.id);
            add(m_chipModel, c.name, c.id);
            ++shown;
        }
        // The placeholder goes only into the sidebar list; with an empty search and no categories,
        // only "All" is listed.
        if (shown == 0 && !q.isEmpty()) {
            auto *none = new QStandardItem(u"No categories match"_s);
            none->setFlags(Qt::ItemIsEnabled);
            m_model->appendRow(none);
        }
    }
    // Keep the keyboard's place on the selected entry.
    for (QStandardItemModel *model : {m_model, m_chipModel}) {
        for (int r = 0; r < model->rowCount(); ++r) {
            const QStandardItem *it = model->item(r);
            const bool isAll = it->data(sidebarAllRole).toBool();
            // A selected category hidden by the search has no row, so no row becomes current in
            // either view.
            if ((isAll && !m_selected) ||
                (!isAll && m_selected && it->data(sidebarCategoryIdRole).toLongLong() == *m_selected)) {
                QListView *view = model == m_model ? m_list : m_chipList;
                view->setCurrentIndex(model->index(r, 0));
            }
        }
    }
}

// The coroutine lives until the dialog finishes, then deletes it; saves run in their own tasks
// started from the Save handler.
QCoro::Task<> CategorySidebar::showCategoryDialog()
{
    // On the screen, not on the sidebar: the compact layout hides the sidebar.
    QPointer<QDialog> dialog = new QDialog(parentWidget());
    dialog->setObjectName(u"categoryDialog"_s);
    dialog->setWindowTitle(u"Add Category"_s);
    // Deleted after its wait resumes, not on close: the wait hears "finished" through a queued
    // call on the dialog, which a dialog deleted on close never delivers.
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(u"Category Name"_s, dialog);
    auto *name = new QLineEdit(dialog);
    name->setObjectName(u"categoryNameField"_s);
    name->setAccessibleName(u"Category Name"_s);
    label->setBuddy(name);
    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"categoryCancelButton"_s);
    auto *save = buttons->addButton(u"Save"_s, QDialogButtonBox::AcceptRole);
    save->setObjectName(u"categorySaveButton"_s);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Taken once, when the dialog opens: every Save in this dialog goes to the same repository.
    auto repository = m_repository();
    connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, name, repository, cancel, save] {
        const QString text = name->text();
        // An empty name does nothing and the dialog stays open; a name of only spaces passes this
        // check.
        if (text.isEmpty())
            return;
        // Captures nothing and takes its inputs by value, so the coroutine frame keeps its own
        // copies after the accepted handler has returned.
        auto insert = [](QDialog *dialog, std::shared_ptr<CatalogueRepository> repository, QString text,
                         QList<QWidget *> buttons) -> QCoro::Task<> {
            // One insert at a time, and a category the shop saw cancelled is never stored: the
            // dialog stays until the insert answers.
            const SaveInFlight inFlight(dialog, buttons);
            auto inserting = repository->insertCategory(text);
            // Refused: the dialog stays open. A damaged file is said; a name too long is not.
            auto answered = answerView(
                dialog, std::move(inserting), [dialog] { dialog->accept(); }, [] {},
                [](const std::exception &e) {
                    if (DatabaseFailure::causeOf(e) == DatabaseFailure::Cause::damaged)
                        showAppSnackBar(DatabaseFailure::describe(e), MessageColors::errorText,
                                        std::chrono::seconds(4));
                });
            co_await std::move(answered);
        };
        // Started and not awaited, so the Save handler returns at once.
        insert(dialog, repository, text, {cancel, save});
    });
    dialog->open();
    // Connected after open(), which returns without waiting, so no finished signal is missed.
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // If the dialog was already destroyed with its parent, the pointer is null and nothing is
    // deleted twice.
    if (dialog)
        dialog->deleteLater();
}
