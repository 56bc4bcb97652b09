#pragma once

#include <QColor>
#include <QHash>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/live.h"

class CatalogueRepository;
class QLabel;
class QListView;
class QPushButton;
class QWidget;
class ReorderListModel;

// Reorder mode of the products screen: a banner with Cancel and "Save order" over a list of the
// products (one category's or all) that rows are dragged in, or moved with Ctrl+Up and Ctrl+Down.
// The saved order is the order of the register's item grid.
class ProductReorder : public QObject
{
    Q_OBJECT
public:
    // What the rows show beside a product, read when the list is filled.
    struct Labels
    {
        QHash<qint64, QString> categoryNames;
        QString currencySymbol;
    };

    // The banner and the list are made in the given parents; the screen places them. The repository
    // is read at each save: a restore replaces the database it stands on.
    ProductReorder(Live<CatalogueRepository> repository, QWidget *bannerParent, QWidget *listParent);

    QWidget *banner() const { return m_banner; }
    QListView *view() const { return m_view; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    const ReorderListModel &model() const { return *m_model; }
    bool isActive() const { return m_active; }

    // Loads the products of the category (all for none) and shows them; a message when there are none.
    QCoro::Task<> start(std::optional<qint64> categoryId, std::function<Labels()> labels);
    // Leaves reorder mode without saving.
    void cancel();

signals:
    void activeChanged(bool active);
    void messageShown(const QString &text, const QColor &color, int ms);

private:
    QCoro::Task<> save();

    Live<CatalogueRepository> m_repository;
    bool m_active = false;
    std::optional<qint64> m_category;
    QWidget *m_banner;
    QLabel *m_bannerText;
    QPushButton *m_cancel;
    QPushButton *m_save;
    ReorderListModel *m_model;
    QListView *m_view;
};
