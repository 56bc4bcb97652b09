#include "features/settings/presentation/shopprofilescreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/shopprofilesaver.h"
#include "core/widgets/viewjob.h"
#include "features/settings/presentation/settingspagekit.h"

using namespace Qt::Literals::StringLiterals;
namespace Kit = SettingsPageKit;

namespace {
const QString india = u"India"_s;

// A row of its own holding the field's small glyph at the left; the row's layout is returned.
QHBoxLayout *glyphRow(QWidget *row, const QString &glyph, int verticalMargin, Qt::Alignment glyphAlignment)
{
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    auto *icon = new QLabel(glyph, row);
    icon->setFixedWidth(26);
    icon->setAlignment(Qt::AlignCenter);
    line->addWidget(icon, 0, glyphAlignment);
    return line;
}

// A labelled row: a small glyph, the label above the field. The field carries the label as its
// accessible name.
QWidget *labelled(const QString &glyph, const QString &label, QWidget *field, QWidget *parent)
{
    auto *row = new QWidget(parent);
    QHBoxLayout *line = glyphRow(row, glyph, 0, Qt::AlignBottom);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *caption = new QLabel(label, row);
    caption->setBuddy(field);
    caption->setStyleSheet(u"font-size: 12px; background: transparent; border: none;"_s);
    column->addWidget(caption);
    field->setParent(row);
    field->setAccessibleName(label);
    column->addWidget(field);
    line->addLayout(column, 1);
    return row;
}

QLineEdit *lineField(const QString &name)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setMinimumHeight(36);
    return field;
}

QCheckBox *switchCard(const QString &glyph, const QString &title, const QString &line, const QString &name,
                      QVBoxLayout *into, QWidget *parent)
{
    auto *row = new QWidget(parent);
    QHBoxLayout *layout = glyphRow(row, glyph, 4, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title, row);
    heading->setStyleSheet(u"font-weight: 600; background: transparent; border: none;"_s);
    texts->addWidget(heading);
    texts->addWidget(Kit::note(line, row));
    layout->addLayout(texts, 1);
    auto *toggle = new QCheckBox(row);
    toggle->setObjectName(name);
    toggle->setAccessibleName(title);
    toggle->setAccessibleDescription(line);
    layout->addWidget(toggle);
    into->addWidget(row);
    return toggle;
}

// Calls `f` with each profile field the page edits.
template <class F> void forEachPageField(F &&f)
{
    f(&ShopProfile::shopName);
    f(&ShopProfile::address);
    f(&ShopProfile::phone);
    f(&ShopProfile::email);
    f(&ShopProfile::taxId);
    f(&ShopProfile::upiId);
    f(&ShopProfile::country);
    f(&ShopProfile::taxEnabled);
    f(&ShopProfile::stockEnabled);
}

// A field shows a stored text unless it already shows it, blanks aside: a caret, and blanks typed
// around the text, stay.
void follow(QLineEdit *field, const QString &value)
{
    if (field->text().trimmed() != value.trimmed())
        field->setText(value);
}

void follow(QPlainTextEdit *field, const QString &value)
{
    if (field->toPlainText().trimmed() != value.trimmed())
        field->setPlainText(value);
}

enum class LeaveChoice { save, discard, stay };

// "Save the changes to the shop profile?" with Save (the default), Discard and Cancel (also Esc).
QCoro::Task<LeaveChoice> askToSaveChanges(QWidget *parent)
{
    constexpr int saved = 2;
    constexpr int discarded = 1;
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(u"saveChangesDialog"_s);
    dialog->setWindowTitle(u"Unsaved changes"_s);
    dialog->setAccessibleName(u"Unsaved changes"_s);
    auto *column = new QVBoxLayout(dialog);
    auto *heading = new QLabel(u"Unsaved changes"_s, dialog);
    heading->setStyleSheet(u"font-size: 18px; font-weight: 600;"_s);
    auto *text = new QLabel(u"Save the changes to the shop profile?"_s, dialog);
    text->setObjectName(u"saveChangesDialogText"_s);
    text->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    auto *discard = makeButton(u"Discard"_s, u"saveChangesDialogDiscard"_s, dialog);
    auto *cancel = makeButton(u"Cancel"_s, u"saveChangesDialogCancel"_s, dialog);
    auto *save = makeButton(u"Save"_s, u"saveChangesDialogSave"_s, dialog);
    buttons->addWidget(discard);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addWidget(heading);
    column->addWidget(text);
    column->addLayout(buttons);
    QObject::connect(save, &QPushButton::clicked, dialog, [d = dialog.data()] { d->done(saved); });
    QObject::connect(discard, &QPushButton::clicked, dialog, [d = dialog.data()] { d->done(discarded); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->setModal(true);
    dialog->open();
    save->setFocus();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return result == saved ? LeaveChoice::save : result == discarded ? LeaveChoice::discard : LeaveChoice::stay;
}
} // namespace

const QStringList &ShopProfileScreen::countries()
{
    static const QStringList list{india, u"US"_s, u"UK"_s, u"Brazil"_s, u"Indonesia"_s};
    return list;
}

QString ShopProfileScreen::countryShown(const QString &stored)
{
    return countries().contains(stored) ? stored : india;
}

ShopProfileScreen::ShopProfileScreen(ShopProfileScreenDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"shopProfileScreen"_s);
    const bool dark = m_deps.theme->state();
    const Kit::PageFrame page = Kit::buildPage(this, u"Shop Profile"_s, Kit::BodyScroll::damped, [this] { leave(); });
    m_saveIcon = makeButton(QString(), u"saveProfileIcon"_s, this, u"Save Profile"_s);
    m_saveIcon->setAccessibleName(u"Save Profile"_s);
    m_saveIcon->setIcon(AppIcons::icon(u"save"_s, AppTheme::primaryOf(this)));
    m_saveIcon->setIconSize(QSize(24, 24));
    // The app's unfilled button look; setFlat means nothing under the app's style sheet.
    m_saveIcon->setProperty("textButton", true);
    page.titleBar->addWidget(m_saveIcon);

    QVBoxLayout *info = nullptr;
    QFrame *infoCard = Kit::card(dark, this, info);
    m_cards << infoCard;
    page.body->addWidget(infoCard);
    info->addWidget(Kit::heading(u"Store Information"_s, this));
    info->addWidget(Kit::note(u"Manage your shop details for receipts and invoices"_s, this));

    m_name = lineField(u"shopNameField"_s);
    info->addWidget(labelled(u"🏪"_s, u"Shop Name"_s, m_name, this));
    m_address = new QPlainTextEdit;
    m_address->setObjectName(u"addressField"_s);
    m_address->setTabChangesFocus(true);
    m_address->setFixedHeight(QFontMetrics(m_address->font()).lineSpacing() * 3 + 16);
    info->addWidget(labelled(u"📍"_s, u"Address"_s, m_address, this));
    m_phone = lineField(u"phoneField"_s);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    info->addWidget(labelled(u"📞"_s, u"Phone Number"_s, m_phone, this));
    m_email = lineField(u"emailField"_s);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    info->addWidget(labelled(u"✉"_s, u"Email"_s, m_email, this));
    m_taxId = lineField(u"taxIdField"_s);
    info->addWidget(labelled(u"📄"_s, u"Tax ID / GST Number"_s, m_taxId, this));
    m_country = new QComboBox;
    m_country->setObjectName(u"countryField"_s);
    m_country->addItems(countries());
    m_country->setMinimumHeight(36);
    info->addWidget(labelled(u"🌐"_s, u"Country"_s, m_country, this));
    m_upiId = lineField(u"upiIdField"_s);
    // Hidden outside India, the field keeps its text and is still saved.
    m_upiRow = labelled(u"▦"_s, u"UPI ID (VPA) — e.g. myshop@bank"_s, m_upiId, this);
    m_upiRow->setObjectName(u"upiRow"_s);
    info->addWidget(m_upiRow);
    connect(m_country, &QComboBox::currentTextChanged, this, [this] { renderCountry(); });

    QVBoxLayout *switches = nullptr;
    QFrame *switchesCard = Kit::card(dark, this, switches);
    m_cards << switchesCard;
    page.body->addWidget(switchesCard);
    m_taxEnabled = switchCard(u"🏦"_s, u"Enable Tax Management"_s, u"Show tax and HSN fields for items"_s,
                              u"taxEnabledSwitch"_s, switches, this);
    m_stockEnabled =
        switchCard(u"📦"_s, u"Enable Stock Management"_s, u"Track and show available inventory quantities"_s,
                   u"stockEnabledSwitch"_s, switches, this);

    m_save = makeButton(u"Save Profile"_s, u"saveProfileButton"_s, this);
    m_save->setMinimumHeight(44);
    page.body->addWidget(m_save);
    for (QPushButton *b : {m_saveIcon, m_save})
        connect(b, &QPushButton::clicked, this, [this] { saveProfile(); });

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    page.body->addWidget(divider);
    page.body->addWidget(Kit::heading(u"Data Management"_s, this));
    page.body->addWidget(Kit::note(u"Online backups and sync are in Settings → Backup & Sync."_s, this));
    page.body->addStretch(1);

    connect(m_deps.theme.get(), &Notifier::changed, this, [this] { renderLook(); });
    // The empty page counts as filled, so the first fill reaches every field.
    m_filled = form();
    // A profile saved elsewhere while the page is open (the General tab's branding fields save on a
    // focus loss, which may land just after the page opened) reaches the fields not edited here.
    const std::shared_ptr<ShopProfileNotifier> holder = m_deps.profile;
    connect(holder.get(), &Notifier::changed, this, [this, holder] { fill(holder->state()); });
    fillWhenLoaded();
}

QCoro::Task<> ShopProfileScreen::fillWhenLoaded()
{
    const std::shared_ptr<ShopProfileNotifier> holder = m_deps.profile;
    if (!holder->isLoaded()) {
        // Saving the before-load record would overwrite the stored profile with blanks, so the page
        // stays closed to edits until the stored one is known.
        setEditable(false);
        fill(holder->state());
        auto loading = holder->whenLoaded();
        auto answered = answerView(this, std::move(loading), [this, holder] {
            setEditable(true);
            fill(holder->state());
        });
        co_await std::move(answered);
        co_return;
    }
    fill(holder->state());
}

void ShopProfileScreen::fill(const ShopProfile &profile)
{
    const ShopProfile shown = form();
    const ShopProfile filled = m_filled;
    auto edited = [&](auto member) { return shown.*member != filled.*member; };
    if (!edited(&ShopProfile::shopName))
        follow(m_name, profile.shopName);
    if (!edited(&ShopProfile::address))
        follow(m_address, profile.address);
    if (!edited(&ShopProfile::phone))
        follow(m_phone, profile.phone);
    if (!edited(&ShopProfile::email))
        follow(m_email, profile.email);
    if (!edited(&ShopProfile::taxId))
        follow(m_taxId, profile.taxId);
    if (!edited(&ShopProfile::upiId))
        follow(m_upiId, profile.upiId);
    if (!edited(&ShopProfile::country))
        m_country->setCurrentText(countryShown(profile.country));
    if (!edited(&ShopProfile::taxEnabled))
        m_taxEnabled->setChecked(profile.taxEnabled);
    if (!edited(&ShopProfile::stockEnabled))
        m_stockEnabled->setChecked(profile.stockEnabled);
    renderCountry();
    const ShopProfile now = form();
    forEachPageField([&](auto member) {
        if (!edited(member))
            m_filled.*member = now.*member;
    });
}

ShopProfile ShopProfileScreen::form() const
{
    ShopProfile form;
    form.shopName = m_name->text().trimmed();
    form.address = m_address->toPlainText().trimmed();
    form.phone = m_phone->text().trimmed();
    form.email = m_email->text().trimmed();
    form.taxId = m_taxId->text().trimmed();
    form.upiId = m_upiId->text().trimmed();
    form.country = m_country->currentText();
    form.taxEnabled = m_taxEnabled->isChecked();
    form.stockEnabled = m_stockEnabled->isChecked();
    return form;
}

bool ShopProfileScreen::hasUnsavedChanges() const
{
    return form() != m_filled;
}

QCoro::Task<> ShopProfileScreen::leave()
{
    if (m_leaving)
        co_return;
    m_leaving = true;
    QPointer<ShopProfileScreen> self(this);
    if (hasUnsavedChanges()) {
        const LeaveChoice choice = co_await askToSaveChanges(this);
        if (!self)
            co_return;
        bool stay = choice == LeaveChoice::stay;
        if (choice == LeaveChoice::save) {
            // A refused save keeps the page, with its message, so that nothing typed is lost.
            const bool saved = co_await saveProfile();
            if (!self)
                co_return;
            stay = !saved;
        }
        if (stay) {
            m_leaving = false;
            co_return;
        }
    }
    m_leaving = false;
    if (AppRouter *router = AppRouter::of(this))
        router->pop();
}

void ShopProfileScreen::setEditable(bool editable)
{
    // The way back stays usable; only the fields and the save controls wait.
    for (QWidget *w : std::initializer_list<QWidget *>{m_cards.value(0), m_cards.value(1), m_saveIcon, m_save})
        w->setEnabled(editable);
}

void ShopProfileScreen::renderCountry()
{
    m_upiRow->setVisible(m_country->currentText() == india);
}

void ShopProfileScreen::renderLook()
{
    const bool dark = m_deps.theme->state();
    for (QFrame *card : std::as_const(m_cards))
        Kit::styleCard(card, dark);
}

QCoro::Task<bool> ShopProfileScreen::saveProfile()
{
    QPointer<ShopProfileScreen> self(this);
    // Changes the shop saw left unsaved are never stored: the way back and Escape wait, and the save
    // controls with them, until the save answers.
    const SaveInFlight inFlight(this, {findChild<QPushButton *>(u"pageBack"_s), m_saveIcon, m_save});
    // Taken before any wait: the page may close while the save runs.
    const std::shared_ptr<ShopProfileSaver> saver = m_deps.saver;
    const std::shared_ptr<PaymentMethodsNotifier> methods = m_deps.methods;

    const ShopProfile form = this->form();
    const ShopProfile filled = m_filled;
    const bool isIndia = form.country == india;

    // Only the fields edited here go onto the profile as it is when the save's turn comes: a branding
    // or receipt change saved just before is kept, and so is a name, tax id or address saved from the
    // General tab that a field not edited here may not show yet. A refusal is shown by the queue.
    ShopProfileSaver::Change change = [form, filled](ShopProfile next) {
        forEachPageField([&](auto member) {
            if (form.*member != filled.*member)
                next.*member = form.*member;
        });
        // A stored country outside the list is saved as the one the page shows for it.
        if (form.country == filled.country)
            next.country = countryShown(next.country);
        return next;
    };
    const bool saved = co_await saver->save(std::move(change));
    if (!saved)
        co_return false;
    if (self) {
        forEachPageField([&](auto member) {
            if (form.*member != filled.*member)
                m_filled.*member = form.*member;
        });
    }

    if (isIndia) {
        // Only a list that has loaded is looked at: adding to one still loading (or failed) would
        // replace the stored methods with "UPI" alone.
        co_await methods->whenLoaded();
        const AsyncValue<QStringList> current = methods->state();
        if (current.hasData()) {
            const QStringList list = current.value.value_or(QStringList());
            const bool hasUpi = std::any_of(list.cbegin(), list.cend(), [](const QString &m) {
                return m.compare(u"upi"_s, Qt::CaseInsensitive) == 0;
            });
            if (!hasUpi)
                co_await methods->addMethod(u"UPI"_s);
        }
    }
    if (!self)
        co_return true;
    showAppSnackBar(u"Shop profile saved successfully!"_s, MessageColors::done, std::chrono::seconds(4));
    co_return true;
}
