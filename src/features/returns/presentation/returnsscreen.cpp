/*
 * The returns screen. Loading a bill number first asks the returns repository whether that bill
 * already has a return, then fetches the bill and fills a three-column model: item, sold, and an
 * editable return quantity. Every quantity edit reruns `buildReturnLines` to show the refund.
 * Submit runs the same builder, sends its lines through the repository, and on success records the
 * refund line and clears the bill. Two members drive `render`: `m_bill`, set only while a bill is
 * loaded, and `m_submitting`, set while a submit is awaiting its answer. Each action reads its
 * repositories afresh from `m_deps`.
 */
#include "features/returns/presentation/returnsscreen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/database/billdisplay.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/viewjob.h"
#include "features/billing/domain/paymentmode.h"
#include "features/returns/data/salesreturnrepository.h"
#include "features/returns/domain/returnlines.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Every message stays four seconds; the neutral colour is used unless an error colour is passed.
void say(const QString &text, const QColor &colour = MessageColors::neutral)
{
    showAppSnackBar(text, colour, std::chrono::seconds(4));
}

// Return quantities take digits only.
class DigitsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The validator is only applied when the base editor is a line edit. `\d*` also accepts an
    // empty cell, which `buildReturnLines` skips as a zero.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), edit));
            edit->setAccessibleName(u"Return qty"_s);
            // The look's fields are see-through and padded for a form: in a cell the editor covers
            // the quantity drawn beneath it, and keeps to the row's height.
            const AppColors look = AppTheme::colors(AppTheme::appliedDark());
            edit->setStyleSheet(
                u"QLineEdit { background: %1; color: %2; border: 2px solid %3; border-radius: 0;"
                u" padding: 0 4px; }"_s.arg(look.surface.name(), look.onSurface.name(), look.primary.name()));
        }
        return editor;
    }
};

// The bill's lines: the quantities as wide as their captions and figures, the item names whole in
// the rest of the width, or wider than the page, which then scrolls sideways.
class LinesTable : public QTableView
{
public:
    using QTableView::QTableView;

    // With fewer than three columns (no bill loaded, model cleared) there is nothing to fit.
    // Otherwise the item column gets the larger of its content width and what the quantities
    // leave. With a viewport of 600 and quantity columns of 80 + 110, it gets at least 410.
    void fitColumns()
    {
        QHeaderView *header = horizontalHeader();
        if (header->count() < 3)
            return;
        header->resizeSections(QHeaderView::ResizeToContents);
        const int quantities = header->sectionSize(1) + header->sectionSize(2);
        header->resizeSection(0, std::max(header->sectionSize(0), viewport()->width() - quantities));
    }

protected:
    // Refitting on every resize keeps the item column filling the width as the page grows or
    // shrinks.
    void resizeEvent(QResizeEvent *event) override
    {
        QTableView::resizeEvent(event);
        fitColumns();
    }
};
} // namespace

ReturnsScreen::ReturnsScreen(ReturnsScreenDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_lines(new QStandardItemModel(this))
{
    setObjectName(u"returnsScreen"_s);
    auto *outer = new QHBoxLayout(this);
    auto *columnHost = new QWidget(this);
    // The form stays at most 720 wide, centred at the top of wider windows.
    columnHost->setMaximumWidth(720);
    outer->addWidget(columnHost, 1, Qt::AlignHCenter | Qt::AlignTop);
    auto *column = new QVBoxLayout(columnHost);

    auto *bar = new QHBoxLayout;
    auto *back = makeButton(u"Back"_s, u"pageBack"_s, columnHost);
    // Enter never leaves the page by accident: it is the page's main action; Esc goes back.
    back->setAutoDefault(false);
    auto *title = new QLabel(u"Returns & refunds"_s, columnHost);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 22px; font-weight: 600;"_s);
    bar->addWidget(back);
    bar->addWidget(title, 1);
    column->addLayout(bar);
    auto *intro = new QLabel(u"Load a sale by bill number, enter quantities to return, then submit. Stock is "
                             u"increased and a return record is stored."_s,
                             columnHost);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto *loadRow = new QHBoxLayout;
    auto *billLabel = new QLabel(u"Bill #"_s, columnHost);
    m_billField = new QLineEdit(columnHost);
    m_billField->setObjectName(u"returnBillNumber"_s);
    m_billField->setAccessibleName(u"Bill #"_s);
    // Digits only. An empty field still passes the validator, and `loadBill` rejects it because
    // the number conversion fails.
    m_billField->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), m_billField));
    m_billField->setInputMethodHints(Qt::ImhDigitsOnly);
    billLabel->setBuddy(m_billField);
    auto *load = makeButton(u"Load"_s, u"returnLoad"_s, columnHost);
    loadRow->addWidget(billLabel);
    loadRow->addWidget(m_billField, 1);
    loadRow->addWidget(load);
    column->addLayout(loadRow);
    // What the last return recorded, so the cashier knows what to hand back after the bill is gone.
    m_lastRefund = new QLabel(columnHost);
    m_lastRefund->setObjectName(u"returnLastRefund"_s);
    m_lastRefund->setStyleSheet(u"font-weight: 600; color: %1;"_s.arg(MessageColors::successText.name()));
    m_lastRefund->setWordWrap(true);
    m_lastRefund->hide();
    column->addWidget(m_lastRefund);

    // Bill summary, refund mode, lines, refund and submit sit in one container, which `render`
    // shows only while a bill is loaded.
    m_loaded = new QWidget(columnHost);
    auto *loadedColumn = new QVBoxLayout(m_loaded);
    loadedColumn->setContentsMargins(0, 0, 0, 0);
    m_billSummary = new QLabel(m_loaded);
    m_billSummary->setObjectName(u"returnBillSummary"_s);
    m_billSummary->setStyleSheet(u"font-weight: 600;"_s);
    auto *modeForm = new QFormLayout;
    m_refundMode = new QComboBox(m_loaded);
    m_refundMode->setObjectName(u"returnRefundMode"_s);
    m_refundMode->setAccessibleName(u"Refund recorded as"_s);
    // The chosen text is normalised for the database at submit time.
    m_refundMode->addItems({u"Cash"_s, u"Card"_s, u"UPI"_s});
    modeForm->addRow(u"Refund recorded as"_s, m_refundMode);
    m_table = new LinesTable(m_loaded);
    m_table->setObjectName(u"returnLines"_s);
    m_table->setAccessibleName(u"Lines"_s);
    m_table->setModel(m_lines);
    m_table->setItemDelegateForColumn(2, new DigitsDelegate(m_table));
    // Any trigger opens the editor, including a change of current cell, so moving onto a quantity
    // starts editing it.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_table->verticalHeader()->hide();
    m_refund = new QLabel(m_loaded);
    m_refund->setObjectName(u"returnRefund"_s);
    m_refund->setStyleSheet(u"font-size: 18px; font-weight: 700;"_s);
    m_submit = makeButton(u"Submit return"_s, u"returnSubmit"_s, m_loaded);
    loadedColumn->addWidget(m_billSummary);
    loadedColumn->addLayout(modeForm);
    loadedColumn->addWidget(m_table, 1);
    loadedColumn->addWidget(m_refund);
    loadedColumn->addWidget(m_submit, 0, Qt::AlignLeft);
    column->addWidget(m_loaded, 1);
    column->addStretch(0);

    connect(back, &QPushButton::clicked, this, [this] {
        if (auto *router = AppRouter::of(this))
            router->pop();
    });
    connect(load, &QPushButton::clicked, this, [this] { loadBill(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // Each committed edit recomputes the refund shown.
    connect(m_lines, &QStandardItemModel::dataChanged, this, [this] { renderRefund(); });
    // The first render hides the loaded part, since no bill is set yet.
    render();
}

void ReturnsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page opens ready for a bill number. The page is the timer's context: the step never runs
    // once it is gone.
    QTimer::singleShot(0, this, [this] {
        // Focus is taken only when no bill is loaded, so coming back to a page with a loaded bill
        // leaves the table's focus alone.
        if (isVisible() && !m_bill)
            m_billField->setFocus(Qt::OtherFocusReason);
    });
}

void ReturnsScreen::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored, so holding Enter does not fire the action again. The accepted event
    // does not go on to parent widgets.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (m_bill)
            submit();
        else
            loadBill();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ReturnsScreen::money(double amount) const
{
    return m_deps.currency->state() + formatAmountDecimals(amount);
}

// The same builder as `submit`, so the amount shown is what would be recorded. Any line error
// shows a dash instead of a partial sum.
void ReturnsScreen::renderRefund()
{
    if (!m_bill)
        return;
    QStringList quantities;
    for (int row = 0; row < m_lines->rowCount(); ++row)
        quantities << (m_lines->item(row, 2) ? m_lines->item(row, 2)->text() : QString());
    const ReturnLines built = buildReturnLines(m_bill->bill, m_bill->items, quantities);
    double refund = 0.0;
    for (const SalesReturnLineInput &line : built.lines)
        refund += line.lineTotal;
    m_refund->setText(built.error.isEmpty() ? u"Refund to hand back: "_s + money(refund) : u"Refund to hand back: —"_s);
}

void ReturnsScreen::render()
{
    // Submit is disabled while `m_submitting` is set, which blocks a second click until the answer
    // arrives.
    m_loaded->setVisible(m_bill.has_value());
    m_submit->setEnabled(!m_submitting);
    if (!m_bill)
        return;
    const Bill &b = m_bill->bill;
    m_billSummary->setText(formatBillLabel(b) + u" · "_s +
                           QLocale(QLocale::English).toString(b.billDateTime, u"MMM d, yyyy – h:mm AP"_s) + u" · "_s +
                           m_deps.currency->state() + formatAmountDecimals(b.totalAmount));
}

// `self` is checked after each await, since the page can be deleted while a read is pending. The
// check for an existing return comes first, so a returned bill is never loaded.
QCoro::Task<> ReturnsScreen::loadBill()
{
    bool ok = false;
    const qint64 id = m_billField->text().trimmed().toLongLong(&ok);
    if (!ok) {
        say(u"Enter a valid bill number"_s);
        co_return;
    }
    QPointer self(this);
    auto returns = m_deps.returns();
    auto bills = m_deps.bills();
    try {
        const bool returned = co_await returns->hasReturnForBill(id);
        if (!self)
            co_return;
        if (returned) {
            say(u"A return is already recorded for this bill."_s, MessageColors::errorText);
            co_return;
        }
        std::optional<BillWithItems> bill = co_await bills->getBillWithItems(id);
        if (!self)
            co_return;
        if (!bill) {
            say(u"Bill not found"_s);
            co_return;
        }
        // `clear` also drops the header labels, so they are set again for each bill.
        m_lines->clear();
        m_lines->setHorizontalHeaderLabels({u"Item"_s, u"Sold"_s, u"Return qty"_s});
        for (const BillItem &line : bill->items) {
            auto *name = new QStandardItem(line.itemName);
            name->setEditable(false);
            auto *sold = new QStandardItem(QString::number(line.quantity));
            sold->setEditable(false);
            // The return quantity starts at "0", which the builder skips until the cashier changes
            // it.
            m_lines->appendRow({name, sold, new QStandardItem(u"0"_s)});
        }
        // The bill is stored before `render`, so the table is shown by the time its columns are
        // fitted against the viewport.
        m_bill = std::move(bill);
        m_lastRefund->hide();
        render();
        static_cast<LinesTable *>(m_table)->fitColumns();
        renderRefund();
        // Straight on to the first quantity.
        m_table->setFocus(Qt::OtherFocusReason);
        // Because any trigger edits, making the first row's quantity current opens its editor.
        m_table->setCurrentIndex(m_lines->index(0, 2));
    } catch (const std::exception &e) {
        if (self)
            say(u"Error: "_s + QString::fromUtf8(e.what()), MessageColors::errorText);
    }
}

QCoro::Task<> ReturnsScreen::submit()
{
    // A missing bill or a submit already under way makes Enter and the button do nothing.
    if (!m_bill || m_submitting)
        co_return;
    QStringList quantities;
    for (int row = 0; row < m_lines->rowCount(); ++row)
        quantities << m_lines->item(row, 2)->text();
    const ReturnLines built = buildReturnLines(m_bill->bill, m_bill->items, quantities);
    if (!built.error.isEmpty()) {
        say(built.error);
        co_return;
    }
    if (built.lines.isEmpty()) {
        say(u"Enter return quantity on at least one line"_s);
        co_return;
    }
    m_submitting = true;
    // The page stays until the return is stored or refused: the cashier reads what to hand back, or
    // why nothing was recorded.
    const SaveInFlight inFlight(this, {findChild<QPushButton *>(u"pageBack"_s)});
    render();
    auto returns = m_deps.returns();
    // The normalised mode is both stored and echoed in the last-refund line.
    const QString mode = normalizePaymentModeForDatabase(m_refundMode->currentText());
    auto submitting = returns->submitReturn(built.lines, m_bill->bill.id, mode);
    const auto settled = [this] {
        m_submitting = false;
        render();
    };
    // Exactly one of the two callbacks runs, and each ends with `settled`, so `m_submitting` is
    // always cleared and the button re-enabled.
    auto answered = answerView(
        this, std::move(submitting),
        [this, lines = built.lines, mode, settled] {
            say(u"Return saved and stock updated"_s);
            double refund = 0.0;
            for (const SalesReturnLineInput &line : lines)
                refund += line.lineTotal;
            // The text is built before `m_bill.reset()`, since it needs the bill's label. The
            // refund is summed from the copied lines, matching what was sent.
            m_lastRefund->setText(u"Refunded "_s + money(refund) + u" ("_s + mode + u") for "_s +
                                  formatBillLabel(m_bill->bill));
            m_lastRefund->show();
            m_bill.reset();
            m_billField->clear();
            m_lines->clear();
            m_billField->setFocus(Qt::OtherFocusReason);
            settled();
        },
        [this, settled](const QString &error) {
            say(u"Error: "_s + error, MessageColors::errorText);
            settled();
        });
    co_await std::move(answered);
}
