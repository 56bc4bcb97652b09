/*
 * Lists bills a page at a time in a dialog and, through pickBillAndSharePdfFor, reads the first
 * page, waits for the cashier's pick, builds that bill's PDF and shares it. Each bill id rides on
 * its list item under a custom role, and m_loaded counts rows appended so far, giving the offset
 * for the next page. The constructor must get the first page already read; later pages arrive
 * through loadOlder.
 */
#include "features/reports/presentation/billpdfdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/platform/sharesheet.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/viewjob.h"
#include "features/billing/data/billrepository.h"
#include "features/printing/domain/invoicepdfservice.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Item data role holding the bill id that selectedBillId reads back.
constexpr int kBillIdRole = Qt::UserRole + 1;
}

BillPdfDialog::BillPdfDialog(std::shared_ptr<BillRepository> repository, const QList<Bill> &firstPage, QWidget *parent)
    : QDialog(parent), m_repository(std::move(repository))
{
    setObjectName(u"billPdfDialog"_s);
    setWindowTitle(u"Bill PDF"_s);
    auto *col = new QVBoxLayout(this);
    auto *caption = new QLabel(u"Select bill"_s, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    col->addWidget(caption);
    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(u"billPdfList"_s);
    m_list->setAccessibleName(u"Select bill"_s);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setFixedSize(440, 400);
    col->addWidget(m_list);
    m_loadOlder = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), u"Load older bills…"_s, this);
    m_loadOlder->setObjectName(u"billPdfLoadOlder"_s);
    m_loadOlder->setFlat(true);
    connect(m_loadOlder, &QPushButton::clicked, this, [this] { loadOlder(); });
    col->addWidget(m_loadOlder);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"billPdfCancel"_s);
    QPushButton *share = buttons->addButton(u"Share PDF"_s, QDialogButtonBox::AcceptRole);
    share->setObjectName(u"billPdfShare"_s);
    share->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(buttons);
    append(firstPage);
    // A full first page may have more behind it: 40 bills show the button, 25 hide it.
    m_loadOlder->setVisible(firstPage.size() == pageSize);
    // The first row starts current, so Share works without a click.
    m_list->setCurrentIndex(m_model->index(0, 0));
}

void BillPdfDialog::append(const QList<Bill> &bills)
{
    // A fixed English locale keeps month names the same whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Bill &b : bills) {
        // A bill 17 of 1249.6 on 5 March reads "#17 · Mar 5 · 1250": the total is rounded to no
        // decimals.
        auto *item =
            new QStandardItem(u"#"_s + QString::number(b.id) + u" · "_s + english.toString(b.billDateTime, u"MMM d"_s) +
                              u" · "_s + QString::number(b.totalAmount, 'f', 0));
        item->setData(b.id, kBillIdRole);
        m_model->appendRow(item);
    }
    // The running count is the offset loadOlder passes for the next page.
    m_loaded += bills.size();
}

std::optional<qint64> BillPdfDialog::selectedBillId() const
{
    const QModelIndex i = m_list->currentIndex();
    // With no current row, nothing is picked.
    if (!i.isValid())
        return std::nullopt;
    return i.data(kBillIdRole).toLongLong();
}

QCoro::Task<> BillPdfDialog::loadOlder()
{
    // A local copy of the shared pointer keeps the repository alive for the read.
    std::shared_ptr<BillRepository> repo = m_repository;
    auto reading = repo->getAllBills(pageSize, m_loaded);
    auto answered = answerView(this, std::move(reading), [this](const QList<Bill> &older) {
        // A page that arrives after the dialog closed is dropped.
        if (!isVisible())
            return;
        append(older);
        // Only a short page hides the button; a full last page keeps it until a read comes back
        // short or empty.
        m_loadOlder->setVisible(older.size() == pageSize);
    });
    co_await std::move(answered);
}

QCoro::Task<> pickBillAndSharePdfFor(ReportsDeps deps, QWidget *screen)
{
    // The screen may be deleted during any await below; the guard is checked after each one.
    QPointer<QWidget> guard = screen;
    std::shared_ptr<BillRepository> repo = deps.reports()->bills();
    const QList<Bill> first = co_await repo->getAllBills(BillPdfDialog::pageSize, 0);
    if (!guard)
        co_return;
    if (first.isEmpty()) {
        showAppSnackBar(u"No bills to export"_s, MessageColors::errorText, std::chrono::seconds(4));
        co_return;
    }
    // Deleted here rather than on close: the finished signal reaches this coroutine through the
    // event queue, after a close-time deletion would already have dropped it.
    QPointer<BillPdfDialog> dialog = new BillPdfDialog(repo, first, screen);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return;
    // Cancel or a dialog with no current row gives no id.
    const std::optional<qint64> id = dialog->result() == QDialog::Accepted ? dialog->selectedBillId() : std::nullopt;
    // The result and selection are read before deletion is queued.
    dialog->deleteLater();
    if (!id || !guard)
        co_return;
    const std::optional<BillWithItems> bill = co_await repo->getBillWithItems(*id);
    if (!bill || !guard)
        co_return;
    const ShopProfile profile = deps.shopProfile->state();
    const QString symbol = deps.currency->state();
    std::shared_ptr<ShareSheet> share = deps.share;
    QString error;
    // A failure in building or sharing becomes text instead of leaving the coroutine, and is shown
    // only while the screen still exists.
    try {
        const QByteArray pdf = co_await InvoicePdfService::buildBillPdf(bill->bill, symbol, bill->items, profile);
        co_await share->shareBytes(pdf, u"invoice_"_s + QString::number(*id) + u".pdf"_s);
    } catch (...) {
        error = AppLog::describe(std::current_exception());
    }
    if (!error.isEmpty() && guard)
        showAppSnackBar(u"PDF failed: "_s + error, MessageColors::errorText, std::chrono::seconds(4));
}
