#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/platform/sharesheet.h"
#include "host/plugins/share/sharedialog.h"
#include "filesizelimit.h"
#include "hostworld.h"

namespace {
class FolderSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

template <class T> T *shownTopLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible() && t->objectName() == name)
            return t;
    return nullptr;
}

// Starts a share and keeps its outcome (or its error) once the dialog is answered.
struct PendingShare
{
    std::optional<ShareResult> outcome;
    std::optional<QString> error;
    QCoro::Task<> task;

    PendingShare(ShareSheet &sheet, QByteArray bytes, QString name, QString text)
        : task(run(this, sheet, std::move(bytes), std::move(name), std::move(text)))
    {
    }
    // A coroutine of its own (not a lambda's), so that nothing it uses goes with a temporary.
    static QCoro::Task<> run(PendingShare *self, ShareSheet &sheet, QByteArray bytes, QString name, QString text)
    {
        try {
            self->outcome = co_await sheet.shareBytes(std::move(bytes), std::move(name), std::move(text));
        } catch (const PlatformException &e) {
            self->error = e.code();
        }
    }
    bool done() const { return outcome.has_value() || error.has_value(); }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An export larger than a nearly full disk holds.
const QByteArray largePdf = "%PDF-1.4 " + QByteArray(256 * 1024, 'p');

ShareDialog *waitForShareDialog()
{
    ShareDialog *dialog = nullptr;
    pollUntil([&] { return (dialog = shownTopLevel<ShareDialog>(QStringLiteral("shareDialog"))) != nullptr; });
    return dialog;
}

// "Save a copy…" and the save dialog answered with `target`: the copy starts.
::testing::AssertionResult saveACopyTo(ShareDialog *dialog, const QString &target)
{
    dialog->findChild<QPushButton *>(QStringLiteral("shareSaveCopy"))->click();
    QFileDialog *save = nullptr;
    if (!pollUntil([&] { return (save = shownTopLevel<QFileDialog>(QStringLiteral("shareSaveDialog"))); }))
        return ::testing::AssertionFailure() << "no save dialog";
    // As if its question before replacing a file of that name had been answered yes.
    save->setOption(QFileDialog::DontConfirmOverwrite);
    save->selectFile(target);
    QMetaObject::invokeMethod(save, "accept");
    return ::testing::AssertionSuccess();
}

// Closes the dialog before its copy is heard of, and lets it go as a closed share dialog goes.
void closeAndLetGo(ShareDialog *dialog)
{
    const QPointer<ShareDialog> closed(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("shareClose"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(closed);
}
} // namespace

TEST(SharePlugin, SaveACopyProposesTheFileNameAndCopiesTheBytes)
{
    HostWorld world;
    auto sheet = world.container.read(shareSheetProvider);
    const QByteArray pdf = "%PDF-1.4 labels";
    PendingShare share(*sheet, pdf, QStringLiteral("Inventory_Labels_A4.pdf"), QStringLiteral("Labels"));
    ShareDialog *dialog = waitForShareDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("shareFiles"))->text(), "Inventory_Labels_A4.pdf");
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("shareText"))->text(), "Labels");

    // Keyboard: the save button is the default one, so Enter opens the save dialog.
    QTest::keyClick(dialog, Qt::Key_Return);
    QFileDialog *save = nullptr;
    ASSERT_TRUE(pollUntil([&] { return (save = shownTopLevel<QFileDialog>(QStringLiteral("shareSaveDialog"))); }));
    EXPECT_EQ(save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), "Inventory_Labels_A4.pdf");

    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("mine.pdf"));
    save->selectFile(copy);
    QMetaObject::invokeMethod(save, "accept");
    ASSERT_TRUE(pollUntil([&] { return share.done(); }));
    EXPECT_EQ(share.outcome, ShareResult::saved);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pdf);
}

// A copy saved over an earlier file in a folder that cannot hold it (a full disk) leaves that file
// byte for byte and no file of its own beside it, says so and keeps the dialog open; once there is
// room, the same save replaces the file.
TEST(SharePlugin, ACopyTheFolderCannotHoldKeepsTheEarlierFile)
{
    HostWorld world;
    auto sheet = world.container.read(shareSheetProvider);
    const QByteArray pdf = largePdf;
    PendingShare share(*sheet, pdf, QStringLiteral("Sales.pdf"), {});
    ShareDialog *dialog = waitForShareDialog();
    ASSERT_NE(dialog, nullptr);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Sales.pdf"));
    const QByteArray earlier = "%PDF-1.4 last month";
    ASSERT_TRUE(writeFile(target, earlier));
    const auto saveOverIt = [&] {
        dialog->findChild<QPushButton *>(QStringLiteral("shareSaveCopy"))->click();
        QFileDialog *save = nullptr;
        ASSERT_TRUE(pollUntil([&] { return (save = shownTopLevel<QFileDialog>(QStringLiteral("shareSaveDialog"))); }));
        // As if its question before replacing the file had been answered yes.
        save->setOption(QFileDialog::DontConfirmOverwrite);
        save->selectFile(target);
        QMetaObject::invokeMethod(save, "accept");
    };
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("shareError"));
    {
        FileSizeLimit full(earlier.size() + 100);
        ASSERT_TRUE(full.applied());
        saveOverIt();
        ASSERT_TRUE(pollUntil([&] { return error->isVisible(); }));
    }
    EXPECT_EQ(error->text(), QStringLiteral("Could not save a copy to ") + target);
    // The message is read whole: all its lines inside the dialog, clear of the buttons.
    processEvents();
    const QRect said = error->geometry();
    EXPECT_GE(said.height(), error->heightForWidth(said.width()));
    EXPECT_TRUE(dialog->rect().contains(said));
    EXPECT_FALSE(said.intersects(dialog->findChild<QDialogButtonBox *>()->geometry()));
    EXPECT_EQ(readFile(target), earlier);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sales.pdf")});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(share.done());

    saveOverIt();
    ASSERT_TRUE(pollUntil([&] { return share.done(); }));
    EXPECT_EQ(share.outcome, ShareResult::saved);
    EXPECT_EQ(readFile(target), pdf);
}

// A copy that fails once the dialog is closed, and gone, is logged as one that fails while it is
// open.
TEST(SharePlugin, ACopyThatFailsAfterTheDialogClosedIsLogged)
{
    HostWorld world;
    LogCapture log;
    auto sheet = world.container.read(shareSheetProvider);
    PendingShare share(*sheet, largePdf, QStringLiteral("Sales.pdf"), {});
    ShareDialog *dialog = waitForShareDialog();
    ASSERT_NE(dialog, nullptr);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Sales.pdf"));
    FileSizeLimit full(1024);
    ASSERT_TRUE(full.applied());
    ASSERT_TRUE(saveACopyTo(dialog, target));
    closeAndLetGo(dialog);
    ASSERT_TRUE(pollUntil([&] { return share.done(); }));
    EXPECT_EQ(share.outcome, ShareResult::dismissed);

    ASSERT_TRUE(pollUntil([&] { return log.text().contains(QStringLiteral("Share: copy failed to ") + target); }));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The application hears of a copy that failed once its dialog had closed (and the share had answered),
// to say it where the shop looks; one that fails in the open dialog is said there, and only there.
TEST(SharePlugin, ACopyThatFailsAfterTheDialogClosedIsToldToTheApplication)
{
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "closed during the copy" : "open all along");
        HostWorld world;
        auto sheet = world.container.read(shareSheetProvider);
        QStringList told;
        sheet->setLateCopyFailureHandler([&told](const QString &target) { told << target; });
        PendingShare share(*sheet, largePdf, QStringLiteral("Sales.pdf"), {});
        ShareDialog *dialog = waitForShareDialog();
        ASSERT_NE(dialog, nullptr);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Sales.pdf"));
        const QByteArray earlier = "%PDF-1.4 last month";
        ASSERT_TRUE(writeFile(target, earlier));
        FileSizeLimit full(1024);
        ASSERT_TRUE(full.applied());
        ASSERT_TRUE(saveACopyTo(dialog, target));
        if (closedFirst) {
            closeAndLetGo(dialog);
            ASSERT_TRUE(pollUntil([&] { return !told.isEmpty(); }));
            EXPECT_EQ(share.outcome, ShareResult::dismissed);
        } else {
            auto *error = dialog->findChild<QLabel *>(QStringLiteral("shareError"));
            ASSERT_TRUE(pollUntil([&] { return error->isVisible(); }));
            dialog->reject();
            ASSERT_TRUE(pollUntil([&] { return share.done(); }));
        }
        processEvents();
        EXPECT_EQ(told, closedFirst ? QStringList{target} : QStringList{});
        EXPECT_EQ(readFile(target), earlier);
    }
}

TEST(SharePlugin, OpenFolderCloseAndEscape)
{
    HostWorld world;
    auto sheet = world.container.read(shareSheetProvider);
    FolderSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");

    PendingShare opened(*sheet, "a,b", QStringLiteral("report.csv"), {});
    ShareDialog *dialog = waitForShareDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("shareText")), nullptr);
    dialog->findChild<QPushButton *>(QStringLiteral("shareOpenFolder"))->click();
    ASSERT_TRUE(pollUntil([&] { return opened.done(); }));
    EXPECT_EQ(opened.outcome, ShareResult::openedFolder);
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(sink.opened.first().toLocalFile() + QStringLiteral("/report.csv")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    processEvents();

    for (const bool byEscape : {false, true}) {
        PendingShare dismissed(*sheet, "x", QStringLiteral("x.csv"), {});
        dialog = waitForShareDialog();
        ASSERT_NE(dialog, nullptr);
        if (byEscape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->findChild<QPushButton *>(QStringLiteral("shareClose"))->click();
        ASSERT_TRUE(pollUntil([&] { return dismissed.done(); }));
        EXPECT_EQ(dismissed.outcome, ShareResult::dismissed);
        processEvents();
    }
}

TEST(SharePlugin, NamesStayInTheirPrivateFolderAndMissingFilesAreRefused)
{
    HostWorld world;
    auto sheet = world.container.read(shareSheetProvider);
    PendingShare share(*sheet, "x", QStringLiteral("../../escape.pdf"), {});
    ShareDialog *dialog = waitForShareDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("shareFiles"))->text(), "escape.pdf");
    dialog->reject();
    ASSERT_TRUE(pollUntil([&] { return share.done(); }));

    std::optional<QString> code;
    try {
        await(sheet->shareFiles({world.env.dataDir() + QStringLiteral("/missing.pdf")}));
    } catch (const PlatformException &e) {
        code = e.code();
    }
    EXPECT_EQ(code, "invalid-argument");
    EXPECT_EQ(shownTopLevel<ShareDialog>(QStringLiteral("shareDialog")), nullptr);
}

#include "share_test.moc"
