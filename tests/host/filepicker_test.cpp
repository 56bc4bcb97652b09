/*
 * Calls the host's file picker through the FilePicker client and drives the real QFileDialog it
 * shows over the test window, once accepting a typed path and once cancelling. The answer is an
 * optional of an optional: the outer one is set when the call returns, and the inner one holds the
 * chosen path or stays empty on cancel. A second test sends a raw channel call with a numeric
 * filter and expects an argument error.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "core/platform/channels.h"
#include "core/platform/filepicker.h"
#include "hostworld.h"

namespace {
// Waits for the open panel the plug-in shows over the world's window.
QFileDialog *openPanel(HostWorld &world)
{
    QFileDialog *dialog = nullptr;
    // The panel appears only after the call has passed through the messenger, so the helper polls
    // and returns the last dialog found, possibly null.
    pollUntil([&] {
        dialog = world.window.findChild<QFileDialog *>(QStringLiteral("filePickerDialog"));
        return dialog != nullptr && dialog->isVisible();
    });
    return dialog;
}
} // namespace

TEST(FilePickerPlugin, AnswersTheChosenFileOrNoneWhenCancelled)
{
    HostWorld world;
    const QString path = world.env.dataDir() + QStringLiteral("/photo.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    FilePicker picker(&world.messenger);

    for (const bool accept : {true, false}) {
        std::optional<std::optional<QString>> answer;
        const QStringList filters{QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("All files (*)")};
        // The task object must outlive the answer; it runs as far as showing the panel before
        // openPanel starts polling.
        auto run = [&]() -> QCoro::Task<> {
            answer = co_await picker.pickFile(QStringLiteral("Choose image"), filters, world.env.dataDir());
        };
        auto task = run();
        QFileDialog *dialog = openPanel(world);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose image"));
        EXPECT_EQ(dialog->nameFilters(), filters);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(world.env.dataDir()).absolutePath());
        if (accept) {
            // Type the path into the panel's name field and confirm, as a user would.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            // Return in the name field accepts the panel with the typed path.
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            dialog->reject();
        }
        ASSERT_TRUE(pollUntil([&] { return answer.has_value(); }));
        if (accept)
            EXPECT_EQ(answer->value_or(QString()), path);
        else
            EXPECT_FALSE(answer->has_value());
    }
}

TEST(FilePickerPlugin, RefusesFiltersThatAreNotTexts)
{
    HostWorld world;
    MethodChannel channel(Channels::filePicker, &world.messenger);
    QVariantMap args;
    args.insert(QStringLiteral("title"), QStringLiteral("t"));
    // The filter list holds a number where text is required.
    args.insert(QStringLiteral("nameFilters"), QVariantList{qint64(3)});
    try {
        await(channel.invokeMethod(QStringLiteral("pickFile"), args));
        ADD_FAILURE() << "accepted a numeric filter";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid-argument"));
    }
}
