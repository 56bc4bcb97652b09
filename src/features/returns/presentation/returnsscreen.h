#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/billing/data/billrepository.h"

class ProviderContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Records a sales return against one stored bill: load it by row id, enter quantities per line,
// pick the refund mode and submit.
class ReturnsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReturnsScreen(ProviderContainer &container, QWidget *parent = nullptr);

    bool hasBill() const { return m_bill.has_value(); }
    bool isSubmitting() const { return m_submitting; }
    // The quantity cell of each line, in bill order.
    QStandardItemModel *lines() const { return m_lines; }

private:
    QCoro::Task<> loadBill();
    QCoro::Task<> submit();
    void render();

    ProviderContainer &m_container;
    std::optional<BillWithItems> m_bill;
    bool m_submitting = false;
    QLineEdit *m_billField;
    QWidget *m_loaded;
    QLabel *m_billSummary;
    QComboBox *m_refundMode;
    QStandardItemModel *m_lines;
    QTableView *m_table;
    QPushButton *m_submit;
};
