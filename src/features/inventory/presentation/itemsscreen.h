#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <memory>
#include <optional>

#include "core/database/records.h"

class ProviderContainer;
class ProductTableModel;
class ReorderListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QDialog;

// The catalogue screen at "/items": products by category with search, categories added from the
// sidebar, products added, edited and deleted, labels printed, and the register's order set in
// reorder mode. Wide from 900 pixels (sidebar), compact below (chips). The table is a model with a
// view; the search beyond the loaded rows runs on the database worker, the newest keystroke winning.
class ItemsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ItemsScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~ItemsScreen() override;

    bool isCompact() const { return m_compact; }
    bool isReorderMode() const { return m_reorderMode; }
    std::optional<qint64> selectedCategoryId() const { return m_selectedCategory; }
    const ProductTableModel &tableModel() const { return *m_table; }
    const ReorderListModel &reorderModel() const { return *m_reorder; }
    // How many search requests have finished (tests wait on it).
    int searchesFinished() const { return m_searchesFinished; }
    // Whether every search asked for has answered.
    bool isSearchSettled() const { return m_searchesStarted == m_searchesFinished; }

    void selectCategory(std::optional<qint64> categoryId);

    // The dialogs the screen opens; tests replace them to see the calls.
    struct Dialogs
    {
        std::function<QCoro::Task<>(ProviderContainer &, std::optional<Item>, QWidget *)> product;
        std::function<void(ProviderContainer &, const Item &, QWidget *)> label;
        std::function<void(ProviderContainer &, QWidget *)> bulkLabel;
    };
    static Dialogs &dialogs();

signals:
    void messageShown(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void applyWidth();
    void rebuildCategoryLists();
    void refreshTable();
    QCoro::Task<> runSearch();
    void refreshSubtitle();
    void updateStack();
    QCoro::Task<> deleteItem(Item item);
    QCoro::Task<> startReorderMode();
    QCoro::Task<> saveReorder();
    void cancelReorder();
    QCoro::Task<> showCategoryDialog();
    void showMessage(const QString &text, const QColor &color, int ms);
    void onAction(int action, int row);

    ProviderContainer &m_container;
    struct Watch;
    std::unique_ptr<Watch> m_watch;

    QString m_searchQuery;
    QString m_categorySearch;
    std::optional<qint64> m_selectedCategory;
    bool m_reorderMode = false;
    bool m_compact = false;
    int m_searchRequest = 0;
    // The newest search, read on the database worker: a search typed over before its turn there
    // does not run.
    std::shared_ptr<std::atomic<int>> m_newestSearch = std::make_shared<std::atomic<int>>(0);
    int m_searchesStarted = 0;
    int m_searchesFinished = 0;
    std::optional<QList<Item>> m_searchResult;

    QWidget *m_sidebar;
    QLineEdit *m_categorySearchField;
    QStandardItemModel *m_categoryModel;
    QListView *m_categoryList;
    QLabel *m_categoryStatus;
    QWidget *m_chipBar;
    QStandardItemModel *m_chipModel;
    QListView *m_chipList;
    QLabel *m_title;
    QLineEdit *m_search;
    QPushButton *m_reorderButton;
    QPushButton *m_bulkButton;
    QPushButton *m_addButton;
    QLabel *m_subtitle;
    QWidget *m_banner;
    QLabel *m_bannerText;
    QStackedWidget *m_stack;
    QLabel *m_loading;
    QLabel *m_error;
    QLabel *m_empty;
    QTableView *m_tableView;
    ProductTableModel *m_table;
    QListView *m_reorderView;
    ReorderListModel *m_reorder;
    QWidget *m_topBar;
};
