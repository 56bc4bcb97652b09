#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/live.h"

class CustomerRepository;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ProgressSpinner;

// Creates a customer, or edits the one it was given; closes with true after a successful save. Back
// and Escape leave without saving, and do nothing while a save runs.
class CustomerFormScreen : public QWidget
{
    Q_OBJECT
public:
    // `customers` gives the open database's repository each time (a restore replaces it).
    using Repository = Live<CustomerRepository>;

    CustomerFormScreen(Repository customers, std::optional<Customer> customer, QWidget *parent = nullptr);

    // Shows the form as a page over the window of `from`; true when a customer was saved.
    static QCoro::Task<bool> open(QWidget *from, Repository customers, std::optional<Customer> customer = std::nullopt);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> save();
    void setSaving(bool saving);
    // Closes the page it is shown in; false when it is in none.
    bool closeWith(bool saved);

    Repository m_customers;
    std::optional<Customer> m_customer;
    bool m_saving = false;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_email;
    QPlainTextEdit *m_address;
    QPlainTextEdit *m_notes;
    QLabel *m_nameError;
    QLabel *m_phoneError;
    QPushButton *m_back;
    QPushButton *m_save;
    ProgressSpinner *m_spinner;
};
