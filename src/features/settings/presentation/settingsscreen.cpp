/*
 * Hosts the settings page. It builds each tab from the registry's sections on first view and shows
 * one tab at a time in a centred column inside a scroll area. The window's width decides whether
 * the tabs appear as a rail or as chips, and whether wide-only sections show. On the Preferences
 * tab only the first body is built at once; the others wait in m_pending until the page's first
 * paint or a 250 ms timer, whichever comes first. A theme change deletes every page and rebuilds
 * only the selected one. Profile changes refill the branding fields one event turn later.
 */
#include "features/settings/presentation/settingsscreen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <limits>

#include "core/look/apptheme.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/responsivelayout.h"
#include "core/widgets/settingssectioncard.h"
#include "features/settings/presentation/logsdialog.h"
#include "features/settings/presentation/settingstabbuttons.h"

using namespace Qt::Literals::StringLiterals;

const QStringList &SettingsScreen::tabTitles()
{
    return SettingsTabButtons::titles();
}

std::optional<int> SettingsScreen::categoryIndexFor(const RouteMatch &match)
{
    // Only the backup category maps to a tab, and any other location gives no tab, so the current
    // one stays.
    if (RouteArgs::settingsBackupCategory(match))
        return int(backupSync);
    return std::nullopt;
}

SettingsScreen::SettingsScreen(SettingsScreenDeps deps, SettingsRegistry sections,
                               std::optional<int> initialCategoryIndex, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_sections(std::move(sections)),
      m_initialCategoryIndex(initialCategoryIndex)
{
    setObjectName(u"settingsScreen"_s);
    // A missing or out-of-range index is ignored, and the screen opens on General.
    if (initialCategoryIndex && *initialCategoryIndex >= 0 && *initialCategoryIndex < tabCount)
        m_selected = *initialCategoryIndex;
    m_dark = m_deps.theme->state();
    // The branding fields exist before any tab is built, because the branding section's builder
    // reads them from the screen.
    m_branding = BrandingFields::create(this);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addWidget(buildHeader());

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    m_tabButtons = new SettingsTabButtons(this);
    connect(m_tabButtons, &SettingsTabButtons::chosen, this, [this](int index) {
        // Choosing the tab already shown does nothing, so the content does not jump back to the
        // top.
        if (index != m_selected)
            selectTab(index);
    });
    row->addWidget(m_tabButtons->rail(), 0, Qt::AlignTop);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"settingsContentScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With the bar always shown, the content width does not change as a tab grows past, or shrinks
    // under, the visible height.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget;
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(0, 0, 0, 0);
    scrolledColumn->addWidget(m_tabButtons->chips());
    // The sections form one column, centred, at most 1080 px wide.
    auto *centre = new QHBoxLayout;
    m_card = new QWidget(scrolled);
    m_card->setObjectName(u"settingsSectionsColumn"_s);
    m_card->setMaximumWidth(1080);
    m_cardColumn = new QVBoxLayout(m_card);
    m_cardColumn->setContentsMargins(16, 16, 16, 16);
    // Beside the card, which stretches up to its 1080 px limit, the two spacers take whatever
    // width is left, keeping the column centred.
    centre->addStretch(0);
    centre->addWidget(m_card, 1);
    centre->addStretch(0);
    scrolledColumn->addLayout(centre);
    m_bottomSpace = new QWidget(scrolled);
    // Shown only when the chips are used instead of the rail (see applyLayout).
    m_bottomSpace->setFixedHeight(72);
    scrolledColumn->addWidget(m_bottomSpace);
    scrolledColumn->addStretch(1);
    m_scroll->setWidget(scrolled);
    row->addWidget(m_scroll, 1);
    column->addLayout(row, 1);

    connect(m_deps.theme.get(), &Notifier::changed, this, [this] {
        const bool dark = m_deps.theme->state();
        // A notification with an unchanged theme is ignored, since acting on it would delete and
        // rebuild every tab.
        if (dark == m_dark)
            return;
        m_dark = dark;
        m_tabButtons->setLook(m_dark);
        rebuildTabs();
    });
    connect(m_deps.profile.get(), &Notifier::changed, this, [this] { scheduleBrandingSync(); });

    // The tab buttons take their look and the width-based layout is applied before showSelected
    // builds the first tab.
    m_tabButtons->setLook(m_dark);
    applyLayout();
    showSelected();
    // The first sync after the first frame.
    scheduleBrandingSync();
}

SettingsScreen::~SettingsScreen() = default;

QWidget *SettingsScreen::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(u"settingsHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(u"Settings"_s, header);
    title->setObjectName(u"pageTitle"_s);
    QFont titleFont = AppTheme::font(TextStyle::displayMedium);
    titleFont.setBold(true);
    title->setFont(titleFont);
    texts->addWidget(title);
    m_headerSubtitle = new QLabel(header);
    m_headerSubtitle->setObjectName(u"settingsHeaderSubtitle"_s);
    m_headerSubtitle->setFont(AppTheme::font(TextStyle::bodyMedium));
    texts->addWidget(m_headerSubtitle);
    row->addLayout(texts, 1);
    auto *logs = new QPushButton(u"View Logs"_s, header);
    logs->setObjectName(u"viewLogsButton"_s);
    // Drawn on the filled button, so in the colour of its text.
    logs->setIcon(AppIcons::icon(u"description"_s, AppTheme::colors(m_dark).onPrimary));
    connect(logs, &QPushButton::clicked, this, [this] { LogsDialog::showOver(m_deps.paths, m_deps.urls, this); });
    row->addWidget(logs, 0, Qt::AlignVCenter);
    return header;
}

QWidget *SettingsScreen::addSection(QVBoxLayout *column, const SettingsSectionEntry &section, bool withBody)
{
    QWidget *header = SettingsSection::header(section.title, section.subtitle, m_dark);
    // For example, a section named "branding" gets the header "brandingHeader", which the screen
    // later finds again by pointer.
    header->setObjectName(section.name + u"Header"_s);
    column->addWidget(header);
    if (section.wideOnly)
        m_wideOnly.push_back(header);
    if (withBody)
        addBody(column, header, section);
    column->addSpacing(20);
    return header;
}

void SettingsScreen::addBody(QVBoxLayout *column, QWidget *header, const SettingsSectionEntry &section)
{
    // A builder may return null, in which case the header stays without a body.
    QWidget *body = section.build({m_dark, this});
    if (!body)
        return;
    // A name the builder set is kept; otherwise "currency", for example, becomes
    // "currencySection".
    body->setObjectName(body->objectName().isEmpty() ? section.name + u"Section"_s : body->objectName());
    // Inserted directly under its own header rather than appended, so a body built later still
    // lands in place even though later headers and the closing spacing are already in the column.
    column->insertWidget(column->indexOf(header) + 1, body);
    if (section.wideOnly)
        m_wideOnly.push_back(body);
    // A body added late must take the current compact state at once, or a wide-only body would
    // show in a compact window.
    showWideOnly();
}

QWidget *SettingsScreen::buildTab(int index)
{
    auto *page = new QWidget(m_card);
    page->setObjectName(u"settingsTabPage_%1"_s.arg(index));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The Preferences tab is long: its first frame holds the first section and every header, and the
    // other bodies, below the first screen, are built after that frame. Built after it, they are
    // also measured once, at the page's real width, rather than at a provisional one and again.
    const std::size_t upFront = index == preferences ? 1 : std::numeric_limits<std::size_t>::max();
    std::vector<SettingsSectionEntry> sections = m_sections.sectionsOf(SettingsTab(index));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        QWidget *header = addSection(column, sections[i], i < upFront);
        // The entry is moved into the queue, together with a guarded pointer to its header.
        if (i >= upFront)
            m_pending[index].push_back({header, std::move(sections[i])});
    }
    column->addSpacing(12);
    if (!m_pending[index].empty())
        buildWaitingBodies(index, page);
    return page;
}

void SettingsScreen::buildWaitingBodies(int index, QWidget *page)
{
    // After the page's first paint, so that frame comes quickly; and at the latest after a short
    // wait, should no frame come (a window not on screen). Both are the page's: a page deleted
    // meanwhile (a redraw in the other look) builds nothing more.
    page->installEventFilter(this);
    // If the page paints first, the filter schedules the build and this timer later finds the
    // queue empty. If the page is deleted first, the timer is dropped along with it.
    QTimer::singleShot(std::chrono::milliseconds(250), page, [this, index] { buildBodiesNow(index); });
}

void SettingsScreen::buildBodiesNow(int index)
{
    QWidget *page = m_tabs[index];
    // The guarded pointer is null once rebuildTabs has deleted the page, and then nothing is
    // built.
    if (!page)
        return;
    // Removing the filter keeps later paints from scheduling the same work again.
    page->removeEventFilter(this);
    auto *column = static_cast<QVBoxLayout *>(page->layout());
    auto &pending = m_pending[index];
    // All in one turn, so the page is laid out once more, not once per body.
    while (!pending.empty()) {
        const auto [header, section] = std::move(pending.front());
        pending.pop_front();
        // A header deleted in the meantime leaves no place for its body, so that entry is dropped.
        if (header)
            addBody(column, header, section);
    }
}

bool SettingsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // The painted object is matched against the tab pages to learn which queue to build.
        for (int i = 0; i < tabCount; ++i) {
            if (m_tabs[i] == watched) {
                watched->removeEventFilter(this);
                // Queued: the paint under way ends first.
                QTimer::singleShot(0, m_tabs[i], [this, i] { buildBodiesNow(i); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool SettingsScreen::isTabComplete() const
{
    // True only when the selected tab has a page and none of its bodies is still waiting.
    return m_tabs[m_selected] && m_pending[m_selected].empty();
}

void SettingsScreen::rebuildTabs()
{
    // The branding fields are parked before the pages that show them are deleted.
    m_branding.park(this);
    for (auto &tab : m_tabs) {
        if (tab)
            delete tab.data();
    }
    // The waiting entries point into deleted pages, and their timers died with those pages, so
    // they are dropped.
    for (auto &pending : m_pending)
        pending.clear();
    // Only the selected tab is rebuilt now. The others are built again the next time they are
    // chosen.
    showSelected();
}

void SettingsScreen::selectTab(int index)
{
    // Indexes outside 0 to tabCount-1 are ignored.
    if (index < 0 || index >= tabCount)
        return;
    m_selected = index;
    showSelected();
    scrollToTop();
}

void SettingsScreen::showSelected()
{
    // A tab's page is built once and added to the column. After that it is only hidden or shown.
    if (!m_tabs[m_selected]) {
        m_tabs[m_selected] = buildTab(m_selected);
        m_cardColumn->addWidget(m_tabs[m_selected]);
    }
    for (int i = 0; i < tabCount; ++i) {
        if (m_tabs[i])
            m_tabs[i]->setVisible(i == m_selected);
    }
    showWideOnly();
    // For example, the Preferences tab gives the subtitle "Preferences settings", using the tab
    // titles from SettingsTabButtons.
    m_headerSubtitle->setText(tabTitles().at(m_selected) + u" settings"_s);
    m_tabButtons->check(m_selected);
}

void SettingsScreen::applyLayout()
{
    // Uses the window's width, not the screen's own. A 1000 px window gets the rail, and a 999 px
    // one gets chips.
    const int width = window()->width();
    m_wide = width >= wideBreakpoint;
    m_compact = ResponsiveLayout::isCompactWidth(width);
    m_tabButtons->rail()->setVisible(m_wide);
    m_tabButtons->chips()->setVisible(!m_wide);
    m_bottomSpace->setVisible(!m_wide);
    layout()->setContentsMargins(ResponsiveLayout::screenPaddingForWidth(width));
    showWideOnly();
}

void SettingsScreen::showWideOnly()
{
    // Pointers to widgets deleted by a rebuild are dropped before the rest are dereferenced.
    std::erase_if(m_wideOnly, [](const QPointer<QWidget> &w) { return !w; });
    for (const QPointer<QWidget> &w : m_wideOnly)
        w->setVisible(!m_compact);
}

void SettingsScreen::scrollToTop()
{
    // The scroll position is reset only while the scroll area is visible.
    if (m_scroll->isVisible())
        m_scroll->verticalScrollBar()->setValue(0);
}

bool SettingsScreen::updateRoute(const RouteMatch &match)
{
    const std::optional<int> requested = categoryIndexFor(match);
    const std::optional<int> previous = m_initialCategoryIndex;
    m_initialCategoryIndex = requested;
    // Routes to backup while backup was already the last request: no switch, so a tab the user
    // chose stays. A location without a category resets the memory, so a later backup request
    // switches again.
    if (requested && requested != previous && *requested >= 0 && *requested < tabCount)
        selectTab(*requested);
    // Always true, so every "/settings" location is handled by this page.
    return true;
}

void SettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rail-or-chips choice and the padding follow every resize.
    applyLayout();
}

void SettingsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Recomputed on show, since the window may have changed size while the screen was hidden.
    applyLayout();
}

void SettingsScreen::scheduleBrandingSync()
{
    // The screen is the timer's context: the step never runs once it is gone.
    QTimer::singleShot(0, this, [this] { m_branding.syncFrom(m_deps.profile->state()); });
}
