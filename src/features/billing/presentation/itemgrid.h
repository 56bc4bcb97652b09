#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/database/records.h"
#include "core/state/currency.h"

class ItemCardPictures;
class ProviderContainer;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabBar;
template <class R> class QueryWatcher;

// The items a grid shows, one row per card; replaced whole when the list or the search changes.
class ItemGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int ItemRole = Qt::UserRole + 1;
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setItems(QList<Item> items);
    const Item &itemAt(int row) const { return m_items.at(row); }
    const QList<Item> &items() const { return m_items; }

private:
    QList<Item> m_items;
};

// Paints one item card: picture (or placeholder), stock pill, name and price.
class ItemCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ItemCardDelegate(ItemCardPictures *pictures, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setCardSize(QSize size) { m_cardSize = size; }
    void setLook(bool dark, bool showStock, CurrencyFormatter formatter);

private:
    ItemCardPictures *m_pictures;
    QSize m_cardSize{160, 222};
    bool m_dark = false;
    bool m_showStock = true;
    CurrencyFormatter m_formatter;
};

// The register's touch catalogue: a search field, category tabs and a grid of item cards. A card
// clicked, or the current card with Enter, adds its item to the open bill.
class ItemGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ItemGrid(ProviderContainer &container, QWidget *parent = nullptr);
    ~ItemGrid() override;

    QListView *view() const { return m_view; }
    ItemGridModel *model() const { return m_model; }
    // Adds the item of a row to the open bill.
    void addRow(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectCategory(std::optional<qint64> categoryId);
    void onCategoriesChanged();
    void onItemsChanged();
    void onSearchChanged(const QString &text);
    void applyFilter();
    void runWideSearch(QString text);
    void showPane();
    void updateLook();
    void layoutCards();

    ProviderContainer &m_container;
    QLineEdit *m_search;
    QTabBar *m_tabs;
    QStackedWidget *m_panes;
    QListView *m_view;
    QLabel *m_empty;
    QLabel *m_message;
    ItemGridModel *m_model;
    ItemCardDelegate *m_delegate;
    ItemCardPictures *m_pictures;

    std::shared_ptr<QueryWatcher<QList<Category>>> m_categories;
    std::shared_ptr<QueryWatcher<QList<Item>>> m_items;
    QMetaObject::Connection m_itemsConnection;
    std::optional<qint64> m_categoryId;
    QList<qint64> m_tabCategoryIds;
    // The listed items with their names and codes lower-cased once, for matching per keystroke.
    QList<Item> m_all;
    std::vector<QString> m_lowerNames;
    std::vector<QString> m_lowerCodes;
    bool m_capped = false;
    quint64 m_searchGeneration = 0;
};
