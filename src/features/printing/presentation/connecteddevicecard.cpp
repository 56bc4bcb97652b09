/*
 * Builds the green "Connected Device" card and the red close button that callers put in its
 * trailing slot. The constructor lays out an icon, a column of texts and then the trailing
 * widgets, and it takes ownership of each trailing widget; makeDisconnectButton only styles a
 * button and leaves its click to the caller.
 */
#include "features/printing/presentation/connecteddevicecard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appicons.h"

using namespace Qt::Literals::StringLiterals;

ConnectedDeviceCard::ConnectedDeviceCard(const QString &iconName, const QString &name, const QString &subtitle,
                                         const QList<QWidget *> &trailing, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"connectedDeviceCard"_s);
    setAccessibleName(u"Connected Device "_s + name);
    // The object-name selector keeps the tint and rounded border on the frame itself, since a rule
    // without a selector would cascade into every child label. The background is the success
    // colour at 10 % opacity and the border is the same colour at 45 %.
    setStyleSheet(u"#connectedDeviceCard { background: %1; border: 1px solid %2; border-radius: 10px; }"_s.arg(
        ThemeColors::sheetRgba(MessageColors::success, 0.10), ThemeColors::sheetRgba(MessageColors::success, 0.45)));
    auto *row = new QHBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(iconName, MessageColors::success, 28));
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(u"Connected Device"_s, this);
    heading->setObjectName(u"connectedHeading"_s);
    texts->addWidget(heading);
    auto *title = new QLabel(name, this);
    title->setObjectName(u"connectedName"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    // An empty subtitle adds no label, so the column has two lines rather than a blank third one.
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle, this);
        sub->setObjectName(u"connectedSubtitle"_s);
        texts->addWidget(sub);
    }
    // A stretch of 1 gives the texts the spare width, which pushes the trailing controls to the
    // right edge.
    row->addLayout(texts, 1);
    // Reparenting makes the card own each trailing widget, so it is deleted along with the card.
    for (QWidget *w : trailing) {
        w->setParent(this);
        row->addWidget(w);
    }
}

QPushButton *makeDisconnectButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(u"disconnectButton"_s);
    b->setIcon(AppIcons::icon(u"close"_s, MessageColors::danger));
    b->setToolTip(u"Disconnect"_s);
    b->setAccessibleName(u"Disconnect"_s);
    b->setProperty("textButton", true);
    return b;
}
