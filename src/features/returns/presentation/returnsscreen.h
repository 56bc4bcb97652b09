#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/live.h"
#include "features/billing/data/billrepository.h"

class CurrencyNotifier;
class SalesReturnRepository;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// What the returns page works with. The live values give the open database's returns and bills each
// time (a restore replaces them).
struct ReturnsScreenDeps
{
    std::shared_ptr<CurrencyNotifier> currency;
    Live<SalesReturnRepository> returns;
    Live<BillRepository> bills;
};

// Records a sales return against one stored bill: load it by row id, enter quantities per line,
// pick the refund mode and submit.
class ReturnsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReturnsScreen(ReturnsScreenDeps deps, QWidget *parent = nullptr);

    bool hasBill() const { return m_bill.has_value(); }
    // The quantity cell of each line, in bill order.
    QStandardItemModel *lines() const { return m_lines; }

protected:
    void showEvent(QShowEvent *event) override;
    // Enter anywhere on the page that no control takes for itself runs the page's main action:
    // Load while no bill is loaded, Submit return after. Esc leaves (the page's frame).
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> loadBill();
    QCoro::Task<> submit();
    void render();
    void renderRefund();
    QString money(double amount) const;

    ReturnsScreenDeps m_deps;
    std::optional<BillWithItems> m_bill;
    bool m_submitting = false;
    QLineEdit *m_billField;
    QWidget *m_loaded;
    QLabel *m_billSummary;
    QComboBox *m_refundMode;
    QStandardItemModel *m_lines;
    QTableView *m_table;
    QLabel *m_refund;
    QLabel *m_lastRefund;
    QPushButton *m_submit;
};
