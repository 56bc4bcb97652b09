/*
 * Runs FilePicker::saveFile through its save dialog twice, once typing a path and pressing Return,
 * once pressing Escape. savePanel polls for the visible dialog named "fileSaveDialog". Each round
 * checks the dialog's title, its single "*.zip" filter and the proposed file name, then the
 * coroutine's answer. A direct call over the file-picker channel then checks that an allowed
 * extension holding more than an extension is refused as invalid-argument.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "core/platform/channels.h"
#include "core/platform/filepicker.h"
#include "hostworld.h"

namespace {
QFileDialog *savePanel(HostWorld &world)
{
    QFileDialog *dialog = nullptr;
    // The poll's result is not checked here; if the dialog never shows, the caller gets null and
    // its ASSERT stops the test.
    pollUntil([&] {
        dialog = world.window.findChild<QFileDialog *>(QStringLiteral("fileSaveDialog"));
        return dialog != nullptr && dialog->isVisible();
    });
    return dialog;
}
} // namespace

TEST(FilePickerPlugin, SavePanelProposesTheNameAndAnswersThePathOrNone)
{
    HostWorld world;
    FilePicker picker(&world.messenger);
    const QString target = world.env.dataDir() + QStringLiteral("/mine");
    for (const bool accept : {true, false}) {
        // The outer optional says whether the coroutine has answered yet, and the inner one holds
        // the chosen path or nothing.
        std::optional<std::optional<QString>> answer;
        const QStringList extensions{QStringLiteral("zip")};
        auto run = [&]() -> QCoro::Task<> {
            answer = co_await picker.saveFile(QStringLiteral("Save Zembira backup"),
                                              QStringLiteral("../zembira_backup.zip"), extensions);
        };
        auto task = run();
        QFileDialog *dialog = savePanel(world);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Zembira backup"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.zip")});
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The suggested "../zembira_backup.zip" is offered as "zembira_backup.zip", without its
        // directory part.
        EXPECT_EQ(name->text(), QStringLiteral("zembira_backup.zip"));
        if (accept) {
            name->setText(target);
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        ASSERT_TRUE(pollUntil([&] { return answer.has_value(); }));
        // An accepted name with no extension comes back with the filter's extension added:
        // ".../mine" becomes ".../mine.zip"; a cancel answers an empty inner optional.
        if (accept)
            EXPECT_EQ(answer->value_or(QString()), target + QStringLiteral(".zip"));
        else
            EXPECT_FALSE(answer->has_value());
    }

    MethodChannel channel(Channels::filePicker, &world.messenger);
    QVariantMap args;
    args.insert(QStringLiteral("title"), QStringLiteral("t"));
    args.insert(QStringLiteral("suggestedName"), QStringLiteral("a.csv"));
    args.insert(QStringLiteral("allowedExtensions"), QStringList{QStringLiteral("csv;rm -rf")});
    try {
        await(channel.invokeMethod(QStringLiteral("saveFile"), args));
        ADD_FAILURE() << "accepted an extension that is not one";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid-argument"));
    }
}
