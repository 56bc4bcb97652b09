/*
 * Runs the register's bill-level actions. Each one is a coroutine that opens a dialog or question
 * on the register page and acts on the bill controller when it is answered: loading an estimate,
 * holding and recalling bills, voiding, the estimates sheet, and recent bills with reprint. Any
 * step that would replace a bill with lines first goes through mayReplaceOpenBill. An await can
 * outlive this object or its dialog, so the coroutines take a QPointer before awaiting and stop
 * once it is null. Outcomes reach the cashier as snack bars; loadEstimate also answers whether the
 * bill was loaded.
 */
#include "features/billing/presentation/register/registerbillactions.h"

#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/database/billdisplay.h"
#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/openwork.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/confirmdialog.h"
#include "core/widgets/viewjob.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/billing/presentation/register/registerdialogs.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// An empty refused line means the controller named no cause, so the generic reasons stand in;
// otherwise the named line follows the sentence.
QString RegisterBillActions::estimateRefusal(const QString &refusedLine)
{
    if (refusedLine.isEmpty())
        return u"Could not load that estimate (missing items or already sold)."_s;
    return u"Could not load that estimate. "_s + refusedLine;
}

RegisterBillActions::RegisterBillActions(const RegisterOpenBill &bill, const RegisterLook &look,
                                         const RegisterSaleRoads &sale, QWidget *registerPage)
    : QObject(registerPage), m_bill(bill), m_look(look), m_sale(sale), m_page(registerPage)
{
    setObjectName(u"registerBillActions"_s);
}

// For example, 3 lines, "$12.00" and "estimate #7" give "Replace the open bill (…) with estimate
// #7?", where the brackets hold the summary OpenWorkText builds from 3 and "$12.00".
QString RegisterBillActions::replaceQuestion(qsizetype lines, const QString &total, const QString &replacement)
{
    return u"Replace the open bill ("_s + OpenWorkText::billSummary(lines, total) + u") with "_s + replacement + u'?';
}

QCoro::Task<bool> RegisterBillActions::mayReplaceOpenBill(QWidget *parent, QString replacement)
{
    const BillingState open = m_bill.controller()->state();
    // An empty bill has nothing to lose, so no question is asked.
    if (open.items.isEmpty())
        co_return true;
    // The open bill is kept across pages, so replacing it is the cashier's choice; Cancel holds the
    // focus (Enter keeps the bill) and Esc cancels.
    const QString total = m_look.currencyFormatter->state().format(open.total(), true);
    const QString question = replaceQuestion(open.items.size(), total, replacement);
    const bool replace = co_await confirmDialog(parent, u"replaceBillDialog"_s, u"Replace open bill"_s, question,
                                                u"Cancel"_s, u"Replace"_s);
    co_return replace;
}

QCoro::Task<bool> RegisterBillActions::loadEstimate(qint64 id)
{
    // Taken before the first await, because the page can close while the question is open.
    QPointer<RegisterBillActions> self(this);
    // Id 42 is named "estimate #42" in the question.
    const QString estimate = u"estimate #"_s + QString::number(id);
    const bool replace = co_await mayReplaceOpenBill(m_page, estimate);
    if (!self || !replace)
        co_return false;
    auto controller = m_bill.controller();
    bool loaded = false;
    // A throw from the load is logged and counts as not loaded, so the snack bar below still
    // reports a refusal.
    try {
        loaded = co_await controller->loadQuotationIntoCart(id);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Register: could not load the estimate"_s, AppLog::describe(e));
    }
    if (!self)
        co_return false;
    if (!loaded) {
        // The refused line is read after the await, so it is the one this load left.
        showAppSnackBar(estimateRefusal(controller->lastRefusedLine()), MessageColors::danger, 4s);
    } else if (const QStringList leftOut = controller->lastLeftOutLines(); !leftOut.isEmpty()) {
        // The bill comes to less than the estimate quoted: the cashier learns which lines it lacks.
        showAppSnackBar(u"Left out of the bill, no longer in the catalogue: "_s + leftOut.join(u", "_s),
                        MessageColors::warning, 4s);
    }
    co_return loaded;
}

QCoro::Task<> RegisterBillActions::holdCurrentBill()
{
    auto controller = m_bill.controller();
    const BillingState bill = controller->state();
    // An empty cart opens no dialog.
    if (bill.items.isEmpty()) {
        showAppSnackBar(u"Cart is empty, nothing to hold"_s, MessageColors::warning, 4s);
        co_return;
    }
    // Counted before the dialog opens, so the proposed label is the next number: with two held
    // bills it proposes "Bill #3".
    const qsizetype held = m_bill.heldBills->state().size();
    auto *dialog = new RegisterEntryDialog(u"Hold Bill"_s, u"Hold"_s, m_page);
    dialog->setObjectName(u"holdBillDialog"_s);
    dialog->addText(QString::number(bill.items.size()) + u" items will be held for later."_s, u"holdBillText"_s);
    dialog->field()->setAccessibleName(u"Label (optional)"_s);
    dialog->field()->setPlaceholderText(u"Label (optional)"_s);
    dialog->field()->setAlignment(Qt::AlignLeft);
    const QString proposed = u"Bill #"_s + QString::number(held + 1);
    QPointer<RegisterBillActions> self(this);
    const std::optional<QString> label = co_await askRegisterEntry(dialog, proposed);
    // No answer from the dialog means nothing is held.
    if (!self || !label)
        co_return;
    // The controller can decline to park the bill; only a parked bill is announced, under the
    // label it was held with.
    const std::optional<HeldBill> parked = controller->holdCurrentBill(*label);
    if (parked)
        showAppSnackBar(u"\""_s + parked->label + u"\" held"_s, MessageColors::warning, 4s);
}

QCoro::Task<> RegisterBillActions::showRecallDialog()
{
    // The symbol is read once, so a currency change while the dialog is open does not alter the
    // rows.
    const QString symbol = m_look.currency->state();
    auto held = m_bill.heldBills;
    auto *dialog = new QDialog(m_page);
    dialog->setObjectName(u"recallDialog"_s);
    dialog->setWindowTitle(u"Recall Held Bill"_s);
    dialog->setAccessibleName(u"Recall Held Bill"_s);
    dialog->resize(400, 300);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Recall Held Bill"_s, dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto *stack = new QStackedWidget(dialog);
    auto *empty = new QLabel(u"No held bills"_s, stack);
    empty->setObjectName(u"recallEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    auto *list = new QTreeView(stack);
    list->setObjectName(u"recallList"_s);
    list->setAccessibleName(u"Held bills"_s);
    list->setRootIsDecorated(false);
    list->setHeaderHidden(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *model = new QStandardItemModel(list);
    list->setModel(model);
    stack->addWidget(empty);
    stack->addWidget(list);
    column->addWidget(stack, 1);
    auto *buttons = new QHBoxLayout;
    auto *discard = new QPushButton(u"Discard"_s, dialog);
    discard->setObjectName(u"recallDiscard"_s);
    discard->setToolTip(u"Discard"_s);
    discard->setAutoDefault(false);
    auto *recall = new QPushButton(u"Recall"_s, dialog);
    recall->setObjectName(u"recallConfirm"_s);
    recall->setDefault(true);
    auto *close = new QPushButton(u"Close"_s, dialog);
    close->setObjectName(u"recallClose"_s);
    close->setAutoDefault(false);
    buttons->addWidget(discard);
    buttons->addStretch(1);
    buttons->addWidget(recall);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // Rebuilds every row from the held list; it runs once now and again on each change of the held
    // list while the dialog is open.
    auto fill = [model, stack, list, empty, held, symbol, recall, discard] {
        model->clear();
        const QDateTime now = QDateTime::currentDateTime();
        for (const HeldBill &bill : held->state()) {
            // Whole minutes, truncated: 59 s reads "just now" and 150 s reads "2m ago".
            const qint64 minutes = bill.createdAt.secsTo(now) / 60;
            const QString age = minutes >= 1 ? QString::number(minutes) + u"m ago"_s : u"just now"_s;
            auto *row = new QStandardItem(bill.label + u"\n"_s + QString::number(bill.items.size()) + u" items • "_s +
                                          age + u"    "_s + symbol + QString::number(bill.total(), 'f', 2));
            // Screen readers get the label alone instead of the two-line card text.
            row->setData(bill.label, Qt::AccessibleTextRole);
            model->appendRow(row);
        }
        // With no rows the empty label shows and both buttons are disabled; rows with no current
        // row get the first one, so Recall and Discard have a target.
        const bool any = model->rowCount() > 0;
        stack->setCurrentWidget(any ? static_cast<QWidget *>(list) : empty);
        recall->setEnabled(any);
        discard->setEnabled(any);
        if (any && !list->currentIndex().isValid())
            list->setCurrentIndex(model->index(0, 0));
    };
    fill();
    connect(held.get(), &Notifier::changed, dialog, fill);
    QPointer<RegisterBillActions> self(this);
    QPointer<QDialog> dialogGuard(dialog);
    // A click can arrive after this object is gone, hence the guarded pointer; the dialog pointer
    // goes on to recallRow, which checks it again after its own await.
    auto recallAt = [self, dialogGuard](int row) {
        if (self)
            self->recallRow(dialogGuard, row);
    };
    // Enter reaches the default button ("Recall"); a click on a card recalls it.
    connect(list, &QTreeView::clicked, dialog, [recallAt](const QModelIndex &i) { recallAt(i.row()); });
    connect(recall, &QPushButton::clicked, dialog, [recallAt, list] { recallAt(list->currentIndex().row()); });
    // Discard removes the current row without a question; with no current row the row is -1 and
    // nothing is removed.
    connect(discard, &QPushButton::clicked, dialog, [held, list] {
        const int row = list->currentIndex().row();
        if (row >= 0)
            held->removeAt(row);
    });
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    list->setFocus();
    DialogDisposal disposal{dialog};
    co_await runRegisterDialog(dialog);
}

// own guard: the recall asks whether to replace the open bill, a question over the recall dialog
QCoro::Task<> RegisterBillActions::recallRow(QPointer<QDialog> dialog, int row)
{
    QPointer<RegisterBillActions> self(this);
    auto held = m_bill.heldBills;
    // Checks the row against the held list as it is now, so a row from a stale click that is out
    // of range is dropped.
    if (!dialog || row < 0 || row >= held->state().size())
        co_return;
    // A copy, so the label stays valid and indexOf can find the same bill after the list changes.
    const HeldBill bill = held->state().at(row);
    const auto controller = m_bill.controller();
    // While a checkout runs the engine refuses any recall, so there is no bill to ask about.
    if (!controller->state().isProcessing) {
        const QString quoted = u'"' + bill.label + u'"';
        const bool replace = co_await mayReplaceOpenBill(dialog, quoted);
        if (!self || !dialog || !replace)
            co_return;
    }
    // The list can have changed while the question was open: recall the bill that was asked about.
    const qsizetype at = held->state().indexOf(bill);
    if (at < 0)
        co_return;
    // A recall the engine refuses keeps the held bill: it says nothing while a checkout runs, and
    // names the line when one cannot be on a bill.
    if (!controller->recallHeldBill(at)) {
        if (const QString refused = controller->lastRefusedLine(); !refused.isEmpty())
            showAppSnackBar(u"Could not recall \""_s + bill.label + u"\". "_s + refused, MessageColors::danger, 4s);
        co_return;
    }
    // Only a recall the controller takes closes the recall dialog; a refusal leaves it open on the
    // same list.
    dialog->accept();
    showAppSnackBar(u"\""_s + bill.label + u"\" recalled"_s, MessageColors::success, 4s);
}

QCoro::Task<> RegisterBillActions::showVoidConfirmation()
{
    auto controller = m_bill.controller();
    const qsizetype lines = controller->state().items.size();
    if (lines == 0) {
        showAppSnackBar(u"Cart is already empty"_s, MessageColors::danger, 4s);
        co_return;
    }
    QPointer<RegisterBillActions> self(this);
    // Voiding has its own confirmation, naming the line count, instead of going through
    // mayReplaceOpenBill.
    const bool confirmed = co_await askRegisterQuestion(
        m_page, u"voidBillDialog"_s, u"Void Bill"_s,
        u"Clear all "_s + QString::number(lines) + u" items from the current bill?\nThis action cannot be undone."_s,
        u"Void"_s);
    if (!self || !confirmed)
        co_return;
    // clearCart can refuse, and the snack bar only follows a cleared cart.
    if (controller->clearCart())
        showAppSnackBar(u"Bill voided"_s, MessageColors::danger, 4s);
}

QCoro::Task<> RegisterBillActions::showEstimateOptions()
{
    const BillingState bill = m_bill.controller()->state();
    auto *dialog = new QDialog(m_page);
    dialog->setObjectName(u"estimateSheet"_s);
    dialog->setWindowTitle(u"Estimates"_s);
    dialog->setAccessibleName(u"Estimates"_s);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Estimates"_s, dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    // Set by the clicked button before the dialog accepts; the button lambdas capture it by
    // reference, and it lives in this coroutine frame across the await.
    QString target;
    auto entry = [&](const QString &label, const QString &subtitle, const QString &name, bool enabled,
                     const QString &location) {
        auto *button = new QPushButton(label + u"\n"_s + subtitle, dialog);
        button->setObjectName(name);
        button->setAccessibleName(label);
        button->setEnabled(enabled);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, dialog, [dialog, &target, location] {
            target = location;
            dialog->accept();
        });
        column->addWidget(button);
        return button;
    };
    QPushButton *first = entry(u"New estimate"_s, u"Open estimate builder (add products on Estimates)"_s,
                               u"estimateNew"_s, true, u"push:/quotations/create"_s);
    entry(u"Save cart as estimate"_s,
          bill.items.isEmpty() ? u"Add items to the cart first"_s : u"Save the current register bill as an estimate"_s,
          u"estimateFromCart"_s, !bill.items.isEmpty() && !bill.isProcessing, u"push:/quotations/create?fromCart=1"_s);
    entry(u"View estimates"_s, u"Open saved estimates"_s, u"estimateView"_s, true, u"go:/quotations"_s);
    first->setFocus();
    DialogDisposal disposal{dialog};
    QPointer<RegisterBillActions> self(this);
    const bool chosen = co_await runRegisterDialog(dialog);
    // A dialog closed without a button click leaves target empty, so nothing is routed.
    if (!self || !chosen || target.isEmpty())
        co_return;
    AppRouter *router = AppRouter::of(m_page);
    if (!router)
        co_return;
    // The prefix picks the router call: "push:" is five characters and "go:" is three, so
    // "push:/quotations/create" pushes "/quotations/create" and "go:/quotations" goes to
    // "/quotations".
    if (target.startsWith(u"push:"_s))
        router->push(target.mid(5));
    else
        router->go(target.mid(3));
}

QCoro::Task<> RegisterBillActions::showRecentBills()
{
    const QString symbol = m_look.currency->state();
    auto *dialog = new QDialog(m_page);
    dialog->setObjectName(u"recentBillsDialog"_s);
    dialog->setWindowTitle(u"Recent Bills"_s);
    dialog->setAccessibleName(u"Recent Bills"_s);
    dialog->resize(520, 400);
    auto *column = new QVBoxLayout(dialog);
    auto *stack = new QStackedWidget(dialog);
    auto *message = new QLabel(u"Loading…"_s, stack);
    message->setObjectName(u"recentBillsMessage"_s);
    message->setAlignment(Qt::AlignCenter);
    auto *list = new QTreeView(stack);
    list->setObjectName(u"recentBillsList"_s);
    list->setAccessibleName(u"Recent bills"_s);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Four columns: the bill label, the date, the amount, and the row's Reprint text.
    auto *model = new QStandardItemModel(0, 4, list);
    model->setHorizontalHeaderLabels({u"Bill"_s, u"Date"_s, u"Amount"_s, QString()});
    list->setModel(model);
    // Each column as wide as its texts, so the date and time show whole; the action takes the rest.
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    stack->addWidget(message);
    stack->addWidget(list);
    column->addWidget(stack, 1);
    auto *buttons = new QHBoxLayout;
    auto *reprint = new QPushButton(u"Reprint"_s, dialog);
    reprint->setObjectName(u"recentBillsReprint"_s);
    reprint->setToolTip(u"Reprint"_s);
    reprint->setEnabled(false);
    // Enter on a row reprints it (the dialog stays); Esc or "Close" closes.
    reprint->setDefault(true);
    auto *close = new QPushButton(u"Close"_s, dialog);
    close->setObjectName(u"recentBillsClose"_s);
    close->setAutoDefault(false);
    buttons->addWidget(reprint);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QPointer<QDialog> dialogGuard(dialog);
    // Reads the bill id from column 0's UserRole; -1, a row past the end or a closed dialog does
    // nothing, and the dialog stays open after a reprint.
    auto reprintRow = [this, model, dialogGuard](int row) {
        if (!dialogGuard || row < 0 || row >= model->rowCount())
            return;
        const qint64 id = model->item(row, 0)->data(Qt::UserRole).toLongLong();
        m_sale.printing()->reprintBill(dialogGuard, id);
    };
    connect(reprint, &QPushButton::clicked, dialog, [reprintRow, list] { reprintRow(list->currentIndex().row()); });
    connect(list, &QTreeView::clicked, dialog, [reprintRow](const QModelIndex &i) {
        // Only a click on the Reprint column reprints; clicks on the other columns just select the
        // row.
        if (i.column() == 3)
            reprintRow(i.row());
    });

    DialogDisposal disposal{dialog};
    // The dialog starts running before the bills are read, so it shows "Loading…" while the read
    // goes on.
    auto running = runRegisterDialog(dialog);
    auto bills = m_bill.bills();
    auto reading = bills->getRecentBills(10);
    const auto fill = [symbol, model, message, stack, list, reprint](const QList<Bill> &rows) {
        for (const Bill &bill : rows) {
            auto *label = new QStandardItem(formatBillLabel(bill));
            label->setData(bill.id, Qt::UserRole);
            // Converted to local time and shown to the minute.
            auto *when = new QStandardItem(bill.billDateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s));
            auto *amount = new QStandardItem(symbol + QString::number(bill.totalAmount, 'f', 2));
            auto *action = new QStandardItem(u"Reprint"_s);
            action->setToolTip(u"Reprint"_s);
            model->appendRow({label, when, amount, action});
        }
        // With no bills, "Loading…" becomes "No bills yet" and Reprint stays disabled.
        if (rows.isEmpty()) {
            message->setText(u"No bills yet"_s);
        } else {
            stack->setCurrentWidget(list);
            list->setCurrentIndex(model->index(0, 0));
            reprint->setEnabled(true);
            list->setFocus();
        }
    };
    auto answered = answerView(dialog, std::move(reading), fill);
    // The read is awaited first, then the dialog's own run; the dialog may already have closed by
    // then.
    co_await std::move(answered);
    co_await std::move(running);
}
