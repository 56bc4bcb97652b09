/*
 * Builds the settings card that shows the installed version and a software-update row, and keeps
 * it in step with the update notifier. Every change of the notifier's state redraws the subtitle,
 * badge, release notes and download row from that state alone. Clicking the update row runs a
 * check and then either opens the update dialog for a pending version or confirms with a snackbar
 * that the app is current. The installed version label is filled once, asynchronously, from the
 * package information.
 */
#include "features/settings/presentation/appupdateinfocard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/platform/packageinfo.h"
#include "core/widgets/appsnackbar.h"
#include "core/platform/serverorigins.h"
#include "features/settings/domain/updatenotifier.h"
#include "features/settings/presentation/updatedialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString platformLabel()
{
    return QString::fromLatin1(kZembiraDesktopPlatformLabel);
}

} // namespace

// The first rule that holds wins: a running check, then a failed one, then a pending version, then
// a known result, else the prompt. A failed check keeps its old version and hasUpdate yet reads
// "Check failed" because the error is tested first, and a version the user put off reads as up to
// date.
QString AppUpdateInfoCard::subtitleFor(const UpdateState &s)
{
    if (s.isChecking)
        return u"Checking for updates…"_s;
    if (s.error)
        return u"Check failed — tap to retry"_s;
    if (s.isPending())
        return u"v"_s + s.version + u" available for "_s + platformLabel();
    if (!s.version.isEmpty())
        return u"Up to date on "_s + platformLabel();
    return u"Tap to check for updates"_s;
}

AppUpdateInfoCard::AppUpdateInfoCard(AppUpdateDeps deps, bool dark, QWidget *parent)
    : QFrame(parent), m_deps(std::move(deps)), m_dark(dark)
{
    setObjectName(u"appUpdateInfoCard"_s);
    // The app's card look, like the other sections.
    setProperty("card", true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);

    auto *versionRow = new QHBoxLayout;
    auto *versionTexts = new QVBoxLayout;
    versionTexts->addWidget(new QLabel(u"App version"_s));
    versionTexts->addWidget(new QLabel(u"Zembira installed build"_s));
    versionRow->addLayout(versionTexts, 1);
    m_version = new QLabel(u"v…"_s);
    m_version->setObjectName(u"installedVersion"_s);
    m_version->setFont(QFont(u"monospace"_s));
    versionRow->addWidget(m_version);
    column->addLayout(versionRow);

    auto *updateLine = new QHBoxLayout;
    m_updateRow = new QPushButton;
    m_updateRow->setObjectName(u"softwareUpdatesRow"_s);
    m_updateRow->setFlat(true);
    // Rows of the card, not filled buttons: the app's button look is overridden.
    const QString row = u"QPushButton { background: transparent; border: none; border-radius: 8px; text-align: left;"
                        " padding: 6px 0; font-size: 16px; font-weight: 600; color: %1; }"
                        " QPushButton:focus { border: 2px solid %2; }"_s;
    const AppColors colours = AppTheme::colors(dark);
    // One sheet serves both rows: %1 sets the text colour (on-surface here, the success colour for
    // the download row) and %2 the primary-coloured focus border.
    m_updateRow->setStyleSheet(row.arg(colours.onSurface.name(), colours.primary.name()));
    updateLine->addWidget(m_updateRow, 1);
    m_badge = new QLabel;
    m_badge->setObjectName(u"updateBadge"_s);
    updateLine->addWidget(m_badge);
    column->addLayout(updateLine);
    // A click while a check is running is ignored, so the card does not start a second check on
    // top of it.
    connect(m_updateRow, &QPushButton::clicked, this, [this] {
        if (!m_deps.updates->state().isChecking)
            checkFromCard();
    });

    m_notesTitle = new QLabel;
    m_notesTitle->setObjectName(u"releaseNotesTitle"_s);
    m_notes = new QLabel;
    m_notes->setObjectName(u"releaseNotes"_s);
    m_notes->setWordWrap(true);
    column->addWidget(m_notesTitle);
    column->addWidget(m_notes);

    m_downloadRow = new QPushButton;
    m_downloadRow->setObjectName(u"downloadRow"_s);
    m_downloadRow->setFlat(true);
    m_downloadRow->setStyleSheet(row.arg(MessageColors::successText.name(), colours.primary.name()));
    column->addWidget(m_downloadRow);
    connect(m_downloadRow, &QPushButton::clicked, this,
            [this] { openUpdateDownloadUrl(this, m_deps.urls, m_deps.updates->state().downloadUrl); });

    // Every state change redraws the whole card, and the first render shows the state as it is at
    // construction.
    connect(m_deps.updates.get(), &Notifier::changed, this, [this] { render(); });
    render();
    loadVersion();
}

void AppUpdateInfoCard::render()
{
    const UpdateState s = m_deps.updates->state();
    const bool isPending = s.isPending();
    const QString subtitle = subtitleFor(s);
    m_updateRow->setText(u"Software updates\n"_s + subtitle);
    m_updateRow->setAccessibleName(u"Software updates"_s);
    m_updateRow->setAccessibleDescription(subtitle);
    m_badge->setText(isPending ? u"NEW"_s : u"›"_s);
    m_badge->setStyleSheet(
        isPending ? u"color:%1;background:%2;border-radius:6px;padding:1px 6px;"_s.arg(
                        ThemeColors::onFill.name(), MessageColors::successText.name())
                  : u"color:%1;"_s.arg((m_dark ? ThemeColors::updateBadgeDark : ThemeColors::updateBadgeLight).name()));
    // Notes appear only for a pending update whose notes are not empty, while the download row
    // appears for any pending update; the texts are set either way.
    const bool showNotes = isPending && !s.notes.isEmpty();
    m_notesTitle->setVisible(showNotes);
    m_notes->setVisible(showNotes);
    m_notesTitle->setText(u"What's new in v"_s + s.version);
    m_notes->setText(s.notes);
    m_downloadRow->setVisible(isPending);
    const QString host = ServerOrigins::updateOrigin().host();
    // The row names the update origin's host, e.g. "Download v1.5.0" over "<platform> installer
    // from <host>".
    m_downloadRow->setText(u"Download v"_s + s.version + u"\n"_s + platformLabel() + u" installer from "_s + host);
    m_downloadRow->setAccessibleName(u"Download v"_s + s.version);
}

QCoro::Task<> AppUpdateInfoCard::loadVersion()
{
    // Runs once from the constructor; the label is touched only if the card still exists when the
    // answer arrives.
    QPointer<AppUpdateInfoCard> self(this);
    try {
        const std::shared_ptr<PackageInfo> package = m_deps.package;
        const PackageInfoData info = co_await package->fromPlatform();
        // Version 1.4.2 with build 17 reads "v1.4.2+17", and without a build number just "v1.4.2".
        if (self)
            m_version->setText(u"v"_s + info.version +
                               (info.buildNumber.isEmpty() ? QString() : u"+"_s + info.buildNumber));
    } catch (...) {
        // The version stays "v…" when the package information cannot be read.
    }
}

QCoro::Task<> AppUpdateInfoCard::checkFromCard()
{
    QPointer<AppUpdateInfoCard> self(this);
    // The copied dependencies keep the notifier alive across the await even if the card is
    // destroyed.
    const AppUpdateDeps deps = m_deps;
    const std::shared_ptr<UpdateNotifier> updates = deps.updates;
    co_await updates->checkForUpdate();
    const UpdateState s = updates->state();
    // A pending version opens the dialog only while the card is alive and shown; otherwise nothing
    // is reported.
    if (s.isPending()) {
        if (self && isVisible())
            co_await showUpdateDialog(this, deps.updates, deps.urls);
        co_return;
    }
    // The snackbar needs a successful check with no newer version. A version the user put off
    // still has hasUpdate set, so it gets neither the dialog nor this message.
    if (!s.error && !s.hasUpdate && self && isVisible())
        showAppSnackBar(u"You have the latest version (v"_s + s.currentVersion + u")"_s, MessageColors::neutral);
}
