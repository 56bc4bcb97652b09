/*
 * Tests the support contacts helpers and the support screen that uses them. SupportContacts turns
 * a phone number into a chat link and an e-mail address into a mailto link. The screen tests build
 * a SupportScreen inside a PageWindow, handing it the theme mode and URL launcher read from the
 * window's container. They then check which cards are shown, what the copy button puts on the
 * clipboard, and which launcher calls the open buttons record. Each of these runs once with the
 * fake launch result set to succeed and once set to fail.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "core/platform/channels.h"
#include "core/platform/urllauncher.h"
#include "core/state/thememode.h"
#include "features/support/domain/supportcontacts.h"
#include "features/support/presentation/supportscreen.h"
#include "pagewindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Already begins with '+' and has no spaces, so the screen's value label must show it exactly as
// given.
const QString chatNumber = u"+919876543210"_s;

// The number goes last, so each test decides whether the screen has a chat number at all.
SupportScreen *supportPage(PageWindow &w, const QString &number)
{
    return new SupportScreen(w.container->read(themeModeProvider), w.container->read(urlLauncherProvider), nullptr,
                             nullptr, number);
}
} // namespace

TEST(SupportContacts, ChatLinkUsesTheDigitsAndMailLinkTheAddress)
{
    // Spaces, the dash and the leading '+' are all dropped, so "+91 98765-43210" gives the path
    // "919876543210".
    EXPECT_EQ(SupportContacts::chatLink(u"+91 98765-43210"_s), QUrl(u"https://wa.me/919876543210"_s));
    EXPECT_EQ(SupportContacts::mailLink(u"help@example.org"_s), QUrl(u"mailto:help@example.org"_s));
    // A build names a real number or none (the default): never a made-up one.
    const QString built = SupportContacts::phoneNumber();
    EXPECT_TRUE(built.isEmpty() || built.startsWith(u'+')) << built.toStdString();
}

// The chat card is shown only for a number; the e-mail card always.
TEST(SupportPage, ShowsTheChatCardOnlyWithANumber)
{
    // A null string, a blank string and a real number; the blank one must act like the null one,
    // because the check trims the number.
    for (const QString &number : {QString(), u"  "_s, chatNumber}) {
        SCOPED_TRACE(number.toStdString());
        PageWindow w;
        w.put(supportPage(w, number));
        auto *chat = w.find<QWidget>(u"whatsAppCard"_s);
        // A chat card that is missing and one that is present but hidden both count as not shown.
        EXPECT_EQ(chat != nullptr && chat->isVisible(), !number.trimmed().isEmpty());
        EXPECT_TRUE(w.find<QWidget>(u"emailCard"_s)->isVisible());
        if (chat) {
            EXPECT_EQ(w.find<QLabel>(u"whatsAppValue"_s)->text(), number);
        }
    }
}

TEST(SupportPage, CopyTakesTheShownValueAndOpenLaunchesOnlyWhatTheSystemCanOpen)
{
    for (bool canOpen : {true, false}) {
        SCOPED_TRACE(canOpen);
        PageWindow w;
        // When set to false, the expected list below holds only the canLaunch calls and no launch
        // calls.
        w.env.plugins().urlLaunchSucceeds = canOpen;
        w.put(supportPage(w, chatNumber));
        const QString phone = chatNumber;
        EXPECT_EQ(w.find<QLabel>(u"whatsAppValue"_s)->text(), phone);

        PageWindow::press(w.find<QPushButton>(u"whatsAppCopy"_s), Qt::Key_Return);
        EXPECT_EQ(QApplication::clipboard()->text(), phone);
        // The snack bar appears later, so the test polls for it; hiding it afterwards clears the
        // message for the final check.
        ASSERT_TRUE(pollUntil([&] { return w.message() == u"Copied"_s; }));
        w.messenger->hideCurrentSnackBar();

        PageWindow::press(w.find<QPushButton>(u"whatsAppOpen"_s), Qt::Key_Return);
        PageWindow::press(w.find<QPushButton>(u"emailOpen"_s), Qt::Key_Return);
        // Waits only for the first two calls, since both canLaunch calls must happen; the
        // processEvents after it lets any launch calls arrive.
        ASSERT_TRUE(pollUntil([&] { return w.env.plugins().callsOn(Channels::urlLauncher).size() >= 2u; }));
        processEvents();
        QStringList asked;
        for (const RecordedCall &call : w.env.plugins().callsOn(Channels::urlLauncher))
            asked << call.method + u' ' + call.arguments.toMap().value(u"url"_s).toString();
        QStringList expected;
        for (const QUrl &link :
             {SupportContacts::chatLink(phone), SupportContacts::mailLink(SupportContacts::emailAddress())}) {
            expected << u"canLaunch "_s + link.toString();
            if (canOpen)
                expected << u"launch "_s + link.toString();
        }
        // Both lists are sorted because the chat calls and the mail calls may be recorded in
        // either order.
        asked.sort();
        expected.sort();
        EXPECT_EQ(asked, expected);
        // Opening a link shows no message, whether or not the launch succeeded.
        EXPECT_EQ(w.message(), QString());
    }
}
