#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/billing/presentation/cart/cartlines.h"
#include "features/billing/presentation/register/registerdeps.h"

class BillingPayActionsRow;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

// The open bill on the register: header with the table, customer and kitchen-ticket controls,
// the lines, and the totals above the pay actions. Keys on a line: + and - step the quantity,
// Delete removes it, Enter sets the quantity, F2 the price.
class CartView : public QWidget
{
    Q_OBJECT
public:
    explicit CartView(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                      QWidget *parent = nullptr);

    BillingPayActionsRow *payActions() const { return m_payActions; }
    QListView *lines() const { return m_list; }
    CartLinesModel *model() const { return m_model; }

    // The row's quantity and price dialogs.
    QCoro::Task<> showQuantityDialog(int row);
    QCoro::Task<> showPriceDialog(int row);
    void clickZone(int row, CartRowZone zone);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSummary();
    void render();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterSaleRoads m_sale;
    QLabel *m_badge;
    QStackedWidget *m_body;
    QListView *m_list;
    CartLinesModel *m_model;
    CartLineDelegate *m_delegate;
    QLabel *m_subtotal;
    QLabel *m_taxLabel;
    QLabel *m_tax;
    QPushButton *m_discountRow;
    QLabel *m_discountNote;
    QLabel *m_discount;
    QWidget *m_unitsRow;
    QLabel *m_unitsLabel;
    QLabel *m_units;
    QLabel *m_total;
    BillingPayActionsRow *m_payActions;
    qint64 m_lastQuantity = 0;
};
