#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "features/inventory/presentation/inventorydeps.h"
#include "features/inventory/presentation/products/productreorder.h"
#include "features/inventory/presentation/products/productsearch.h"

class CategorySidebar;
class ErrorRetryPane;
class ProductCountLine;
class ProductTableModel;
class ProductTableView;
class ReorderListModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The catalogue screen at "/items": products by category with search, categories added from the
// sidebar, products added, edited and deleted, labels printed, and the register's order set in
// reorder mode. Wide from 900 pixels (sidebar), compact below (chips). The table is a model with a
// view; the search beyond the loaded rows runs on the database worker, the newest keystroke winning.
class ItemsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ItemsScreen(ItemsScreenDeps deps, QWidget *parent = nullptr);
    ~ItemsScreen() override;

    bool isCompact() const { return m_compact; }
    bool isReorderMode() const { return m_reorder->isActive(); }
    const ProductTableModel &tableModel() const { return *m_table; }
    const ReorderListModel &reorderModel() const { return m_reorder->model(); }
    // How many search requests have finished (tests wait on it).
    int searchesFinished() const { return m_productSearch->finished(); }
    // Whether every search asked for has answered.
    bool isSearchSettled() const { return m_productSearch->isSettled(); }

    void selectCategory(std::optional<qint64> categoryId);

    // The dialogs the screen opens; tests replace them to see the calls.
    struct Dialogs
    {
        std::function<QCoro::Task<>(const ProductDialogDeps &, std::optional<Item>, QWidget *)> product;
        std::function<void(const LabelPrintDeps &, const Item &, QWidget *)> label;
        std::function<void(const LabelPrintDeps &, QWidget *)> bulkLabel;
    };
    static Dialogs &dialogs();

signals:
    void messageShown(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildTopBar();
    void applyWidth();
    void rebuildCategoryLists();
    void refreshTable();
    void refreshSubtitle();
    void updateStack();
    // Reads again what could not be read: the search's catalogue, or else the listed rows; and the
    // categories.
    void retryRead();
    QCoro::Task<> deleteItem(Item item);
    void startReorderMode();
    void showMessage(const QString &text, const QColor &color, int ms);
    void onAction(int action, int row);

    ItemsScreenDeps m_deps;
    struct Watch;
    std::unique_ptr<Watch> m_watch;

    std::optional<qint64> m_selectedCategory;
    bool m_compact = false;
    ProductSearch *m_productSearch;

    CategorySidebar *m_sidebar;
    QLabel *m_title;
    QLineEdit *m_search;
    QPushButton *m_reorderButton;
    QPushButton *m_bulkButton;
    QPushButton *m_addButton;
    ProductCountLine *m_subtitle;
    QStackedWidget *m_stack;
    QLabel *m_loading;
    ErrorRetryPane *m_error;
    QLabel *m_empty;
    ProductTableView *m_tableView;
    ProductTableModel *m_table;
    ProductReorder *m_reorder;
};
