/*
 * Builds the customer form page, checks its two required fields, and saves through the repository
 * handle it was given. The constructor lays out a top bar and the form rows, and fills them from
 * the customer when editing. Save and Return in a one-line field lead to save; Back and Escape
 * lead to closeWith(false). save validates the fields, swaps the Save button for a spinner and
 * sends a create or an update. On success it closes the overlay or router page it sits in; on
 * failure it shows a snack bar and brings the Save button back.
 */
#include "features/customers/presentation/customerformscreen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/viewjob.h"
#include "features/customers/data/customerrepository.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Trims the text and gives nullopt when nothing is left, so a field holding only spaces stores no
// value; "  a " gives "a".
std::optional<QString> optionalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// Stays hidden until save finds its field empty.
QLabel *errorLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(u"color: %1;"_s.arg(MessageColors::errorText.name()));
    label->hide();
    return label;
}

QPlainTextEdit *multiLine(const QString &name, int lines, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    // The height grows 18 pixels per text line plus 16: two lines give 52, three give 70.
    edit->setFixedHeight(18 * lines + 16);
    return edit;
}
} // namespace

CustomerFormScreen::CustomerFormScreen(Repository customers, std::optional<Customer> customer, QWidget *parent)
    : QWidget(parent), m_customers(std::move(customers)), m_customer(std::move(customer))
{
    setObjectName(u"customerFormScreen"_s);
    auto *column = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    auto *back = m_back = makeButton(u"Back"_s, u"customerFormBack"_s, this);
    auto *title = new QLabel(m_customer ? u"Edit Customer"_s : u"New Customer"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 20px; font-weight: 600;"_s);
    m_save = makeButton(u"Save"_s, u"customerFormSave"_s, this);
    m_spinner = new ProgressSpinner(18, 2, ThemeColors::listAccent, this);
    m_spinner->setObjectName(u"customerFormSaving"_s);
    m_spinner->hide();
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addWidget(m_save);
    bar->addWidget(m_spinner);
    column->addLayout(bar);

    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"customerName"_s);
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(u"customerPhone"_s);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = new QLineEdit(this);
    m_email->setObjectName(u"customerEmail"_s);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_address = multiLine(u"customerAddress"_s, 2, this);
    m_notes = multiLine(u"customerNotes"_s, 3, this);
    m_nameError = errorLabel(u"customerNameError"_s, this);
    m_phoneError = errorLabel(u"customerPhoneError"_s, this);
    // Each field gets its label as its accessible name; an error label, when given, takes its own
    // unlabelled row just below its field.
    const auto add = [&](const QString &label, QWidget *field, QLabel *error = nullptr) {
        field->setAccessibleName(label);
        form->addRow(label, field);
        if (error)
            form->addRow(QString(), error);
    };
    add(u"Name"_s, m_name, m_nameError);
    add(u"Phone"_s, m_phone, m_phoneError);
    add(u"Email (optional)"_s, m_email);
    add(u"Address (optional)"_s, m_address);
    add(u"Notes (optional)"_s, m_notes);
    column->addLayout(form);
    column->addStretch(1);

    if (m_customer) {
        m_name->setText(m_customer->name);
        m_phone->setText(m_customer->phone);
        m_email->setText(m_customer->email.value_or(QString()));
        m_address->setPlainText(m_customer->address.value_or(QString()));
        m_notes->setPlainText(m_customer->notes.value_or(QString()));
    }

    // Tab runs from the bar into the fields; the address and notes edits pass Tab on as a focus
    // change, as multiLine sets them to.
    setTabOrder(back, m_save);
    setTabOrder(m_save, m_name);
    setTabOrder(m_name, m_phone);
    setTabOrder(m_phone, m_email);
    setTabOrder(m_email, m_address);
    setTabOrder(m_address, m_notes);
    connect(back, &QPushButton::clicked, this, [this] { closeWith(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Return saves only from the one-line fields; in the address and notes edits it keeps its
    // usual line-break behaviour.
    for (QLineEdit *edit : {m_name, m_phone, m_email})
        connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
}

QCoro::Task<bool> CustomerFormScreen::open(QWidget *from, Repository customers, std::optional<Customer> customer)
{
    auto *form = new CustomerFormScreen(std::move(customers), std::move(customer));
    const QVariant result = co_await PageOverlay::showForResult(from, form);
    co_return result.toBool();
}

void CustomerFormScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeWith(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CustomerFormScreen::closeWith(bool saved)
{
    // Shown over the window by the customer screens, or pushed by the router from billing.
    if (auto *overlay = PageOverlay::of(this)) {
        overlay->close(saved ? QVariant(true) : QVariant());
        return true;
    }
    if (auto *router = AppRouter::of(this)) {
        router->closePage(this, saved);
        return true;
    }
    // In no page: the caller has to undo the saving state itself, as save's success handler does.
    return false;
}

void CustomerFormScreen::setSaving(bool saving)
{
    // While m_saving is set, save returns at once, so a second Save click or Return starts no
    // second write.
    m_saving = saving;
    m_save->setVisible(!saving);
    m_spinner->setVisible(saving);
}

QCoro::Task<> CustomerFormScreen::save()
{
    if (m_saving)
        co_return;
    // Both fields are checked before returning, so both errors can show at once; a value of only
    // spaces counts as missing.
    const bool nameMissing = m_name->text().trimmed().isEmpty();
    const bool phoneMissing = m_phone->text().trimmed().isEmpty();
    m_nameError->setText(u"Name is required"_s);
    m_nameError->setVisible(nameMissing);
    m_phoneError->setText(u"Phone is required"_s);
    m_phoneError->setVisible(phoneMissing);
    if (nameMissing || phoneMissing)
        co_return;

    setSaving(true);
    // A customer the shop saw left unsaved is never stored: the page stays until the save answers.
    const SaveInFlight inFlight(this, {m_back});
    const QString name = m_name->text().trimmed();
    const QString phone = m_phone->text().trimmed();
    const auto email = optionalText(m_email->text());
    const auto address = optionalText(m_address->toPlainText());
    const auto notes = optionalText(m_notes->toPlainText());
    // The repository is read when the save starts, so a repository that replaced the old one is
    // the one written to.
    auto repo = m_customers();
    // On success the page closes; only when it sits in no page does the form leave the saving
    // state and stay open.
    const auto saved = [this] {
        if (!closeWith(true))
            setSaving(false);
    };
    const auto failed = [this](const QString &error) {
        showAppSnackBar(u"Failed to save: "_s + error, MessageColors::errorText, std::chrono::seconds(4));
        setSaving(false);
    };
    if (m_customer) {
        // Editing starts from a copy of the given customer, so the fields this form does not show,
        // such as its id, go back unchanged.
        Customer edited = *m_customer;
        edited.name = name;
        edited.phone = phone;
        edited.email = email;
        edited.address = address;
        edited.notes = notes;
        auto updating = repo->update(edited);
        auto answered = answerView(this, std::move(updating), saved, failed);
        co_await std::move(answered);
        co_return;
    }
    // With no customer given, a new one is created from the trimmed name and phone and the
    // optional fields.
    auto creating = repo->create(name, phone, email, address, notes);
    auto answered = answerView(this, std::move(creating), saved, failed);
    co_await std::move(answered);
}
