#include "features/backup/presentation/backupsynckit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"

using namespace Qt::Literals::StringLiterals;

namespace BackupSyncKit {

QLabel *sectionTitle(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f = AppTheme::scaledFont(f, 1.15);
    label->setFont(f);
    return label;
}

QFrame *card(QVBoxLayout *&inner)
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    inner = new QVBoxLayout(frame);
    inner->setContentsMargins(16, 14, 16, 14);
    inner->setSpacing(10);
    return frame;
}

QPushButton *actionButton(const QString &text, const QString &objectName, bool warning)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setAutoDefault(true);
    // Outlined like the other settings tabs' actions. A restore overwrites the shop's data, so it is
    // drawn in the warning colour; that colour on the filled look's navy could barely be read.
    button->setProperty("outlined", true);
    if (warning)
        button->setStyleSheet(
            u"QPushButton { color: %1; border-color: %1; }"_s.arg(MessageColors::overwriteWarning.name()));
    return button;
}

QLabel *wrapped(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

} // namespace BackupSyncKit
