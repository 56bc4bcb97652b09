/*
 * Shows a modal calendar dialog and returns the chosen estimate end date without blocking the
 * caller. The dialog opens non-modally in control flow, the coroutine awaits its finished signal,
 * and the selected date comes back only on acceptance. A destroyed dialog or a cancel yields no
 * date.
 */
#include "features/quotations/presentation/validuntildialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/widgets/pageoverlay.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<std::optional<QDate>> pickValidUntilDate(QWidget *parent, std::optional<QDateTime> current)
{
    const QDate today = QDate::currentDate();
    // Guarded pointer, so the check after the await sees null, not a dangling pointer, if the
    // dialog was destroyed while waiting (for example with its parent).
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(u"validUntilDialog"_s);
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(u"validUntilCalendar"_s);
    calendar->setMinimumDate(today);
    calendar->setMaximumDate(QDateTime::currentDateTime().addSecs(31536000).date());
    calendar->setSelectedDate(current ? current->date() : QDateTime::currentDateTime().addSecs(604800).date());
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(u"Cancel"_s, u"validUntilCancel"_s, dialog);
    auto *ok = makeButton(u"OK"_s, u"validUntilOk"_s, dialog);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addWidget(calendar);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // Activating a date (double-click or Enter) accepts at once, without pressing OK.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // open() returns immediately, unlike exec(), so the coroutine itself waits for finished below.
    dialog->open();
    calendar->setFocus();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    // Read before scheduling deletion; the calendar is a child of the dialog and goes away with
    // it.
    const QDate picked = calendar->selectedDate();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return picked;
}
