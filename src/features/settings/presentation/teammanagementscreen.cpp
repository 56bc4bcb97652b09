/*
 * Builds the team and devices page as four cards stacked in order: how data moves between devices,
 * the workspace's company id with a Copy button, the role recorded on this device, and a link to
 * Backup & Sync. Each card goes through addCard, which keeps it in m_cards so renderLook can
 * restyle every card when the theme changes. The role buttons only write to the staff role holder,
 * and renderRole redraws them from the holder on each change. The company id is read after the
 * page is built: the "Reading…" note shows until showCompanyId swaps in either the id with Copy or
 * the not-linked warning.
 */
#include "features/settings/presentation/teammanagementscreen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/staffrole.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/plainlabel.h"
#include "core/widgets/settingssectioncard.h"
#include "core/widgets/viewjob.h"
#include "features/settings/presentation/settingspagekit.h"

using namespace Qt::Literals::StringLiterals;
namespace Kit = SettingsPageKit;

namespace {
// One row of the how-to card: a glyph on a tile tinted from colour, a bold title, and the body as
// a note beneath it.
struct Step
{
    QString title;
    QString glyph;
    QColor colour;
    QString body;
};

// The role is a label: nothing in the application reads it to allow or refuse anything, so no text
// here may promise a restriction. Data moves between devices only by a backup and its restore.
const Step steps[] = {
    {u"Move data with a backup"_s, u"⟳"_s, ThemeColors::teamBackup,
     u"Go to Settings → Backup & Sync. A backup holds this device's whole database; restoring it on another "
     u"device replaces that device's database."_s},
    {u"Assign a role to each device"_s, u"🛡"_s, ThemeColors::teamRoles,
     u"Record this device as Admin or Cashier below. The role is recorded for this device only; every screen "
     u"and setting stays available in both roles."_s},
};

// The tile is fixed at 36 by 36 and pinned to the top, while the text column takes the stretch, so
// a long body wraps beside the tile instead of widening it.
QWidget *stepRow(const Step &step, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *tile = new QLabel(step.glyph, row);
    tile->setAlignment(Qt::AlignCenter);
    tile->setFixedSize(36, 36);
    // A copy is tinted, so the step's full colour is still used for the glyph itself.
    QColor tint = step.colour;
    tint.setAlphaF(0.15);
    // HexArgb keeps the 0.15 alpha in the sheet; the default name() format would drop it and paint
    // the tile in the solid colour.
    tile->setStyleSheet(u"background: %1; color: %2; border-radius: 8px; font-size: 18px;"_s.arg(
        tint.name(QColor::HexArgb), step.colour.name()));
    line->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(step.title, row);
    title->setStyleSheet(u"font-weight: 600; background: transparent; border: none;"_s);
    texts->addWidget(title);
    texts->addWidget(Kit::note(step.body, row));
    line->addLayout(texts, 1);
    return row;
}
} // namespace

// The cards are added in page order, and the two render calls run once before any change so the
// first role and look are shown; the id read starts last, after the labels it shows or hides
// exist.
TeamManagementScreen::TeamManagementScreen(TeamManagementDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"teamManagementScreen"_s);
    const bool dark = m_deps.theme->state();
    const Kit::PageFrame page = Kit::buildPage(this, u"Team & Devices"_s);
    buildHowItWorks(addCard(page.body, dark, u"howItWorksCard"_s));
    buildWorkspace(addCard(page.body, dark, u"companyCard"_s));
    buildRole(addCard(page.body, dark, u"roleCard"_s));
    buildSharing(addCard(page.body, dark, u"syncCard"_s));
    page.body->addStretch(1);

    connect(m_deps.staffRole.get(), &Notifier::changed, this, [this] { renderRole(); });
    connect(m_deps.theme.get(), &Notifier::changed, this, [this] { renderLook(); });
    renderRole();
    renderLook();
    loadCompanyId();
}

// A card of its own at the end of the page; answers its content column.
QVBoxLayout *TeamManagementScreen::addCard(QVBoxLayout *body, bool dark, const QString &name)
{
    // Kit::card hands back the card's inner column through the out-parameter, which is what the
    // build methods fill.
    QVBoxLayout *content = nullptr;
    QFrame *card = Kit::card(dark, this, content);
    card->setObjectName(name);
    m_cards << card;
    body->addWidget(card);
    return content;
}

// 1. How to connect devices
void TeamManagementScreen::buildHowItWorks(QVBoxLayout *card)
{
    card->addWidget(Kit::heading(u"ⓘ  How to connect devices"_s, this));
    for (const Step &step : steps)
        card->addWidget(stepRow(step, this));
}

// 2. Workspace: the company id, with Copy, or why there is none.
void TeamManagementScreen::buildWorkspace(QVBoxLayout *card)
{
    card->addWidget(Kit::heading(u"Workspace"_s, this));
    card->addWidget(Kit::note(u"Company ID"_s, this));
    m_companyLoading = Kit::note(u"Reading…"_s, this);
    m_companyLoading->setObjectName(u"companyIdLoading"_s);
    card->addWidget(m_companyLoading);
    auto *idRow = new QHBoxLayout;
    // The id is shown as a flat button so that clicking the id itself copies it, the same as the
    // Copy button.
    m_companyValue = makeButton(QString(), u"companyIdValue"_s, this);
    // The app's unfilled button look; setFlat means nothing under the app's style sheet.
    m_companyValue->setProperty("textButton", true);
    m_companyValue->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_companyValue->setStyleSheet(u"text-align: left; padding: 4px 0;"_s);
    m_companyCopy = makeButton(u"Copy"_s, u"companyIdCopy"_s, this, u"Copy Company ID"_s);
    m_companyCopy->setAccessibleName(u"Copy Company ID"_s);
    // Both stay hidden until the read answers with an id.
    for (QPushButton *b : {m_companyValue, m_companyCopy}) {
        b->hide();
        connect(b, &QPushButton::clicked, this, &TeamManagementScreen::copyCompanyId);
    }
    idRow->addWidget(m_companyValue, 1);
    idRow->addWidget(m_companyCopy);
    card->addLayout(idRow);
    m_companyMissing = new QLabel(u"⚠  No workspace is linked to this device yet."_s, this);
    m_companyMissing->setObjectName(u"companyIdMissing"_s);
    m_companyMissing->setWordWrap(true);
    m_companyMissing->setStyleSheet(
        u"color: %1; background: transparent; border: none;"_s.arg(MessageColors::warningText.name()));
    m_companyMissing->hide();
    card->addWidget(m_companyMissing);
}

// 3. Role on this device
void TeamManagementScreen::buildRole(QVBoxLayout *card)
{
    card->addWidget(Kit::heading(u"Role on this device"_s, this));
    card->addWidget(Kit::note(u"Admin — full access, settings included.\n"
                              u"Cashier — recorded for this device; every screen stays available."_s,
                              this));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(8);
    // Exclusive, so checking one segment unchecks the other; renderRole still sets both explicitly
    // from the held role.
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    m_adminSegment = makeButton(u"Admin"_s, u"roleAdminSegment"_s, this);
    m_adminSegment->setIcon(AppIcons::icon(u"settings"_s, AppTheme::primaryOf(this)));
    m_cashierSegment = makeButton(u"Cashier"_s, u"roleCashierSegment"_s, this);
    m_cashierSegment->setIcon(AppIcons::icon(u"point_of_sale"_s, AppTheme::primaryOf(this)));
    for (QPushButton *b : {m_adminSegment, m_cashierSegment}) {
        b->setCheckable(true);
        b->setMinimumHeight(40);
        group->addButton(b);
        segments->addWidget(b, 1);
    }
    // Choosing a segment records the role; the screen follows the holder, not the button.
    connect(m_adminSegment, &QPushButton::clicked, this, [this] { m_deps.staffRole->setRole(StaffRole::admin); });
    connect(m_cashierSegment, &QPushButton::clicked, this, [this] { m_deps.staffRole->setRole(StaffRole::cashier); });
    card->addLayout(segments);
    m_currentRole = new QLabel(this);
    m_currentRole->setObjectName(u"currentRole"_s);
    card->addWidget(m_currentRole);
}

// 4. Data sharing
void TeamManagementScreen::buildSharing(QVBoxLayout *card)
{
    card->addWidget(Kit::heading(u"Data sharing"_s, this));
    card->addWidget(Kit::note(u"Bills, items, categories and customers are stored on each device. A backup holds "
                              u"this device's whole database; restoring one replaces the database of the device "
                              u"it is restored on."_s,
                              this));
    // The accessible name carries the plain title, which screen readers announce for the button.
    auto *toBackup = makeButton(plainLabel(u"Go to Backup & Sync"_s), u"goToBackupSync"_s, this);
    toBackup->setAccessibleName(u"Go to Backup & Sync"_s);
    toBackup->setMinimumHeight(44);
    connect(toBackup, &QPushButton::clicked, this, [this] {
        // Without a router above the page the button does nothing; with one it opens Settings on
        // the backup category.
        if (AppRouter *router = AppRouter::of(this))
            router->go(u"/settings?category=backup"_s);
    });
    card->addWidget(toBackup);
}

QCoro::Task<> TeamManagementScreen::loadCompanyId()
{
    // The function is copied into the coroutine's own frame before it is called, so the read does
    // not go through m_deps once started.
    const std::function<QCoro::Task<std::optional<QString>>()> companyId = m_deps.companyId;
    auto reading = companyId();
    // Three outcomes: an answer is shown as read (an empty optional meaning not linked), a failure
    // is shown as not linked, and an exception is also logged under the settings tag.
    auto answered = answerView(
        this, std::move(reading), [this](const std::optional<QString> &id) { showCompanyId(id); },
        // Shown as not linked: there is nothing to copy.
        [this] { showCompanyId(std::nullopt); },
        [](const std::exception &e) {
            AppLog::w(LogTag::settings, u"Team: could not read the company id"_s, AppLog::describe(e));
        });
    co_await std::move(answered);
}

// With no id, only the warning stays visible and m_companyId becomes empty, so copyCompanyId does
// nothing. An id that is present but empty still shows the value and Copy buttons, though copying
// it then does nothing.
void TeamManagementScreen::showCompanyId(const std::optional<QString> &id)
{
    m_companyId = id.value_or(QString());
    m_companyLoading->hide();
    m_companyMissing->setVisible(!id);
    m_companyValue->setVisible(id.has_value());
    m_companyCopy->setVisible(id.has_value());
    if (!id)
        return;
    // A long id is cut with an ellipsis; the tooltip and the copy keep the whole text.
    const QFontMetrics metrics(m_companyValue->font());
    // Elided to 420 pixels in the button's own font: an id wider than that ends in an ellipsis,
    // while m_companyId keeps every character.
    m_companyValue->setText(metrics.elidedText(m_companyId, Qt::ElideRight, 420));
    m_companyValue->setToolTip(m_companyId);
    // The accessible name carries the whole id, not the elided text.
    m_companyValue->setAccessibleName(u"Company ID "_s + m_companyId);
}

void TeamManagementScreen::copyCompanyId()
{
    // Guards against copying when no id was read, since an empty text would otherwise replace the
    // clipboard.
    if (m_companyId.isEmpty())
        return;
    QApplication::clipboard()->setText(m_companyId);
    showAppSnackBar(u"Company ID copied"_s, MessageColors::neutral, std::chrono::seconds(2));
}

// Any role other than admin takes the cashier branch, so the page always shows one of the two
// segments checked.
void TeamManagementScreen::renderRole()
{
    const StaffRole role = m_deps.staffRole->state();
    m_adminSegment->setChecked(role == StaffRole::admin);
    m_cashierSegment->setChecked(role == StaffRole::cashier);
    if (role == StaffRole::admin) {
        m_currentRole->setText(u"Current: Admin — all features enabled"_s);
        m_currentRole->setStyleSheet(u"background: transparent; border: none;"_s);
    } else {
        m_currentRole->setText(u"Current: Cashier — role recorded for this device"_s);
        // The cashier line is tinted with the backup step's colour so it stands apart from the
        // admin line, which keeps the default text colour.
        m_currentRole->setStyleSheet(
            u"color: %1; background: transparent; border: none;"_s.arg(ThemeColors::teamBackup.name()));
    }
}

void TeamManagementScreen::renderLook()
{
    const bool dark = m_deps.theme->state();
    for (QFrame *card : std::as_const(m_cards))
        Kit::styleCard(card, dark);
    // Both segments share one sheet built once per theme change; the icons keep the colour they
    // were given when built.
    const QString segment = SettingsSection::choiceStyle(dark);
    m_adminSegment->setStyleSheet(segment);
    m_cashierSegment->setStyleSheet(segment);
}
