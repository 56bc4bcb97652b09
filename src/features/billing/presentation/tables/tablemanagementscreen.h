#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/billing/domain/diningtables.h"
#include "features/billing/presentation/billingviewdeps.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QVBoxLayout;

// The page where a restaurant keeps its dining tables: add, rename, delete, and mark them occupied.
// While table management is off it says so and offers the way back. Each table is a row of a list:
// its check box is the occupied switch, F2 renames and Delete removes at once.
class TableManagementScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TableManagementScreen(BillingTableDeps deps, QWidget *parent = nullptr);

    // Dialogs of one text field "Table name"; Enter confirms, Esc cancels. They complete when closed.
    QCoro::Task<> showAddDialog();
    QCoro::Task<> showRenameDialog(DiningTable table);

    // The table of the current row, or none.
    std::optional<DiningTable> currentTable() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *buildHeader(QVBoxLayout *column);
    QWidget *buildOffPage(QPushButton *back);
    QWidget *buildTablesPage();
    void connectTables();
    void render();
    void removeCurrent();

    BillingTableDeps m_deps;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_listOrEmpty = nullptr;
    QListView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_rendering = false;
};

// Asks for a table name in a small modal dialog over `parent`; none when cancelled.
QCoro::Task<std::optional<QString>> askTableName(QWidget *parent, QString title, QString confirmText, QString initial);
