/*
 * Builds the Backup & Sync content: a local backup card, the account card, and a cloud card with a
 * destination choice, sign-in status, an info line, backup and restore buttons, and the daily
 * schedule. One method, render(), sets every label, visibility and enabled state from member
 * state: the destination, the signed-in flags, the loaded info and the busy flags. Each handler or
 * loader changes that state and then calls render(). The async loaders copy their service pointers
 * before awaiting and guard against destruction with a QPointer or answerView. The constructor
 * renders once with defaults and starts the loads, whose answers re-render later.
 */
#include "features/backup/presentation/backupsynccontent.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/l10n/appstrings.h"
#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/state/applanguage.h"
#include "core/widgets/viewjob.h"
#include "features/backup/domain/accountcloudbackupservice.h"
#include "features/backup/domain/datamanagementservice.h"
#include "features/backup/domain/localbackupservice.h"
#include "features/backup/presentation/backupaccountcard.h"
#include "features/backup/presentation/backupsynckit.h"
#include "features/backup/presentation/backupui.h"

using namespace Qt::Literals::StringLiterals;
using namespace BackupSyncKit;

BackupSyncContent::BackupSyncContent(BackupSyncDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_ui(std::make_shared<WidgetBackupUi>(this))
{
    setObjectName(u"backupSyncContent"_s);
    // The language is read once, so the two translated button labels keep the language active at
    // construction.
    const AppLanguage language = m_deps.language->state();
    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);

    // 1. Local backup
    column->addWidget(sectionTitle(u"1. Local backup"_s));
    QVBoxLayout *local = nullptr;
    column->addWidget(card(local));
    local->addWidget(wrapped(u"ZIP includes the database, shop settings, product images, branding, and a sales CSV. "
                             u"Restart the app after restore."_s));
    auto *download = actionButton(AppStrings::t(language, u"download_backup"_s), u"downloadBackupButton"_s);
    // The bills alone, for a spreadsheet, whatever their number.
    auto *exportCsv = actionButton(u"Export sales CSV"_s, u"exportSalesCsvButton"_s);
    auto *restore = actionButton(AppStrings::t(language, u"restore_backup"_s), u"restoreBackupButton"_s, true);
    local->addWidget(download);
    local->addWidget(exportCsv);
    local->addWidget(restore);
    connect(download, &QPushButton::clicked, this, [this] { m_deps.local->createBackup(m_ui); });
    connect(exportCsv, &QPushButton::clicked, this, [this] { m_deps.salesExport->exportBills(m_ui); });
    connect(restore, &QPushButton::clicked, this, [this] { m_deps.local->restoreBackup(m_ui); });

    // Created without a parent; adding it to this widget's layout reparents it to this widget.
    m_account = new BackupAccountCard(m_deps.auth, m_deps.preferences);
    column->addWidget(m_account);
    // This signal is the only place that sets m_hasIdentityUser, so Zembira backup follows the
    // account card's last load.
    connect(m_account, &BackupAccountCard::identityUserKnown, this, [this](bool signedIn) {
        m_hasIdentityUser = signedIn;
        render();
    });

    // 2. Cloud backup
    column->addWidget(sectionTitle(u"2. Cloud backup"_s));
    QVBoxLayout *cloud = nullptr;
    column->addWidget(card(cloud));
    cloud->addWidget(wrapped(u"Choose Zembira cloud or Google Drive, then back up or restore. The scheduled backup "
                             u"uses the selected destination."_s));
    cloud->addWidget(new QLabel(u"Backup destination"_s));
    auto *choices = new QHBoxLayout;
    m_zembiraChoice = actionButton(u"Zembira"_s, u"zembiraChoice"_s);
    m_driveChoice = actionButton(u"Google Drive"_s, u"driveChoice"_s);
    // Both choices are checkable, but render() rewrites their checked state from m_destination, so
    // a click never decides it alone.
    for (QPushButton *b : {m_zembiraChoice, m_driveChoice}) {
        b->setCheckable(true);
        // Both choices are outlined; only the chosen one is tinted, so the other does not look chosen.
        b->setStyleSheet(u"QPushButton:checked { background: %1; }"_s.arg(
            AppTheme::primaryTint(AppTheme::appliedDark(), 0.22, 0.14).name(QColor::HexArgb)));
        choices->addWidget(b, 1);
    }
    m_choiceBusy = new QLabel(u"Saving…"_s);
    m_choiceBusy->hide();
    choices->addWidget(m_choiceBusy);
    cloud->addLayout(choices);
    // BackupDestination::php is the destination offered as "Zembira".
    connect(m_zembiraChoice, &QPushButton::clicked, this, [this] { selectCloudChoice(BackupDestination::php); });
    connect(m_driveChoice, &QPushButton::clicked, this, [this] { selectCloudChoice(BackupDestination::drive); });

    auto *status = new QHBoxLayout;
    m_panelStatus = wrapped(QString(), u"cloudPanelStatus"_s);
    status->addWidget(m_panelStatus, 1);
    m_signInButton = actionButton(u"Sign in"_s, u"googleSignInButton"_s);
    m_signOutButton = actionButton(u"Sign out"_s, u"googleSignOutButton"_s);
    m_signOutButton->setProperty("outlined", false);
    m_signOutButton->setProperty("textButton", true);
    status->addWidget(m_signInButton);
    status->addWidget(m_signOutButton);
    cloud->addLayout(status);
    connect(m_signInButton, &QPushButton::clicked, this, [this] { signIn(); });
    connect(m_signOutButton, &QPushButton::clicked, this, [this] { signOut(); });
    m_panelInfo = wrapped(QString(), u"cloudPanelInfo"_s);
    cloud->addWidget(m_panelInfo);
    m_panelBackup = actionButton(u"Backup now"_s, u"cloudBackupButton"_s);
    m_panelRestore = actionButton(QString(), u"cloudRestoreButton"_s, true);
    cloud->addWidget(m_panelBackup);
    cloud->addWidget(m_panelRestore);
    connect(m_panelBackup, &QPushButton::clicked, this, [this] { panelBackup(); });
    connect(m_panelRestore, &QPushButton::clicked, this, [this] { panelRestore(); });

    buildSchedule(cloud);
    column->addStretch(1);

    // Signing in or out anywhere rebuilds the Drive panel.
    const auto google = m_deps.googleAccount;
    // The email is empty when no Google account is present, and render() then shows the sign-in
    // prompt instead.
    const auto followGoogle = [this, google] {
        m_hasGoogleAccount = google->state().has_value();
        m_googleEmail = google->state() ? google->state()->email : QString();
        render();
    };
    connect(google.get(), &Notifier::changed, this, followGoogle);
    // Run once here so m_hasGoogleAccount is known before the Drive check below.
    followGoogle();

    render();
    // These loads are not awaited; each re-renders when its answer arrives.
    loadSchedulerState();
    m_account->load();
    loadAccountCloudInfo();
    // Drive info is read only with a Google account; without one the panel only offers sign-in.
    if (m_hasGoogleAccount)
        loadDriveInfo();
}

// The daily backup switch, when it last ran and a button to run it now.
void BackupSyncContent::buildSchedule(QVBoxLayout *cloud)
{
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    cloud->addWidget(divider);
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(u"Scheduled backup (daily)"_s));
    m_scheduleText = wrapped(QString(), u"scheduleText"_s);
    texts->addWidget(m_scheduleText);
    m_lastChip = new QLabel;
    m_lastChip->setObjectName(u"lastScheduledChip"_s);
    m_lastChip->setStyleSheet(u"color:%1;"_s.arg(MessageColors::successText.name()));
    texts->addWidget(m_lastChip);
    row->addLayout(texts, 1);
    m_dailySwitch = new QCheckBox(u"Daily backup"_s);
    m_dailySwitch->setObjectName(u"dailyBackupSwitch"_s);
    m_dailySwitch->setAccessibleName(u"Scheduled backup (daily)"_s);
    connect(m_dailySwitch, &QCheckBox::clicked, this, [this](bool on) { toggleDaily(on); });
    row->addWidget(m_dailySwitch);
    cloud->addLayout(row);
    m_runNow = actionButton(u"Run scheduled backup now"_s, u"runScheduledNowButton"_s);
    connect(m_runNow, &QPushButton::clicked, this, [this] { runScheduledNow(); });
    cloud->addWidget(m_runNow);
}

BackupSyncContent::~BackupSyncContent() = default;

bool BackupSyncContent::destinationUsable() const
{
    // For example, Drive with no Google account is unusable even if an account user is signed in;
    // Zembira needs only the account user.
    return m_destination == BackupDestination::drive ? m_hasGoogleAccount : m_hasIdentityUser;
}

void BackupSyncContent::render()
{
    const bool drive = m_destination == BackupDestination::drive;
    m_zembiraChoice->setChecked(!drive);
    m_driveChoice->setChecked(drive);
    // While a destination change is being stored, both choices are hidden behind "Saving…", so a
    // second choice cannot start.
    m_zembiraChoice->setVisible(!m_switchingDestination);
    m_driveChoice->setVisible(!m_switchingDestination);
    m_choiceBusy->setVisible(m_switchingDestination);
    if (drive)
        m_panelStatus->setText(m_hasGoogleAccount ? u"✓ "_s + m_googleEmail : u"Sign in to Google to use Drive"_s);
    else
        m_panelStatus->setText(m_hasIdentityUser ? QString() : u"Sign in to use Zembira cloud"_s);
    // The status line is hidden when empty, for example Zembira with a user signed in.
    m_panelStatus->setVisible(!m_panelStatus->text().isEmpty());
    m_signInButton->setVisible(drive && !m_hasGoogleAccount);
    m_signOutButton->setVisible(drive && m_hasGoogleAccount);
    QString info;
    if (drive) {
        // The first matching case wins: loading, then loaded info, then "no file yet" only when
        // signed in. Drive without an account shows no info line.
        if (m_loadingDriveInfo)
            info = u"Checking Drive…"_s;
        else if (m_driveInfo)
            info = u"Last backup: "_s + m_driveInfo->time + u" · "_s + m_driveInfo->size;
        else if (m_hasGoogleAccount)
            info = u"No backup file in Drive yet"_s;
    } else {
        if (m_loadingAccountInfo)
            info = u"Checking Zembira cloud…"_s;
        else if (m_accountInfo) {
            // For example, "Last: <time>  ·  <size>  ·  <device>"; the device chip is left out
            // when empty.
            QStringList chips{u"Last: "_s + m_accountInfo->time, m_accountInfo->size};
            if (!m_accountInfo->device.isEmpty())
                chips << m_accountInfo->device;
            info = chips.join(u"  ·  "_s);
        }
    }
    m_panelInfo->setText(info);
    m_panelInfo->setVisible(!info.isEmpty());
    m_panelRestore->setText(drive ? u"Restore from Google Drive"_s : u"Restore from Zembira cloud"_s);
    m_panelRestore->setAccessibleName(m_panelRestore->text());
    // Backup, restore and the daily switch are all disabled while the chosen destination is
    // unusable.
    const bool usable = destinationUsable();
    m_panelBackup->setEnabled(usable);
    m_panelRestore->setEnabled(usable);
    m_scheduleText->setText(drive ? u"Auto-backup to Google Drive when the app opens (24h interval)."_s
                                  : u"Auto-backup to Zembira cloud when the app opens (24h interval)."_s);
    m_lastChip->setVisible(m_lastScheduled.has_value());
    if (m_lastScheduled)
        m_lastChip->setText(u"Last scheduled: "_s +
                            QLocale(QLocale::English).toString(m_lastScheduled->toLocalTime(), u"MMM dd, h:mm AP"_s));
    m_dailySwitch->setChecked(m_daily);
    // The switch is disabled while a toggle is being stored.
    m_dailySwitch->setEnabled(usable && !m_switchingDaily);
    // Run-now is offered only when the daily backup is on and the destination is usable.
    m_runNow->setVisible(m_daily && usable);
}

QCoro::Task<> BackupSyncContent::loadSchedulerState()
{
    QPointer<BackupSyncContent> self(this);
    try {
        auto scheduler = m_deps.scheduler;
        // The last time is read for the stored destination, not the one currently shown. If any
        // read throws, nothing is applied and the previous state stays.
        const BackupDestination destination = co_await scheduler->getCloudChoice();
        const bool daily = co_await scheduler->isDailyEnabled();
        const std::optional<QDateTime> last = co_await scheduler->getLastAutoTime(destination);
        if (!self)
            co_return;
        m_destination = destination;
        m_daily = daily;
        m_lastScheduled = last;
        render();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::backup, u"Could not read the scheduled backup settings"_s, AppLog::describe(e));
    }
}

QCoro::Task<> BackupSyncContent::selectCloudChoice(BackupDestination destination)
{
    // render() restores the checked state the click toggled. A click on the current choice, or one
    // made during a switch, does nothing else.
    if (destination == m_destination || m_switchingDestination) {
        render();
        co_return;
    }
    QPointer<BackupSyncContent> self(this);
    auto scheduler = m_deps.scheduler;
    // Set before the first await so render() shows "Saving…" at once.
    m_switchingDestination = true;
    render();
    std::optional<QDateTime> last;
    // A failure is only logged. The lines below still apply the choice, with `last` left empty if
    // it was not read.
    try {
        co_await scheduler->setCloudChoice(destination);
        last = co_await scheduler->getLastAutoTime(destination);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::backup, u"Could not store the backup destination"_s, AppLog::describe(e));
    }
    if (!self)
        co_return;
    m_destination = destination;
    m_lastScheduled = last;
    m_switchingDestination = false;
    render();
}

QCoro::Task<> BackupSyncContent::toggleDaily(bool enabled)
{
    auto scheduler = m_deps.scheduler;
    // The switch is disabled by render() until `switched` runs.
    m_switchingDaily = true;
    render();
    auto storing = scheduler->setDailyEnabled(enabled);
    // `switched` adopts `enabled` and clears the busy flag. It is passed as both of answerView's
    // first two callbacks, with a logger for the exception.
    const auto switched = [this, enabled] {
        m_daily = enabled;
        m_switchingDaily = false;
        render();
    };
    auto answered = answerView(this, std::move(storing), switched, switched, [](const std::exception &e) {
        AppLog::w(LogTag::backup, u"Could not store the daily backup switch"_s, AppLog::describe(e));
    });
    co_await std::move(answered);
}

QCoro::Task<> BackupSyncContent::runScheduledNow()
{
    QPointer<BackupSyncContent> self(this);
    const auto scheduler = m_deps.scheduler;
    // Taken before the await, so the reloads below target the destination that was backed up even
    // if the user switches meanwhile.
    const BackupDestination destination = m_destination;
    try {
        co_await scheduler->runNow(m_ui, destination);
    } catch (...) {
        // The backup has shown its failure; the reloads are skipped.
        co_return;
    }
    if (!self)
        co_return;
    // First reload the last scheduled time, then the info line of the destination that ran.
    co_await loadSchedulerState();
    if (!self)
        co_return;
    if (destination == BackupDestination::php)
        co_await loadAccountCloudInfo();
    else
        co_await loadDriveInfo();
}

QCoro::Task<> BackupSyncContent::loadAccountCloudInfo()
{
    const auto accountCloud = m_deps.accountCloud;
    m_loadingAccountInfo = true;
    render();
    auto reading = accountCloud->getAccountCloudBackupInfo();
    // The loading flag is cleared only in this callback, so "Checking Zembira cloud…" stays until
    // an answer arrives.
    auto answered = answerView(this, std::move(reading), [this](std::optional<CloudBackupInfo> info) {
        m_accountInfo = std::move(info);
        m_loadingAccountInfo = false;
        render();
    });
    co_await std::move(answered);
}

QCoro::Task<> BackupSyncContent::panelBackup()
{
    QPointer<BackupSyncContent> self(this);
    const auto accountCloud = m_deps.accountCloud;
    const auto drive = m_deps.drive;
    const auto scheduler = m_deps.scheduler;
    // Captured for the same reason as in runScheduledNow: the user may switch destination during
    // the backup.
    const BackupDestination destination = m_destination;
    try {
        if (destination == BackupDestination::php)
            co_await accountCloud->backupToAccountCloud(m_ui);
        else
            co_await drive->backupToDrive(m_ui);
    } catch (...) {
        // The service has shown its failure; the reloads are skipped.
        co_return;
    }
    if (!self)
        co_return;
    if (destination == BackupDestination::php)
        co_await loadAccountCloudInfo();
    else
        co_await loadDriveInfo();
    if (!self)
        co_return;
    // The last time is shown only if the destination is still the one backed up. For example, if
    // the user switched to Zembira during a Drive backup, Drive's time is dropped.
    std::optional<QDateTime> last = co_await scheduler->getLastAutoTime(destination);
    if (!self || m_destination != destination)
        co_return;
    m_lastScheduled = std::move(last);
    render();
}

QCoro::Task<> BackupSyncContent::panelRestore()
{
    const auto accountCloud = m_deps.accountCloud;
    const auto drive = m_deps.drive;
    // Restore follows the destination chosen now; render() disables the button unless that
    // destination is usable.
    if (m_destination == BackupDestination::php)
        co_await accountCloud->restoreFromAccountCloud(m_ui);
    else
        co_await drive->restoreFromDrive(m_ui);
}

QCoro::Task<> BackupSyncContent::loadDriveInfo()
{
    const auto drive = m_deps.drive;
    // signOut() increments m_driveGeneration, so an answer from a read begun before sign-out is
    // dropped and cannot show the previous account's file.
    const int generation = m_driveGeneration;
    m_loadingDriveInfo = true;
    render();
    auto reading = drive->getDriveBackupInfo();
    auto answered = answerView(this, std::move(reading), [this, generation](std::optional<DriveBackupInfo> info) {
        if (generation != m_driveGeneration)
            return;
        m_driveInfo = std::move(info);
        m_loadingDriveInfo = false;
        render();
    });
    co_await std::move(answered);
}

QCoro::Task<> BackupSyncContent::signIn()
{
    QPointer<BackupSyncContent> self(this);
    const auto signIn = m_deps.signIn;
    // The answer is empty when sign-in does not produce an account, and then no Drive read starts.
    // The account's own notifier updates the sign-in flags.
    const std::optional<GoogleAccount> account = co_await signIn->signInToGoogle(m_ui);
    if (self && account)
        co_await loadDriveInfo();
}

QCoro::Task<> BackupSyncContent::signOut()
{
    const auto signIn = m_deps.signIn;
    auto signingOut = signIn->signOutGoogle();
    const auto signedOut = [this] {
        // Bumping the generation voids any Drive read still in flight. Clearing the loading flag
        // here covers the answer that will now be dropped.
        ++m_driveGeneration;
        m_driveInfo.reset();
        m_loadingDriveInfo = false;
        render();
    };
    auto answered = answerView(this, std::move(signingOut), signedOut, signedOut, [](const std::exception &e) {
        AppLog::w(LogTag::backup, u"Google sign-out failed"_s, AppLog::describe(e));
    });
    co_await std::move(answered);
}
