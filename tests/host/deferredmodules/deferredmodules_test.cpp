/*
 * Checks that the host's optional modules, and the Qt libraries they bring, stay out of the
 * process until a plug-in's first real call. The running process is inspected through loaded(),
 * which matches path fragments of loaded libraries. The executable is inspected through
 * neededLibraries(), which reads its dynamic section. In the first test each EXPECT_FALSE comes
 * before the call that opens its module, so the order of calls is part of what is tested. A
 * plug-in whose module cannot be found is exercised directly through DeferredPlugin and a table of
 * fixed answers.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include "awaittask.h"
#include "core/platform/blecentral.h"
#include "core/platform/channels.h"
#include "core/platform/googlesignin.h"
#include "core/platform/printingplatform.h"
#include "host/plugins/deferredplugin.h"
#include "hostworld.h"
#include "loadedlibraries.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The libraries an ELF file asks the loader for when it starts.
QStringList neededLibraries(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty list, which then fails the caller's check for the app
    // library.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray elf = file.readAll();
    const char *base = elf.constData();
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(base);
    // The bytes are read as a 64-bit ELF: the header gives the section table's offset and count,
    // both taken as offsets into the buffer read.
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(base + header->e_shoff);
    QStringList needed;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNAMIC)
            continue;
        // sh_link of a dynamic section names its string table; each DT_NEEDED value is an offset
        // into that table, so a name starts at names plus d_val.
        const char *names = base + sections[sections[i].sh_link].sh_offset;
        // Entries are walked up to the DT_NULL terminator, not by the section's size.
        for (auto *entry = reinterpret_cast<const Elf64_Dyn *>(base + sections[i].sh_offset); entry->d_tag != DT_NULL;
             ++entry)
            if (entry->d_tag == DT_NEEDED)
                needed << QString::fromLatin1(names + entry->d_un.d_val);
    }
    return needed;
}

QByteArray onePagePdf()
{
    QByteArray pdf;
    // QPdfWriter writes into the QByteArray through the buffer; painter.end() finishes the
    // document before it is returned.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), u"Tea"_s);
    painter.end();
    return pdf;
}
} // namespace

// Registering the host's plug-ins loads neither Qt Bluetooth nor Qt PrintSupport nor any of the
// host's modules, and the connected devices the printer status asks for at start-up are answered
// without them; each module opens on its plug-in's first real call and answers it.
TEST(HostModules, AreNotLoadedWithTheHostAndOpenOnFirstUse)
{
    HostWorld world;
    EXPECT_FALSE(loaded("/libQt6Bluetooth.so"));
    EXPECT_FALSE(loaded("/libzembira_host_"));
    EXPECT_FALSE(loaded("/libQt6PrintSupport.so"));

    BleCentral central(&world.messenger);
    // connectedDevices is asked at start-up by the printer status, so it must answer, empty,
    // without loading Bluetooth.
    EXPECT_TRUE(await(central.connectedDevices()).isEmpty());
    EXPECT_FALSE(loaded("/libQt6Bluetooth.so"));
    // isSupported is the first real call, so it opens both the Qt Bluetooth library and the host's
    // Bluetooth module.
    const bool supported = await(central.isSupported());
    EXPECT_TRUE(loaded("/libQt6Bluetooth.so"));
    EXPECT_TRUE(loaded("/libzembira_host_bluetooth.so"));
    // The adapter state is unavailable exactly when the platform reports no support.
    EXPECT_EQ(await(central.adapterState()) != BleAdapterState::unavailable, supported);

    // The call that opens a module is answered by the plug-in made there, argument errors too.
    EXPECT_FALSE(loaded("/libzembira_host_google_sign_in.so"));
    const MethodChannel signInChannel(Channels::googleSignIn, &world.messenger);
    try {
        // init with no arguments still opens the module, and its argument error comes back from
        // the plug-in loaded there.
        await(signInChannel.invokeMethod(u"init"_s));
        ADD_FAILURE() << "init without its arguments answered";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), u"invalid-argument"_s);
    }
    EXPECT_TRUE(loaded("/libzembira_host_google_sign_in.so"));
    GoogleSignIn signIn(&world.messenger);
    // An empty configuration has no client id, so the silent sign-in below fails with
    // client_configuration_error.
    signIn.configure({});
    try {
        await(signIn.signInSilently());
        ADD_FAILURE() << "a sign-in with no client answered";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), u"client_configuration_error"_s);
    }

    EXPECT_FALSE(loaded("/libQt6PrintSupport.so"));
    EXPECT_FALSE(loaded("/libzembira_host_print_dialog.so"));
    PrintingPlatform printing(&world.messenger);
    bool closed = false;
    // The coroutine stays suspended in layoutPdf while the dialog is open; closed is set only once
    // the call returns.
    auto print = [&]() -> QCoro::Task<> {
        const QByteArray pdf = onePagePdf();
        co_await printing.layoutPdf(pdf, u"Label - Tea"_s, QSizeF(170.08, 113.39));
        closed = true;
    };
    auto task = print();
    QDialog *dialog = nullptr;
    // The dialog is shown asynchronously, so the window's children are polled until a visible one
    // named printDialog appears.
    ASSERT_TRUE(pollUntil([&] {
        dialog = world.window.findChild<QDialog *>(u"printDialog"_s);
        return dialog && dialog->isVisible();
    }));
    EXPECT_TRUE(loaded("/libQt6PrintSupport.so"));
    EXPECT_TRUE(loaded("/libzembira_host_print_dialog.so"));
    // Cancelling the dialog still completes the layout call, which the poll on closed confirms.
    dialog->reject();
    EXPECT_TRUE(pollUntil([&] { return closed; }));
}

TEST(HostModules, TheExecutableNeedsNoneOfTheirLibraries)
{
    const QStringList needed = neededLibraries(QStringLiteral(ZEMBIRA_EXECUTABLE));
    // Requiring the app library keeps an empty or misread list from passing the loop below.
    ASSERT_TRUE(needed.contains(u"libzembira_app.so"_s)) << needed.join(u' ').toStdString();
    // Matching by prefix also catches versioned names such as libQt6Pdf.so.6.
    for (const QString &library : needed)
        for (const QString &device :
             {u"libQt6Bluetooth"_s, u"libQt6PrintSupport"_s, u"libQt6Network"_s, u"libQt6Pdf"_s})
            EXPECT_FALSE(library.startsWith(device)) << library.toStdString();
}

// Without its module a plug-in answers every call with an error that says why, and logs it.
TEST(HostModules, AMissingModuleFailsItsCallsAndSaysSo)
{
    BinaryMessenger messenger;
    const QString channelName = u"zembira/test_missing_module"_s;
    DeferredPlugin plugin(channelName, &messenger, nullptr, u"libzembira_host_missing.so"_s,
                          {{u"answeredWithout"_s, 7}});
    const MethodChannel channel(channelName, &messenger);
    LogCapture log;
    EXPECT_EQ(await(channel.invokeMethod(u"answeredWithout"_s)).toInt(), 7);
    // Two calls show the failure repeats after the first failed load.
    for (int i = 0; i < 2; ++i) {
        try {
            await(channel.invokeMethod(u"anything"_s));
            ADD_FAILURE() << "a call without its module answered";
        } catch (const PlatformException &e) {
            EXPECT_EQ(e.code(), u"unavailable"_s);
            EXPECT_TRUE(e.message().contains(u"libzembira_host_missing.so is missing"_s)) << e.what();
        }
    }
    // The failed load is logged once, under the module's file name.
    EXPECT_TRUE(log.text().contains(u"Cannot load libzembira_host_missing.so"_s)) << log.text().toStdString();
}
