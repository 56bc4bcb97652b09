#pragma once

#include <QDialog>
#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "features/reports/presentation/reportsdeps.h"

class BillRepository;
class QListView;
class QPushButton;
class QStandardItemModel;
class QWidget;

// "Bill PDF": the newest bills, 40 at a time, one to pick; "Load older bills…" reads the next 40
// while the last read was a full page.
class BillPdfDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int pageSize = 40;
    BillPdfDialog(std::shared_ptr<BillRepository> repository, const QList<Bill> &firstPage, QWidget *parent);
    // The bill picked (the newest one at first).
    std::optional<qint64> selectedBillId() const;
    QCoro::Task<> loadOlder();

private:
    void append(const QList<Bill> &bills);

    std::shared_ptr<BillRepository> m_repository;
    QStandardItemModel *m_model;
    QListView *m_list;
    QPushButton *m_loadOlder;
    qint64 m_loaded = 0;
};

// Reads the newest bills, lets the cashier pick one and shares its A4 invoice as "invoice_<id>.pdf".
QCoro::Task<> pickBillAndSharePdfFor(ReportsDeps deps, QWidget *screen);
