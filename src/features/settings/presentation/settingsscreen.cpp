#include "features/settings/presentation/settingsscreen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/platform/pathprovider.h"
#include "core/platform/urllauncher.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/plainlabel.h"
#include "core/widgets/providerwatch.h"
#include "core/widgets/responsivelayout.h"
#include "features/backup/presentation/backupsynccontent.h"
#include "features/settings/presentation/appupdateinfocard.h"
#include "features/settings/presentation/devicesections.h"
#include "features/settings/presentation/generalsections.h"
#include "features/settings/presentation/preferencessections.h"
#include "features/settings/presentation/settingssection.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kMessage(0xFF323232);

struct TabInfo
{
    QString title;
    QString icon;
};

const std::array<TabInfo, SettingsScreen::tabCount> &tabInfo()
{
    static const std::array<TabInfo, SettingsScreen::tabCount> tabs{{
        {u"General"_s, u"storefront"_s},
        {u"Preferences"_s, u"tune"_s},
        {u"Hardware"_s, u"print"_s},
        {u"Backup & Sync"_s, u"cloud_upload"_s},
        {u"About"_s, u"info"_s},
    }};
    return tabs;
}

// The rail's tabs are navigation, not actions: they override the app's filled button look with a
// plain one, and the selected tab is tinted and written in the accent colour, so it reads in both
// looks. The chips take the settings' choice look.
QString tabButtonStyle(bool dark, bool chip)
{
    if (chip)
        return SettingsSection::choiceStyle(dark);
    const AppColors colours = AppTheme::colors(dark);
    return u"QPushButton { background: transparent; color: %1; border: none; border-radius: 10px; padding: 0 12px;"
           " min-height: 44px; text-align: left; font-size: 18px; font-weight: 500; }"
           " QPushButton:hover { background: %2; }"
           " QPushButton:checked { background: %3; color: %4; font-weight: 700; }"
           " QPushButton:focus { border: 2px solid %4; }"_s.arg(
               colours.onSurface.name(), AppTheme::primaryTint(dark, 0.12, 0.05).name(QColor::HexArgb),
               AppTheme::primaryTint(dark).name(QColor::HexArgb), colours.primary.name());
}

QString logsFolderOf(const QString &documents)
{
    return QDir(documents).filePath(u"logs"_s);
}

} // namespace

const QStringList &SettingsScreen::tabTitles()
{
    static const QStringList titles = [] {
        QStringList list;
        for (const auto &tab : tabInfo())
            list << tab.title;
        return list;
    }();
    return titles;
}

std::optional<int> SettingsScreen::categoryIndexFor(const RouteMatch &match)
{
    if (RouteArgs::settingsBackupCategory(match))
        return int(backupSync);
    return std::nullopt;
}

LogsReport SettingsScreen::logsReport(const QString &folder)
{
    LogsReport report;
    report.folder = folder;
    const QFileInfo info(folder);
    report.folderExists = info.isDir();
    QFileInfoList files;
    if (report.folderExists) {
        files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        // Newest first; equal times keep the name order so the list is stable.
        std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
            const QDateTime ta = a.lastModified(), tb = b.lastModified();
            return ta != tb ? ta > tb : a.fileName() < b.fileName();
        });
    }
    QString text = u"App diagnostics\n"_s;
    text += u"Logs folder: "_s + folder + u'\n';
    text += u"Log files found: "_s + QString::number(files.size()) + u'\n';
    for (qsizetype i = 0; i < std::min<qsizetype>(6, files.size()); ++i)
        text += u"- "_s + files.at(i).fileName() + u'\n';
    report.text = text;
    return report;
}

SettingsScreen::SettingsScreen(ProviderContainer &container, std::optional<int> initialCategoryIndex, QWidget *parent)
    : QWidget(parent), m_container(container), m_initialCategoryIndex(initialCategoryIndex)
{
    setObjectName(u"settingsScreen"_s);
    if (initialCategoryIndex && *initialCategoryIndex >= 0 && *initialCategoryIndex < tabCount)
        m_selected = *initialCategoryIndex;
    m_dark = m_container.read(themeModeProvider)->state();
    createBrandingFields();

    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addWidget(buildHeader());

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    m_rail = buildRail();
    row->addWidget(m_rail, 0, Qt::AlignTop);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"settingsContentScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget;
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(0, 0, 0, 0);
    m_chips = buildChips();
    scrolledColumn->addWidget(m_chips);
    // The sections form one column, centred, at most 1080 px wide.
    auto *centre = new QHBoxLayout;
    m_card = new QWidget(scrolled);
    m_card->setObjectName(u"settingsSectionsColumn"_s);
    m_card->setMaximumWidth(1080);
    m_cardColumn = new QVBoxLayout(m_card);
    m_cardColumn->setContentsMargins(16, 16, 16, 16);
    centre->addStretch(0);
    centre->addWidget(m_card, 1);
    centre->addStretch(0);
    scrolledColumn->addLayout(centre);
    m_bottomSpace = new QWidget(scrolled);
    m_bottomSpace->setFixedHeight(72);
    scrolledColumn->addWidget(m_bottomSpace);
    scrolledColumn->addStretch(1);
    m_scroll->setWidget(scrolled);
    row->addWidget(m_scroll, 1);
    column->addLayout(row, 1);

    watchNotifier(m_container, themeModeProvider, this, [this] {
        const bool dark = m_container.read(themeModeProvider)->state();
        if (dark == m_dark)
            return;
        m_dark = dark;
        styleTabButtons();
        rebuildTabs();
    });
    watchNotifier(m_container, shopProfileProvider, this, [this] { scheduleBrandingSync(); });

    styleTabButtons();
    applyLayout();
    showSelected();
    // The first sync after the first frame.
    scheduleBrandingSync();
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::createBrandingFields()
{
    auto line = [this](const QString &name, const QString &label) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setAccessibleName(label);
        edit->hide();
        return edit;
    };
    m_branding.businessName = line(u"businessNameField"_s, u"Business Name"_s);
    m_branding.taxId = line(u"taxIdField"_s, u"Tax Registration ID (VAT/GST)"_s);
    m_branding.storeAddress = new QPlainTextEdit(this);
    m_branding.storeAddress->setObjectName(u"storeAddressField"_s);
    m_branding.storeAddress->setAccessibleName(u"Store Address"_s);
    // Tab leaves the field, as in every other field of the screen.
    m_branding.storeAddress->setTabChangesFocus(true);
    m_branding.storeAddress->hide();
    m_branding.footerLine1 = line(u"footerLine1Field"_s, u"Footer line 1"_s);
    m_branding.footerLine2 = line(u"footerLine2Field"_s, u"Footer line 2"_s);
}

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
    connect(logs, &QPushButton::clicked, this, [this] { showLogsDialog(); });
    row->addWidget(logs, 0, Qt::AlignVCenter);
    return header;
}

QButtonGroup *SettingsScreen::addTabButtons(QBoxLayout *layout, QWidget *parent, const QString &namePrefix)
{
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < tabCount; ++i) {
        auto *button = new QPushButton(plainLabel(tabInfo()[i].title), parent);
        button->setAccessibleName(tabInfo()[i].title);
        button->setObjectName(namePrefix + QString::number(i));
        button->setCheckable(true);
        // A click keeps the focus where it was; Tab still reaches every tab.
        button->setFocusPolicy(Qt::TabFocus);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // Every way of checking a tab shows its page: a click, the keyboard, or a screen reader's
    // toggle, which checks the button without clicking it.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && id != m_selected)
            selectTab(id);
    });
    return group;
}

QWidget *SettingsScreen::buildRail()
{
    auto *rail = new QFrame(this);
    rail->setObjectName(u"settingsRail"_s);
    rail->setFixedWidth(260);
    rail->setProperty("card", true);
    auto *column = new QVBoxLayout(rail);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    m_railGroup = addTabButtons(column, rail, u"settingsTab_"_s);
    return rail;
}

QWidget *SettingsScreen::buildChips()
{
    auto *strip = new QScrollArea(this);
    strip->setObjectName(u"settingsChips"_s);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(64);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 8, 0, 8);
    m_chipGroup = addTabButtons(row, inner, u"settingsChip_"_s);
    strip->setWidget(inner);
    return strip;
}

void SettingsScreen::styleTabButtons()
{
    const QColor iconColour = AppTheme::colors(m_dark).primary;
    for (QButtonGroup *group : {m_railGroup, m_chipGroup}) {
        const bool chips = group == m_chipGroup;
        // One sheet for the row, parsed once rather than once per button.
        group->buttons().constFirst()->parentWidget()->setStyleSheet(tabButtonStyle(m_dark, chips));
        for (int i = 0; i < tabCount; ++i)
            group->button(i)->setIcon(AppIcons::icon(tabInfo()[i].icon, iconColour));
    }
}

QWidget *SettingsScreen::addSection(QVBoxLayout *column, const Section &section, bool withBody)
{
    QWidget *header = SettingsSection::header(section.title, section.subtitle, m_dark);
    header->setObjectName(section.name + u"Header"_s);
    column->addWidget(header);
    if (withBody)
        addBody(column, header, section);
    column->addSpacing(20);
    return header;
}

void SettingsScreen::addBody(QVBoxLayout *column, QWidget *header, const Section &section)
{
    QWidget *body = section.build();
    if (!body)
        return;
    body->setObjectName(body->objectName().isEmpty() ? section.name + u"Section"_s : body->objectName());
    column->insertWidget(column->indexOf(header) + 1, body);
}

std::vector<SettingsScreen::Section> SettingsScreen::sectionsOf(int index)
{
    const bool dark = m_dark;
    switch (index) {
    case general:
        return {
            {u"Business Branding"_s,
             u"Logo, store details, and receipt footer text printed at the bottom of every bill."_s, u"branding"_s,
             [this, &c = m_container, dark] { return GeneralSections::branding(c, m_branding, dark); }},
            {u"Shop profile & payments"_s,
             u"Contact details, country and UPI ID, tax and stock switches, and the payment methods."_s,
             u"shopProfileAndPayments"_s,
             [&c = m_container, dark] { return GeneralSections::shopProfileAndPayments(c, dark); }},
            {u"Currency Settings"_s, u"Select the currency symbol and where it appears on bills and receipts."_s,
             u"currency"_s, [&c = m_container, dark] { return GeneralSections::currency(c, dark); }},
            {u"Table management"_s, u"Configure dining tables for restaurant billing."_s, u"tables"_s,
             [&c = m_container, dark] { return GeneralSections::tableManagement(c, dark); }},
            {u"Customers & loyalty"_s, u"Customer database, visit tracking, and lifetime spend."_s, u"customers"_s,
             [&c = m_container, dark] { return GeneralSections::customerModule(c, dark); }},
        };
    case preferences:
        return {
            {u"Receipt output"_s,
             u"How bills are rendered on the printer: strict PDF image vs raw text, and paper size."_s,
             u"receiptOutput"_s, [&c = m_container, dark] { return PreferencesSections::billPrintOutput(c, dark); }},
            {u"Receipt layout"_s,
             u"Category grouping, customer fields on bills, column names, and optional qty/price/tax."_s,
             u"receiptLayout"_s,
             [&c = m_container, dark] { return PreferencesSections::receiptPrintPreferences(c, dark); }},
            {u"Billing Preferences"_s, u"Configure billing workflow and payment defaults."_s, u"billing"_s,
             [&c = m_container, dark] { return PreferencesSections::billing(c, dark); }},
            {u"Bill numbering"_s, u"Display bill numbers reset daily or run continuously."_s, u"billNumber"_s,
             [&c = m_container, dark] { return PreferencesSections::billNumber(c, dark); }},
            {u"App language"_s, u"Choose the language for settings and common labels."_s, u"appLanguage"_s,
             [&c = m_container, dark] { return PreferencesSections::appLanguage(c, dark); }},
            {u"Kitchen order (KOT)"_s, u"Print kitchen tickets for the chef."_s, u"kot"_s,
             [&c = m_container, dark] { return PreferencesSections::kot(c, dark); }},
            {u"Register role"_s, u"Who uses this device: the admin who runs the shop, or a cashier at the counter."_s,
             u"registerRole"_s, [&c = m_container, dark] { return PreferencesSections::staffRole(c, dark); }},
        };
    case hardware:
        return {
            {u"Printer connection"_s, u"Connect a Bluetooth or USB thermal printer and run a test print."_s,
             u"printer"_s, [&c = m_container, dark] { return DeviceSections::printer(c, dark); }},
        };
    case backupSync:
        return {
            {u"Backup & Sync"_s, u"Local backup, cloud backup (Zembira or Google Drive), and catalog sync."_s,
             u"backupSync"_s, [&c = m_container] { return static_cast<QWidget *>(new BackupSyncContent(c)); }},
            {u"Team management"_s, u"Devices and staff access for your workspace."_s, u"teamManagement"_s,
             [&c = m_container, dark] { return DeviceSections::teamManagement(c, dark); }},
        };
    case about:
        return {
            {u"App tour"_s, u"Replay the first-run guide for each sidebar module."_s, u"appTour"_s,
             [&c = m_container, dark] { return DeviceSections::onboardingTour(c, dark); }},
            {u"App Info & Updates"_s, u"Check for new versions and manage your installation."_s, u"appInfo"_s,
             [&c = m_container, dark] { return static_cast<QWidget *>(new AppUpdateInfoCard(c, dark)); }},
        };
    default:
        return {};
    }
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
    std::vector<Section> sections = sectionsOf(index);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        QWidget *header = addSection(column, sections[i], i < upFront);
        if (i >= upFront)
            m_pending[index].push_back({header, std::move(sections[i])});
    }
    column->addSpacing(12);
    if (index == about) {
        m_tourHeader = column->itemAt(0)->widget();
        m_tourSection = column->itemAt(1)->widget();
    }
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
    QTimer::singleShot(std::chrono::milliseconds(250), page, [this, index] { buildBodiesNow(index); });
}

void SettingsScreen::buildBodiesNow(int index)
{
    QWidget *page = m_tabs[index];
    if (!page)
        return;
    page->removeEventFilter(this);
    auto *column = static_cast<QVBoxLayout *>(page->layout());
    auto &pending = m_pending[index];
    // All in one turn, so the page is laid out once more, not once per body.
    while (!pending.empty()) {
        const auto [header, section] = std::move(pending.front());
        pending.pop_front();
        if (header)
            addBody(column, header, section);
    }
}

bool SettingsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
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
    return m_tabs[m_selected] && m_pending[m_selected].empty();
}

void SettingsScreen::rebuildTabs()
{
    // The branding fields outlive the section that shows them.
    for (QWidget *field :
         std::initializer_list<QWidget *>{m_branding.businessName, m_branding.taxId, m_branding.storeAddress,
                                          m_branding.footerLine1, m_branding.footerLine2}) {
        field->hide();
        field->setParent(this);
    }
    for (auto &tab : m_tabs) {
        if (tab)
            delete tab.data();
    }
    for (auto &pending : m_pending)
        pending.clear();
    showSelected();
}

void SettingsScreen::selectTab(int index)
{
    if (index < 0 || index >= tabCount)
        return;
    m_selected = index;
    showSelected();
    scrollToTop();
}

void SettingsScreen::showSelected()
{
    if (!m_tabs[m_selected]) {
        m_tabs[m_selected] = buildTab(m_selected);
        m_cardColumn->addWidget(m_tabs[m_selected]);
    }
    for (int i = 0; i < tabCount; ++i) {
        if (m_tabs[i])
            m_tabs[i]->setVisible(i == m_selected);
    }
    if (m_tourHeader && m_tourSection) {
        m_tourHeader->setVisible(!m_compact);
        m_tourSection->setVisible(!m_compact);
    }
    m_headerSubtitle->setText(tabInfo()[m_selected].title + u" settings"_s);
    if (auto *b = m_railGroup->button(m_selected))
        b->setChecked(true);
    if (auto *b = m_chipGroup->button(m_selected))
        b->setChecked(true);
}

void SettingsScreen::applyLayout()
{
    const int width = window()->width();
    m_wide = width >= wideBreakpoint;
    m_compact = ResponsiveLayout::isCompactWidth(width);
    m_rail->setVisible(m_wide);
    m_chips->setVisible(!m_wide);
    m_bottomSpace->setVisible(!m_wide);
    layout()->setContentsMargins(ResponsiveLayout::screenPaddingForWidth(width));
    if (m_tourHeader && m_tourSection) {
        m_tourHeader->setVisible(!m_compact);
        m_tourSection->setVisible(!m_compact);
    }
}

void SettingsScreen::scrollToTop()
{
    if (m_scroll->isVisible())
        m_scroll->verticalScrollBar()->setValue(0);
}

bool SettingsScreen::updateRoute(const RouteMatch &match)
{
    const std::optional<int> requested = categoryIndexFor(match);
    const std::optional<int> previous = m_initialCategoryIndex;
    m_initialCategoryIndex = requested;
    if (requested && requested != previous && *requested >= 0 && *requested < tabCount)
        selectTab(*requested);
    return true;
}

void SettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void SettingsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyLayout();
}

void SettingsScreen::scheduleBrandingSync()
{
    QPointer<SettingsScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->syncBrandingFromProfile(self->m_container.read(shopProfileProvider)->state());
    });
}

void SettingsScreen::syncBrandingFromProfile(const ShopProfile &profile)
{
    auto setLine = [](QLineEdit *edit, const QString &value) {
        // An equal field keeps its caret and selection.
        if (edit->text() != value)
            edit->setText(value);
    };
    setLine(m_branding.businessName, profile.shopName);
    setLine(m_branding.taxId, profile.taxId);
    if (m_branding.storeAddress->toPlainText() != profile.address)
        m_branding.storeAddress->setPlainText(profile.address);
    setLine(m_branding.footerLine1, profile.receiptFooterLine1);
    setLine(m_branding.footerLine2, profile.receiptFooterLine2);
    m_brandingSynced = true;
}

QCoro::Task<> SettingsScreen::showLogsDialog()
{
    QPointer<SettingsScreen> self(this);
    auto paths = m_container.read(pathProviderProvider);
    auto urls = m_container.read(urlLauncherProvider);
    const QString documents = co_await paths->applicationDocumentsDirectory();
    if (!self || !isVisible())
        co_return;
    const LogsReport report = logsReport(logsFolderOf(documents));

    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"logsDialog"_s);
    dialog->setWindowTitle(u"Logs & Diagnostics"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Logs & Diagnostics"_s, dialog);
    QFont titleFont = AppTheme::font(TextStyle::titleLarge);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    auto *text = new QPlainTextEdit(report.text, dialog);
    text->setObjectName(u"logsText"_s);
    text->setAccessibleName(u"Diagnostics"_s);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setTabChangesFocus(true);
    text->setFixedWidth(540);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *copy = new QPushButton(u"Copy"_s, dialog);
    copy->setObjectName(u"logsCopyButton"_s);
    auto *open = new QPushButton(u"Open Folder"_s, dialog);
    open->setObjectName(u"logsOpenFolderButton"_s);
    open->setEnabled(report.folderExists);
    auto *close = new QPushButton(u"Close"_s, dialog);
    close->setObjectName(u"logsCloseButton"_s);
    close->setDefault(true);
    buttons->addWidget(copy);
    buttons->addWidget(open);
    buttons->addWidget(close);
    column->addLayout(buttons);

    connect(copy, &QPushButton::clicked, dialog, [dialog, text = report.text] {
        QApplication::clipboard()->setText(text);
        dialog->close();
        showAppSnackBar(u"Diagnostics copied"_s, kMessage, std::chrono::seconds(4));
    });
    connect(open, &QPushButton::clicked, dialog, [dialog, urls, folder = report.folder] {
        [](QPointer<QDialog> dialog, std::shared_ptr<UrlLauncher> urls, QString folder) -> QCoro::Task<> {
            bool opened = false;
            try {
                opened = co_await urls->launch(QUrl::fromLocalFile(folder));
            } catch (const std::exception &) {
                opened = false;
            }
            if (!dialog)
                co_return;
            dialog->close();
            if (!opened)
                showAppSnackBar(u"Could not open logs folder"_s, kMessage, std::chrono::seconds(4));
        }(dialog, urls, folder);
    });
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    dialog->open();
}
