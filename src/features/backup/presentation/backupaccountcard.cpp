/*
 * Builds the Account card, a section title over a card with three parts: a line naming the
 * signed-in user, a button that copies the company identifier, and a hint shown when no company is
 * linked. The constructor lays these out with placeholder text and hides the button. load() then
 * reads the current user and the company id in turn, fills in the widgets and emits
 * identityUserKnown. load() copies its services into the coroutine and checks a QPointer after
 * each await, so the card may be destroyed while a read is pending.
 */
#include "features/backup/presentation/backupaccountcard.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/platform/authservice.h"
#include "core/platform/firebaseauth.h"
#include "core/platform/preferences.h"
#include "core/widgets/appsnackbar.h"
#include "features/backup/presentation/backupsynckit.h"

using namespace Qt::Literals::StringLiterals;
using namespace BackupSyncKit;

BackupAccountCard::BackupAccountCard(std::shared_ptr<FirebaseAuth> auth, std::shared_ptr<Preferences> preferences,
                                     QWidget *parent)
    : QWidget(parent), m_auth(std::move(auth)), m_preferences(std::move(preferences))
{
    // Title and card stand in the tab's column as if laid out there.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionTitle(u"Account"_s));
    // card() fills `account` with the card's inner layout, which the lines below add to.
    QVBoxLayout *account = nullptr;
    column->addWidget(card(account));
    m_accountLine = wrapped(u"No account user is signed in on this device."_s, u"accountLine"_s);
    account->addWidget(m_accountLine);
    // Starts with no text and hidden; load() sets its text and shows it only when a company id was
    // read.
    m_companyButton = actionButton(QString(), u"companyIdButton"_s);
    // The app's unfilled button look; setFlat means nothing under the app's style sheet.
    m_companyButton->setProperty("outlined", false);
    m_companyButton->setProperty("textButton", true);
    m_companyButton->setToolTip(u"Copy the company ID"_s);
    m_companyButton->hide();
    connect(m_companyButton, &QPushButton::clicked, this, [this] {
        // Copies the bare id stored by the last load(), not the button text with its "Company: "
        // prefix.
        QApplication::clipboard()->setText(m_companyId);
        showAppSnackBar(u"Company ID copied!"_s, MessageColors::done, std::chrono::seconds(4));
    });
    account->addWidget(m_companyButton);
    m_companyHint = wrapped(u"No company is linked to this device."_s, u"companyHint"_s);
    account->addWidget(m_companyHint);
}

QCoro::Task<> BackupAccountCard::load()
{
    QPointer<BackupAccountCard> self(this);
    // Local copies keep both services alive in the coroutine frame even if the card is destroyed
    // during an await.
    const auto auth = m_auth;
    const auto preferences = m_preferences;
    std::optional<AuthUser> user;
    try {
        user = co_await auth->currentUser();
    } catch (...) {
        // Any failure to read the user counts as no user signed in.
        user.reset();
    }
    if (!self)
        co_return;
    std::optional<QString> companyId;
    try {
        companyId = co_await AuthService::getCompanyId(preferences);
    } catch (const std::exception &e) {
        // Shown as not linked.
        AppLog::w(LogTag::backup, u"Could not read the company id"_s, AppLog::describe(e));
    }
    if (!self)
        co_return;
    // With no user, the line keeps the text it already had. The email is preferred, and the
    // display name is used when the email is empty.
    if (user)
        m_accountLine->setText(!user->email.isEmpty() ? user->email : user->displayName);
    // A failed or absent read leaves an empty id, which hides the button and shows the hint, so
    // exactly one of the two is visible.
    m_companyId = companyId.value_or(QString());
    m_companyButton->setVisible(!m_companyId.isEmpty());
    m_companyButton->setText(u"Company: "_s + m_companyId);
    m_companyButton->setAccessibleName(m_companyButton->text());
    m_companyHint->setVisible(m_companyId.isEmpty());
    // Emitted even when a read failed, with false when no user was read.
    emit identityUserKnown(user.has_value());
}
