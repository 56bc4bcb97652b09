/*
 * Builds a screen with a back header above two stacked pages: one says table management is off,
 * the other lists the tables with Rename, Delete and Add buttons. render rebuilds the list model
 * from the tables notifier and picks the page from the enabled notifier, and both notifiers'
 * change signals call it. User actions go to the notifier as asynchronous add, rename, remove and
 * occupied writes whose failures are only logged. The names for add and rename come from
 * askTableName's modal dialog. m_rendering marks a rebuild, so item changes during it are not sent
 * back as a user's toggle.
 */
#include "features/billing/presentation/tables/tablemanagementscreen.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Each list item carries its table's id under this role; render and currentTable read it back to
// find the table of a row.
constexpr int kTableIdRole = Qt::UserRole + 1;

// A failed preference write keeps the change for this run; it is only logged.
QCoro::Task<> logFailure(QCoro::Task<> task, QString what)
{
    // Owns and awaits the write, so a thrown exception ends here as a warning; the callers drop
    // the returned task.
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, what, AppLog::describe(e));
    }
}
} // namespace

QCoro::Task<std::optional<QString>> askTableName(QWidget *parent, QString title, QString confirmText, QString initial)
{
    // Held through a QPointer so that, if something deletes the dialog while it is open, the check
    // after the wait sees null instead of using it.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(u"tableNameDialog"_s);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    auto *column = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setStyleSheet(u"font-size: 17px; font-weight: 700;"_s);
    column->addWidget(heading);
    auto *label = new QLabel(u"Table name"_s, dialog);
    auto *field = new QLineEdit(initial, dialog);
    field->setObjectName(u"tableNameField"_s);
    field->setAccessibleName(u"Table name"_s);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"tableNameCancel"_s);
    auto *confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(u"tableNameConfirm"_s);
    confirm->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog->setModal(true);
    // open returns at once rather than running a nested loop; the result arrives through the
    // finished signal awaited below.
    dialog->open();
    field->setFocus(Qt::OtherFocusReason);
    // Focus and full selection let the first key typed replace the initial text, for example the
    // old name when renaming.
    field->selectAll();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    // Deleted only now: the wait above resumes through the event loop, after the dialog closed.
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    // The field is the dialog's child and deleteLater only queues the deletion, so the text can
    // still be read here. It is returned as typed: not trimmed, and possibly empty.
    co_return field->text();
}

TableManagementScreen::TableManagementScreen(BillingTableDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"tableManagementScreen"_s);
    setAccessibleName(u"Table management"_s);
    auto *column = new QVBoxLayout(this);
    QPushButton *back = buildHeader(column);

    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);
    // The off page is index 0 and the tables page index 1, in this order, because render picks the
    // page by that index.
    m_pages->addWidget(buildOffPage(back));
    m_pages->addWidget(buildTablesPage());
    // Wired only after both pages exist, since connectTables uses the buttons, list and model
    // built above; render runs last so the first view already matches the notifiers.
    connectTables();

    connect(m_deps.enabled.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_deps.tables.get(), &Notifier::changed, this, [this] { render(); });
    render();
}

// Back and the title; answers the back button.
QPushButton *TableManagementScreen::buildHeader(QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    auto *back = new QPushButton(u"← Back"_s, this);
    back->setObjectName(u"tableManagementBack"_s);
    back->setAccessibleName(u"Back"_s);
    connect(back, &QPushButton::clicked, this, [this] {
        // When no router is found, the button does nothing.
        if (auto *router = AppRouter::of(this))
            router->pop();
    });
    auto *title = new QLabel(u"Table management"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 22px; font-weight: 700;"_s);
    header->addWidget(back);
    header->addWidget(title, 1);
    column->addLayout(header);
    return back;
}

// The page shown while table management is off, whose button goes back as Back does.
QWidget *TableManagementScreen::buildOffPage(QPushButton *back)
{
    auto *off = new QWidget(m_pages);
    off->setObjectName(u"tableManagementOff"_s);
    auto *offColumn = new QVBoxLayout(off);
    offColumn->setAlignment(Qt::AlignCenter);
    auto *icon = new QLabel(u"🍽"_s, off);
    icon->setStyleSheet(u"font-size: 56px;"_s);
    offColumn->addWidget(icon, 0, Qt::AlignCenter);
    offColumn->addWidget(new QLabel(u"Table management is turned off"_s, off), 0, Qt::AlignCenter);
    offColumn->addWidget(new QLabel(u"Enable it in Settings → Shop → Table management."_s, off), 0, Qt::AlignCenter);
    auto *backToSettings = new QPushButton(u"Back to settings"_s, off);
    backToSettings->setObjectName(u"backToSettings"_s);
    // Forwards to the header's Back, so both buttons leave the screen by the same path.
    connect(backToSettings, &QPushButton::clicked, back, &QPushButton::click);
    offColumn->addWidget(backToSettings, 0, Qt::AlignCenter);
    return off;
}

// The tables (or the line in their place) and Rename, Delete and Add table under them.
QWidget *TableManagementScreen::buildTablesPage()
{
    auto *on = new QWidget(m_pages);
    on->setObjectName(u"tableManagementOn"_s);
    auto *onColumn = new QVBoxLayout(on);
    onColumn->setContentsMargins(0, 0, 0, 0);
    m_listOrEmpty = new QStackedWidget(on);
    // The empty-state label is index 0 of m_listOrEmpty and the list is index 1, as render
    // expects.
    auto *empty = new QLabel(u"No tables yet. Tap Add table to create one."_s, m_listOrEmpty);
    empty->setObjectName(u"tablesEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_model = new QStandardItemModel(this);
    m_list = new QListView(m_listOrEmpty);
    m_list->setObjectName(u"tablesList"_s);
    m_list->setAccessibleName(u"Tables"_s);
    m_list->setModel(m_model);
    // Names change only through the rename dialog; the check box still toggles occupancy.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSpacing(4);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The screen sees the list's key presses first, which is how Delete and F2 reach eventFilter.
    m_list->installEventFilter(this);
    m_listOrEmpty->addWidget(empty);
    m_listOrEmpty->addWidget(m_list);
    onColumn->addWidget(m_listOrEmpty, 1);
    auto *actions = new QHBoxLayout;
    m_rename = new QPushButton(u"Rename"_s, on);
    m_rename->setObjectName(u"renameTableButton"_s);
    m_delete = new QPushButton(u"Delete"_s, on);
    m_delete->setObjectName(u"deleteTableButton"_s);
    m_delete->setStyleSheet(u"color: %1;"_s.arg(MessageColors::danger.name()));
    m_add = new QPushButton(u"＋ Add table"_s, on);
    m_add->setObjectName(u"addTableButton"_s);
    m_add->setAccessibleName(u"Add table"_s);
    m_add->setStyleSheet(
        u"QPushButton { background: palette(highlight); color: %1;"
        u" border-radius: 16px; padding: 10px 18px; font-weight: 700; }"_s.arg(ThemeColors::onFill.name()));
    actions->addWidget(m_rename);
    actions->addWidget(m_delete);
    actions->addStretch(1);
    actions->addWidget(m_add);
    onColumn->addLayout(actions);
    return on;
}

// What the table actions, the list's menu and its check boxes do.
void TableManagementScreen::connectTables()
{
    connect(m_add, &QPushButton::clicked, this, [this] { showAddDialog(); });
    connect(m_rename, &QPushButton::clicked, this, [this] {
        // The table is looked up at click time and passed by value, so the dialog works on the
        // table as it was then.
        if (const auto t = currentTable())
            showRenameDialog(*t);
    });
    connect(m_delete, &QPushButton::clicked, this, &TableManagementScreen::removeCurrent);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid())
            return;
        // The right-clicked row becomes current first, because Rename and Delete act on the
        // current row.
        m_list->setCurrentIndex(index);
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu entries click the buttons, so they share the buttons' code and their enabled
        // state.
        menu->addAction(u"Rename"_s, m_rename, &QPushButton::click);
        menu->addAction(u"Delete"_s, m_delete, &QPushButton::click);
        menu->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // Ignored during render's rebuild; otherwise a check-box toggle becomes an occupied write
        // for that row's table id.
        if (m_rendering)
            return;
        const QString id = item->data(kTableIdRole).toString();
        logFailure(m_deps.tables->setOccupied(id, item->checkState() == Qt::Checked), u"Marking the table failed"_s);
    });
}

void TableManagementScreen::render()
{
    const bool enabled = m_deps.enabled->state();
    m_pages->setCurrentIndex(enabled ? 1 : 0);
    const QList<DiningTable> tables = m_deps.tables->state();
    m_listOrEmpty->setCurrentIndex(tables.isEmpty() ? 0 : 1);
    // Read before clear, which drops the selection, so the same table is made current again after
    // the rebuild if it still exists.
    const QString currentId = m_list->currentIndex().data(kTableIdRole).toString();
    m_rendering = true;
    m_model->clear();
    for (const DiningTable &t : tables) {
        auto *item = new QStandardItem(t.name + u"\n"_s + (t.occupied ? u"Occupied"_s : u"Available"_s));
        item->setData(t.id, kTableIdRole);
        item->setCheckable(true);
        item->setCheckState(t.occupied ? Qt::Checked : Qt::Unchecked);
        item->setForeground(QColor(t.occupied ? 0xED8936 : 0x38A169));
        item->setData(QString(t.name + (t.occupied ? u", occupied"_s : u", available"_s)), Qt::AccessibleTextRole);
        m_model->appendRow(item);
        if (t.id == currentId)
            m_list->setCurrentIndex(item->index());
    }
    m_rendering = false;
    const bool any = !tables.isEmpty();
    // With no tables, Rename and Delete are disabled. With tables but no current row they stay
    // enabled, and currentTable then gives none, so they do nothing.
    m_rename->setEnabled(any);
    m_delete->setEnabled(any);
}

std::optional<DiningTable> TableManagementScreen::currentTable() const
{
    // Looks the row's id up in the notifier's state, so the result is the stored record; an empty
    // id (no current row) or a table no longer in the state gives none.
    const QString id = m_list->currentIndex().data(kTableIdRole).toString();
    if (id.isEmpty())
        return std::nullopt;
    for (const DiningTable &t : m_deps.tables->state())
        if (t.id == id)
            return t;
    return std::nullopt;
}

void TableManagementScreen::removeCurrent()
{
    // Deletes without asking for confirmation; nothing happens when no row is current.
    if (const auto t = currentTable())
        logFailure(m_deps.tables->removeTable(t->id), u"Deleting the table failed"_s);
}

QCoro::Task<> TableManagementScreen::showAddDialog()
{
    // The screen may be deleted while the dialog is open: the QPointer detects that, and the
    // shared pointer keeps the notifier alive for the write.
    QPointer<TableManagementScreen> self = this;
    const std::shared_ptr<DiningTablesNotifier> tables = m_deps.tables;
    QCoro::Task<std::optional<QString>> asking = askTableName(this, u"Add table"_s, u"Add"_s, QString());
    const std::optional<QString> name = co_await std::move(asking);
    // Cancelling, or a screen deleted in the meantime, ends here with no write.
    if (!self || !name)
        co_return;
    try {
        co_await tables->addTable(*name);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Adding the table failed"_s, AppLog::describe(e));
    }
}

QCoro::Task<> TableManagementScreen::showRenameDialog(DiningTable table)
{
    QPointer<TableManagementScreen> self = this;
    const std::shared_ptr<DiningTablesNotifier> tables = m_deps.tables;
    QCoro::Task<std::optional<QString>> asking = askTableName(this, u"Rename table"_s, u"Save"_s, table.name);
    const std::optional<QString> name = co_await std::move(asking);
    if (!self || !name)
        co_return;
    try {
        // Renames by the id captured before the dialog opened.
        co_await tables->renameTable(table.id, *name);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Renaming the table failed"_s, AppLog::describe(e));
    }
}

bool TableManagementScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Delete removes the current table at once and consumes the key.
        if (key == Qt::Key_Delete) {
            removeCurrent();
            return true;
        }
        if (key == Qt::Key_F2) {
            // Goes through the button, so F2 does nothing while Rename is disabled.
            m_rename->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
