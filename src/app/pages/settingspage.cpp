#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include "app/routepages.h"
#include "core/state/thememode.h"
#include "features/backup/presentation/backupsynccontent.h"
#include "features/settings/presentation/appupdateinfocard.h"

// Until the settings screen's tabs exist, the page carries the two sections that are built: the
// backup and sync content and the version card.
QWidget *RoutePages::settings(ProviderContainer &container, bool openBackupCategory)
{
    QWidget *page = makePlaceholderPage(QStringLiteral("Settings"), false);
    page->setProperty("openBackupCategory", openBackupCategory);
    auto *column = static_cast<QVBoxLayout *>(page->layout());

    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *sections = new QVBoxLayout(content);
    auto *backupTitle = new QLabel(QStringLiteral("Backup & Sync"));
    backupTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    sections->addWidget(backupTitle);
    sections->addWidget(new BackupSyncContent(container));
    auto *aboutTitle = new QLabel(QStringLiteral("App Info & Updates"));
    aboutTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    sections->addWidget(aboutTitle);
    sections->addWidget(new AppUpdateInfoCard(container, container.read(themeModeProvider)->state()));
    sections->addStretch(1);
    scroll->setWidget(content);
    column->insertWidget(1, scroll, 1);
    return page;
}
