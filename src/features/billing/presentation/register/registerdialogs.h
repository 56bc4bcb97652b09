#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A small modal dialog of the register: a title, optional lines of text, one entry field that
// holds the focus, "Cancel" and a confirming button that is the default (Enter), Esc cancels.
class RegisterEntryDialog : public QDialog
{
    Q_OBJECT
public:
    RegisterEntryDialog(const QString &title, const QString &confirmText, QWidget *parent);
    QLineEdit *field() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancel; }
    QVBoxLayout *body() const { return m_body; }
    QLabel *addText(const QString &text, const QString &objectName);

private:
    QVBoxLayout *m_body;
    QLineEdit *m_field;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
};

// Opens the dialog window-modal (no nested event loop) and completes when it closes, with true
// when it was accepted; false when it went any other way. Hold the dialog in a DialogDisposal so
// its fields can be read after the wait.
QCoro::Task<bool> runRegisterDialog(QDialog *dialog);

// Deletes the dialog (later) when the coroutine that opened it ends.
struct DialogDisposal
{
    QPointer<QDialog> dialog;
    ~DialogDisposal()
    {
        if (dialog)
            dialog->deleteLater();
    }
};

// The entry flow: opens the dialog with `initial` selected in its field and deletes it (later) once
// it closes. The field's text when it was accepted; none when it went any other way.
QCoro::Task<std::optional<QString>> askRegisterEntry(RegisterEntryDialog *dialog, QString initial);

// A question with "Cancel" and a confirming button (the default); true for the confirmation.
QCoro::Task<bool> askRegisterQuestion(QWidget *parent, QString objectName, QString title, QString text,
                                      QString confirmText);

namespace RegisterEntries {
// A trimmed whole number above 0, or none.
std::optional<qint64> positiveQuantity(const QString &text);
// What a quantity entry that no line can take is answered with, quoting the entry as typed.
QString invalidQuantityMessage(const QString &entry);
// A trimmed finite number of 0 or more, or none.
std::optional<double> price(const QString &text);
} // namespace RegisterEntries
