#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "features/purchases/data/purchaseorderrepository.h"

class QDialog;
class QLabel;
class QListView;
class QPushButton;
class LazyCardView;
class QStackedWidget;
class QStandardItemModel;

// The orders, newest first; each row's card is built when it scrolls into view.
class PurchaseOrderListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(QList<PurchaseOrderCard> orders);
    const PurchaseOrderCard &card(int row) const { return m_orders[row]; }

private:
    QList<PurchaseOrderCard> m_orders;
};

// The card's text: "PO #3 · Acme" (or "#<supplier id>"), and one text per line.
QString purchaseOrderHeading(const PurchaseOrderCard &card);
QString purchaseOrderLineText(const PurchaseOrderCard::Line &line);

// Suppliers and purchase orders: add suppliers, start an order per supplier, add lines to a draft
// and receive it into stock.
class PurchaseOrdersScreen : public QWidget
{
    Q_OBJECT
public:
    // `repository` gives the open database's repository each time it is called (a restore replaces
    // it): the lists and additions use the one read when the screen is made, receiving reads it anew.
    explicit PurchaseOrdersScreen(Live<PurchaseOrderRepository> repository, QWidget *parent = nullptr);

    const PurchaseOrderListModel &orders() const { return m_orders; }
    bool isLoaded() const { return m_loaded; }
    LazyCardView *orderList() const { return m_orderList; }

private:
    QCoro::Task<> reload();
    QCoro::Task<> addSupplier();
    QCoro::Task<> startOrder(qint64 supplierId);
    QCoro::Task<> addLine(qint64 orderId);
    QCoro::Task<> askLine(qint64 orderId, QList<Item> items);
    QCoro::Task<> receive(qint64 orderId);
    void received(ReceiveResult result);
    // Runs an addition (a supplier, an order, a line), then shows the lists anew, or says why it failed.
    QCoro::Task<> addThenReload(QCoro::Task<qint64> adding);
    // The same for what a dialog holds, run from its main button while it stays open: the dialog
    // closes once the row is stored, and keeps what was typed when the store was refused.
    QCoro::Task<> storeFrom(QPointer<QDialog> dialog, QCoro::Task<qint64> storing);
    QWidget *makeCard(const PurchaseOrderCard &card);
    void failed(const QString &error);

    Live<PurchaseOrderRepository> m_repository;
    std::shared_ptr<PurchaseOrderRepository> m_repo;
    PurchaseOrderListModel m_orders;
    QStandardItemModel *m_suppliers;
    bool m_loaded = false;
    quint64 m_generation = 0;
    QStackedWidget *m_body;
    QLabel *m_hint;
    QListView *m_supplierList;
    LazyCardView *m_orderList;
};
