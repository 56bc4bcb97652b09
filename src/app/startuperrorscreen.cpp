/*
 * Builds the screen shown when start-up fails: a centred card with an error icon, a title, the
 * error text followed by fixed remedies, and a close button, all inside a borderless scroll area
 * so a long message stays reachable in a small window. The close button goes through
 * endApplication. If setExitHandler installed a handler, endApplication calls it instead of
 * exiting. Otherwise it flushes standard output and makes the running event loop return with code
 * 1. paintEvent fills the whole widget with the error background, which shows through the
 * transparent scroll area and content widget.
 */
#include "app/startuperrorscreen.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>

#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/copyableappscope.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Empty by default. Once set, it replaces the real exit entirely, so a test can see the code
// without the event loop ending.
StartupErrorScreen::ExitHandler g_exit;

// Every way out of this screen ends here, with the code chosen by the caller (1 for the close
// button).
void endApplication(int code)
{
    if (g_exit) {
        g_exit(code);
        return;
    }
    // QCoreApplication::exit only makes the running event loop return, so standard output is
    // flushed first to write any buffered lines before the process goes on to end.
    std::fflush(stdout);
    QCoreApplication::exit(code);
}
} // namespace

void StartupErrorScreen::setExitHandler(ExitHandler handler)
{
    g_exit = std::move(handler);
}

QString StartupErrorScreen::messageFor(const QString &error)
{
    // The error text goes verbatim between a fixed heading and the remedies. Because the label is
    // plain text, any markup-like characters in the error appear exactly as typed.
    return u"The application failed to start due to a system configuration error:\n\n"_s + error +
           u"\n\n💡 Common Solutions:\n"
           "1. Folder: Make sure Zembira's data folder, which holds the database file pos_zembira.sqlite, is "
           "there and still on its disk.\n"
           "2. Permissions: Make sure your user can read and write that folder and every file in it.\n"
           "3. Disk space: Make sure the disk holding it has free space left.\n"
           "4. Backup: If the database is damaged or lost, put the one from your latest backup "
           "(data/pos_zembira.sqlite inside the backup .zip) in its place."_s;
}

StartupErrorScreen::StartupErrorScreen(const QString &error, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"startupErrorScreen"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Created without a parent; scroll->setWidget below makes the scroll area its owner.
    auto *content = new QWidget;
    content->setStyleSheet(u"background: transparent;"_s);
    auto *centre = new QVBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->setAlignment(Qt::AlignCenter);

    auto *card = new QFrame(content);
    card->setObjectName(u"startupErrorCard"_s);
    // The card grows with the window only up to 540 px, so the message wraps into a readable
    // column on wide screens.
    card->setMaximumWidth(540);
    card->setStyleSheet(
        u"QFrame#startupErrorCard { background: %1; border: 1px solid %2;"
        " border-radius: 16px; }"_s.arg(ThemeColors::startErrorCard.name(), ThemeColors::startErrorCardBorder.name()));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(ThemeColors::startErrorShadow);
    card->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(16);

    auto *icon = new QLabel(card);
    icon->setFixedSize(80, 80);
    icon->setAlignment(Qt::AlignCenter);
    // Radius 40 on an 80 px square makes a circle, filled with the error red at 12 % opacity
    // through sheetRgba.
    icon->setStyleSheet(u"background: %1; border-radius: 40px; border: none;"_s.arg(
        ThemeColors::sheetRgba(ThemeColors::startErrorRed, 0.12)));
    icon->setPixmap(AppIcons::pixmap(u"error_outline"_s, ThemeColors::startErrorRed, 48, false, ThemeColors::onFill,
                                     devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto *title = new QLabel(u"Startup Initialization Failed"_s, card);
    title->setObjectName(u"startupErrorTitle"_s);
    QFont titleFont(u"Outfit"_s);
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(u"color: %1; background: transparent; border: none;"_s.arg(ThemeColors::onFill.name()));
    column->addWidget(title);

    auto *message = new QLabel(messageFor(error), card);
    message->setObjectName(u"startupErrorMessage"_s);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    // Selectable by mouse and keyboard so the user can copy the error text when asking for help.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont messageFont(u"Inter"_s);
    messageFont.setPixelSize(14);
    message->setFont(messageFont);
    message->setStyleSheet(
        u"color: %1; background: transparent; border: none;"_s.arg(ThemeColors::startErrorText.name()));
    column->addWidget(message);

    auto *close = new QPushButton(u"Close App"_s, card);
    close->setObjectName(u"closeAppButton"_s);
    close->setIcon(AppIcons::icon(u"close"_s, ThemeColors::onFill));
    close->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                         " padding: 10px 22px; font-size: 15px; font-weight: 600; }"_s.arg(
                             ThemeColors::startErrorRed.name(), ThemeColors::onFill.name()));
    // The lambda captures nothing, so it depends only on endApplication and the global handler.
    connect(close, &QPushButton::clicked, this, [] { endApplication(1); });
    column->addWidget(close, 0, Qt::AlignHCenter);
    centre->addWidget(card, 0, Qt::AlignHCenter);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"startupErrorScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable content lets the centre layout take the viewport's full size, so AlignCenter
    // centres the card in a large window, while a smaller window gets scroll bars instead of
    // clipping the card.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    // An unfilled viewport and transparent style sheets let the background painted by paintEvent
    // show everywhere behind the card.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    outer->addWidget(new CopyableAppScope(scroll, this));
}

void StartupErrorScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::startErrorBackground);
}
