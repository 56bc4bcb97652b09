/*
 * Asks for a date range with a coroutine. It builds a dialog holding two date editors, each
 * bounded from 1 January 2020 to today, and opens it with open(), so the event loop keeps running
 * while the coroutine waits for finished. It returns the two dates when the dialog is accepted,
 * and nothing when it is cancelled or destroyed.
 */
#include "features/reports/presentation/reportdaterangedialog.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>

#include <qcoro/qcorosignal.h>

using namespace Qt::Literals::StringLiterals;

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickReportDateRange(QWidget *parent, ReportDateRange current)
{
    // Deleted after the answer rather than on close: the finished signal reaches this coroutine
    // through the event queue, after a close-time deletion would already have dropped it.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(u"reportsDatePicker"_s);
    dialog->setWindowTitle(u"Select date range"_s);
    auto *form = new QFormLayout(dialog.data());
    const QDate firstDay(2020, 1, 1);
    const QDate today = QDate::currentDate();
    auto *start = new QDateEdit(current.start.date(), dialog.data());
    auto *end = new QDateEdit(current.end.date(), dialog.data());
    start->setObjectName(u"pickerStart"_s);
    end->setObjectName(u"pickerEnd"_s);
    for (QDateEdit *e : {start, end}) {
        e->setCalendarPopup(true);
        // If the starting date lies outside these bounds, the editor moves it to the nearest
        // bound.
        e->setDateRange(firstDay, today);
        e->setDisplayFormat(u"d MMM yyyy"_s);
    }
    start->setAccessibleName(u"Start date"_s);
    end->setAccessibleName(u"End date"_s);
    form->addRow(u"Start date"_s, start);
    form->addRow(u"End date"_s, end);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.data());
    buttons->setObjectName(u"pickerButtons"_s);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.data(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.data(), &QDialog::reject);
    // The end cannot be set before the start: moving the start to 10 March raises an end of 5
    // March to 10 March.
    QObject::connect(start, &QDateEdit::dateChanged, end, [end](QDate d) { end->setMinimumDate(d); });
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // If the parent was destroyed while waiting, the dialog went with it and the QPointer is null,
    // so nothing is returned.
    if (!dialog)
        co_return std::nullopt;
    // Deletion is deferred, so the result and the editors read below are still alive during this
    // turn.
    dialog->deleteLater();
    if (dialog->result() != QDialog::Accepted)
        co_return std::nullopt;
    co_return std::pair(start->date(), end->date());
}
