#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/customers/presentation/billhistorymodel.h"
#include "features/customers/presentation/customerscreensdeps.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

// One customer: contact data and figures, the items usually bought, every bill with its lines on
// demand; edit and delete. Its three lookups load and fail each on their own.
class CustomerDetailScreen : public QWidget
{
    Q_OBJECT
public:
    CustomerDetailScreen(CustomerScreensDeps deps, qint64 customerId, QWidget *parent = nullptr);

    // Shows the detail as a page over the window of `from`, until it closes.
    static QCoro::Task<> open(QWidget *from, CustomerScreensDeps deps, qint64 customerId);

    const BillHistoryModel &history() const { return m_history; }

private:
    QWidget *buildProfile(QWidget *parent);
    QWidget *buildTopItems(QWidget *parent);
    QWidget *buildHistory(QWidget *parent);
    void watchLookups();
    void renderProfile();
    void renderTopItems();
    void renderBills();
    QCoro::Task<> openBillLineItems(qint64 billId);
    QCoro::Task<> confirmDelete();
    QCoro::Task<> edit();
    QString symbol() const;

    CustomerScreensDeps m_deps;
    qint64 m_id;
    CustomerLookups m_lookups;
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
