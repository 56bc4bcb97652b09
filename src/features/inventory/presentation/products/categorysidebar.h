#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/live.h"
#include "core/providers/notifier.h"

class CatalogueRepository;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

// The categories of the products screen: the sidebar of the wide layout (a search over the names,
// the list, "New Category") and the chip row of the compact one, each listing "All" first and
// marking the selected category. Categories are added from here; a pick is only reported.
class CategorySidebar : public QWidget
{
    Q_OBJECT
public:
    // The chip row is made beside the sidebar, in the same parent, as the two are shown in turn. The
    // repository is read at each use: a restore replaces the database it stands on.
    CategorySidebar(Live<CatalogueRepository> repository, QWidget *parent);

    QWidget *chipBar() const { return m_chipBar; }
    QListView *chipList() const { return m_chipList; }
    QLineEdit *searchField() const { return m_searchField; }
    QListView *list() const { return m_list; }
    QPushButton *newCategoryButton() const { return m_newCategory; }

    // Lists the categories again, with `selected` marked and current in both views.
    void setCategories(const AsyncValue<QList<Category>> &categories, std::optional<qint64> selected);

signals:
    // None stands for "All Products".
    void categoryPicked(std::optional<qint64> categoryId);

private:
    void buildChipBar(QWidget *parent);
    void rebuild();
    void pick(const QModelIndex &index);
    QCoro::Task<> showCategoryDialog();

    Live<CatalogueRepository> m_repository;
    AsyncValue<QList<Category>> m_categories;
    std::optional<qint64> m_selected;
    QString m_search;

    QLineEdit *m_searchField;
    QStandardItemModel *m_model;
    QListView *m_list;
    QLabel *m_status;
    QPushButton *m_newCategory;
    QWidget *m_chipBar;
    QStandardItemModel *m_chipModel;
    QListView *m_chipList;
};
