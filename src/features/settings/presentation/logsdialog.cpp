/*
 * Builds a diagnostics report of a logs folder and shows it in a dialog that can copy the text or
 * open the folder. showOver first asks the path provider for the documents directory, and when
 * that answer arrives it builds the report from the "logs" folder inside it and opens the dialog
 * over the page. The dialog keeps the report and the URL launcher. Copy puts the report text on
 * the clipboard; Open Folder launches the folder, then closes the dialog and tells the user when
 * the launch did not succeed.
 */
#include "features/settings/presentation/logsdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/platform/pathprovider.h"
#include "core/platform/urllauncher.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/viewjob.h"

using namespace Qt::Literals::StringLiterals;

// Only plain, hidden and system files are listed, never directories. A folder that is missing or
// is not a directory gives an empty list, a count of 0 and folderExists false, which later
// disables Open Folder.
LogsReport LogsDialog::report(const QString &folder)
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
            // Example: "b.log" and "a.log" with the same modified time come out as a.log, then
            // b.log, whatever order the directory gave.
            return ta != tb ? ta > tb : a.fileName() < b.fileName();
        });
    }
    QString text = u"App diagnostics\n"_s;
    text += u"Logs folder: "_s + folder + u'\n';
    text += u"Log files found: "_s + QString::number(files.size()) + u'\n';
    // The count covers every file, but at most six are named: with ten files the text says 10 and
    // lists the six newest.
    for (qsizetype i = 0; i < std::min<qsizetype>(6, files.size()); ++i)
        text += u"- "_s + files.at(i).fileName() + u'\n';
    report.text = text;
    return report;
}

QCoro::Task<> LogsDialog::showOver(std::shared_ptr<PathProvider> paths, std::shared_ptr<UrlLauncher> urls,
                                   QWidget *page)
{
    auto reading = paths->applicationDocumentsDirectory();
    // When the directory arrives after the page has been hidden, no dialog is made.
    auto answered = answerView(page, std::move(reading), [page, urls = std::move(urls)](QString documents) mutable {
        if (!page->isVisible())
            return;
        // The dialog is parented to the page and deletes itself on close, so nothing else has to
        // free it.
        auto *dialog = new LogsDialog(report(QDir(documents).filePath(u"logs"_s)), std::move(urls), page);
        dialog->open();
    });
    co_await std::move(answered);
}

LogsDialog::LogsDialog(LogsReport report, std::shared_ptr<UrlLauncher> urls, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_urls(std::move(urls))
{
    setObjectName(u"logsDialog"_s);
    setWindowTitle(u"Logs & Diagnostics"_s);
    // Every button path ends in close(), which frees the dialog together with its report.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(u"Logs & Diagnostics"_s, this);
    QFont titleFont = AppTheme::font(TextStyle::titleLarge);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    auto *text = new QPlainTextEdit(m_report.text, this);
    text->setObjectName(u"logsText"_s);
    text->setAccessibleName(u"Diagnostics"_s);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setTabChangesFocus(true);
    text->setFixedWidth(540);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *copy = new QPushButton(u"Copy"_s, this);
    copy->setObjectName(u"logsCopyButton"_s);
    auto *open = new QPushButton(u"Open Folder"_s, this);
    open->setObjectName(u"logsOpenFolderButton"_s);
    // A folder that did not exist when the report was built cannot be opened.
    open->setEnabled(m_report.folderExists);
    auto *close = new QPushButton(u"Close"_s, this);
    close->setObjectName(u"logsCloseButton"_s);
    // Enter closes the dialog unless another button has focus.
    close->setDefault(true);
    buttons->addWidget(copy);
    buttons->addWidget(open);
    buttons->addWidget(close);
    column->addLayout(buttons);

    connect(copy, &QPushButton::clicked, this, &LogsDialog::copyText);
    connect(open, &QPushButton::clicked, this, [this] { openFolder(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void LogsDialog::copyText()
{
    QApplication::clipboard()->setText(m_report.text);
    // The dialog closes before the snackbar shows, so the message is not hidden behind it.
    close();
    showAppSnackBar(u"Diagnostics copied"_s, MessageColors::neutral, std::chrono::seconds(4));
}

QCoro::Task<> LogsDialog::openFolder()
{
    // The launcher is kept in the frame: the dialog may close while the system answers.
    const std::shared_ptr<UrlLauncher> urls = m_urls;
    const QUrl folder = QUrl::fromLocalFile(m_report.folder);
    auto launching = urls->launch(folder);
    // Closes in every case and warns only when the launcher reports that the folder did not open.
    const auto closeAndTell = [this](bool opened) {
        close();
        if (!opened)
            showAppSnackBar(u"Could not open logs folder"_s, MessageColors::neutral, std::chrono::seconds(4));
    };
    // A launch that failed is a folder not opened.
    auto answered = answerView(this, std::move(launching), closeAndTell, [closeAndTell] { closeAndTell(false); });
    co_await std::move(answered);
}
