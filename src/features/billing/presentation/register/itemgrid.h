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
#include "features/billing/presentation/register/itemcards.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/inventory/domain/typingmatcher.h"

class ErrorRetryPane;
class ItemCardPictures;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabBar;
template <class R> class QueryWatcher;

// The register's touch catalogue: a search field, category tabs and a grid of item cards. A card
// clicked, or the current card with Enter, adds its item to the open bill; the Enter that ends a
// wedge scanner's code does not, and letters do not move the current card.
class ItemGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ItemGrid(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterCatalogue &catalogue,
                      QWidget *parent = nullptr);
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
    void showRows(const std::shared_ptr<const CatalogueIndex> &index, std::vector<int> positions);
    void showPane();
    void showFailure(const QString &failure);
    // Reads again whichever read failed: the listed rows, the catalogue a search reads, the
    // categories.
    void retryRead();
    void updateLook();
    void layoutCards();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterCatalogue m_catalogue;
    QLineEdit *m_search;
    QTabBar *m_tabs;
    QStackedWidget *m_panes;
    QListView *m_view;
    QLabel *m_empty;
    QLabel *m_message;
    ErrorRetryPane *m_error;
    ItemGridModel *m_model;
    ItemCardDelegate *m_delegate;
    ItemCardPictures *m_pictures;

    std::shared_ptr<QueryWatcher<QList<Category>>> m_categories;
    std::shared_ptr<QueryWatcher<QList<Item>>> m_items;
    // The whole catalogue, searched on every key once it is read.
    std::shared_ptr<CatalogueSearch> m_index;
    TypingMatcher m_typing;
    QMetaObject::Connection m_itemsConnection;
    std::optional<qint64> m_categoryId;
    QList<qint64> m_tabCategoryIds;
    // The listed items with their names and codes lower-cased once, for matching per keystroke
    // until the whole catalogue is read.
    QList<Item> m_all;
    std::vector<QString> m_lowerNames;
    std::vector<QString> m_lowerCodes;
};
