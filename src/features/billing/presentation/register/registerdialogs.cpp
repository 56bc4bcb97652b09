/*
 * Builds the register's small modal dialogs and runs them as coroutines rather than in nested
 * event loops. The entry dialog is assembled once, with a heading, a body layout for extra lines
 * of text and a large centred input field. askRegisterEntry fills in and selects that field, then
 * waits on runRegisterDialog for the finished signal. It reads the text back only if the dialog
 * still exists. askRegisterQuestion builds a one-off confirm dialog the same way. Each flow holds
 * a DialogDisposal, so the dialog is deleted later once the coroutine ends. The RegisterEntries
 * helpers turn typed text into a positive whole quantity or a non-negative finite price.
 */
#include "features/billing/presentation/register/registerdialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cmath>

#include "core/look/apptheme.h"

using namespace Qt::Literals::StringLiterals;

// m_body starts without a parent and is owned by the column once added below, so lines added
// through addText land between the heading and the field.
RegisterEntryDialog::RegisterEntryDialog(const QString &title, const QString &confirmText, QWidget *parent)
    : QDialog(parent), m_body(new QVBoxLayout), m_field(new QLineEdit(this))
{
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(u"dialogTitle"_s);
    QFont bold = AppTheme::scaledFont(heading->font(), 1.2);
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addLayout(m_body);
    m_field->setObjectName(u"dialogField"_s);
    m_field->setAccessibleName(title);
    m_field->setAlignment(Qt::AlignCenter);
    QFont big = AppTheme::scaledFont(m_field->font(), 1.5);
    big.setBold(true);
    m_field->setFont(big);
    column->addWidget(m_field);
    auto *buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(u"dialogCancel"_s);
    m_confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(u"dialogConfirm"_s);
    // Enter confirms: the confirm button is the default, and Cancel never takes the default role
    // when it gets focus.
    m_confirm->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The field takes the focus so typing goes straight into it.
    m_field->setFocus();
}

QLabel *RegisterEntryDialog::addText(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    m_body->addWidget(label);
    return label;
}

QCoro::Task<bool> runRegisterDialog(QDialog *dialog)
{
    // open() with window modality shows the dialog without blocking; the coroutine resumes on
    // finished with the dialog's int result, and any result other than Accepted counts as false.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    co_return result == QDialog::Accepted;
}

QCoro::Task<std::optional<QString>> askRegisterEntry(RegisterEntryDialog *dialog, QString initial)
{
    dialog->field()->setText(initial);
    dialog->field()->selectAll();
    QPointer<RegisterEntryDialog> guard(dialog);
    // Declared after the guard so the dialog is scheduled for deletion on every exit path, after
    // the text has been read.
    DialogDisposal disposal{dialog};
    const bool accepted = co_await runRegisterDialog(dialog);
    // The dialog can be destroyed during the wait, so its text is read only through the guard; a
    // rejected or vanished dialog gives none.
    if (!accepted || !guard)
        co_return std::nullopt;
    co_return guard->field()->text();
}

QCoro::Task<bool> askRegisterQuestion(QWidget *parent, QString objectName, QString title, QString text,
                                      QString confirmText)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    auto *column = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto *body = new QLabel(text, dialog);
    body->setObjectName(u"dialogText"_s);
    body->setWordWrap(true);
    column->addWidget(body);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"dialogCancel"_s);
    cancel->setAutoDefault(false);
    QPushButton *confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(u"dialogConfirm"_s);
    confirm->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    confirm->setFocus();
    // The disposal outlives the await, so the dialog is deleted only after its result is known.
    DialogDisposal disposal{dialog};
    co_return co_await runRegisterDialog(dialog);
}

std::optional<qint64> RegisterEntries::positiveQuantity(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped; " 3 " gives 3, while "2.5", "0", "-1" and anything outside
    // qint64 give none.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

QString RegisterEntries::invalidQuantityMessage(const QString &entry)
{
    // The entry is quoted untrimmed, exactly as passed in.
    return u"✗ Invalid quantity: \""_s + entry + u"\""_s;
}

std::optional<double> RegisterEntries::price(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Finiteness is checked apart from the parse flag, so a parsed infinity or NaN is refused; "
    // 12.50 " gives 12.5, "0" gives 0, "-1" gives none.
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}
