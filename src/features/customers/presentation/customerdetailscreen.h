#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"

class ProviderContainer;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

// A customer's bills, newest first, handed to the view a slice at a time as it scrolls.
class BillHistoryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int sliceSize = 100;
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, DetailRole, AmountRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void reset(QList<Bill> bills, QString currencySymbol);
    qsizetype totalCount() const { return m_bills.size(); }

private:
    QList<Bill> m_bills;
    QString m_symbol;
    int m_shown = 0;
};

// One customer: contact data and figures, the items usually bought, every bill with its lines on
// demand; edit and delete. Its three lookups load and fail each on their own.
class CustomerDetailScreen : public QWidget
{
    Q_OBJECT
public:
    CustomerDetailScreen(ProviderContainer &container, qint64 customerId, QWidget *parent = nullptr);

    // Shows the detail as a page over the window of `from`, until it closes.
    static QCoro::Task<> open(QWidget *from, ProviderContainer &container, qint64 customerId);

    const BillHistoryModel &history() const { return m_history; }

private:
    void watchLookups();
    void renderProfile();
    void renderTopItems();
    void renderBills();
    QCoro::Task<> openBillLineItems(qint64 billId);
    QCoro::Task<> confirmDelete();
    QCoro::Task<> edit();
    QString symbol() const;

    ProviderContainer &m_container;
    qint64 m_id;
    BillHistoryModel m_history;
    QStandardItemModel *m_topItems;

    QPushButton *m_edit;
    QPushButton *m_delete;
    QStackedWidget *m_body;
    QLabel *m_status;
    QLabel *m_avatar;
    QLabel *m_name;
    QLabel *m_phone;
    QLabel *m_email;
    QLabel *m_spend;
    QLabel *m_visits;
    QLabel *m_since;
    QWidget *m_divider;
    QLabel *m_address;
    QLabel *m_notes;
    QStackedWidget *m_topState;
    QLabel *m_topText;
    QListView *m_topList;
    QStackedWidget *m_billsState;
    QLabel *m_billsText;
    QListView *m_billsList;
};
