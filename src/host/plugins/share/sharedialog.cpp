#include "host/plugins/share/sharedialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "core/logging/applog.h"
#include "host/hostcolors.h"
#include "host/plugins/savedialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Copies `source` to `target` whole or not at all: written beside the target and renamed over it
// only once every byte is on the disk. The rename would take place even when the buffered bytes
// never got there (a full disk), so the flush comes first. A copy that fails leaves the earlier
// file of that name as it was, and no file of its own. Empty when done, else why not.
QString copyWhole(const QString &source, const QString &target)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return from.errorString();
    QSaveFile to(target);
    if (!to.open(QIODevice::WriteOnly))
        return to.errorString();
    // Readable by whom the shared file is, as a copy of it always was.
    if (!to.setPermissions(from.permissions()))
        return to.errorString();
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(1 << 16);
        if (chunk.isEmpty())
            return from.errorString();
        if (to.write(chunk) != chunk.size())
            return to.errorString();
    }
    if (!to.flush() || !to.commit())
        return to.errorString();
    return {};
}
} // namespace

ShareDialog::ShareDialog(QStringList paths, const QString &text, QWidget *parent)
    : QDialog(parent), m_paths(std::move(paths))
{
    setObjectName(u"shareDialog"_s);
    setWindowTitle(u"Share"_s);
    setAccessibleName(u"Share"_s);

    auto *layout = new QVBoxLayout(this);
    QStringList names;
    for (const QString &p : std::as_const(m_paths))
        names << QFileInfo(p).fileName();
    auto *files = new QLabel(names.join(u'\n'), this);
    files->setObjectName(u"shareFiles"_s);
    files->setAccessibleName(names.join(u", "_s));
    files->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = files->font();
    bold.setBold(true);
    files->setFont(bold);
    layout->addWidget(files);

    if (!text.isEmpty()) {
        auto *message = new QLabel(text, this);
        message->setObjectName(u"shareText"_s);
        message->setAccessibleName(text);
        message->setWordWrap(true);
        layout->addWidget(message);
    }

    m_error = new QLabel(this);
    m_error->setObjectName(u"shareError"_s);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(u"color: %1;"_s.arg(HostColors::danger.name()));
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QDialogButtonBox(this);
    auto *save = m_save = buttons->addButton(u"Save a copy…"_s, QDialogButtonBox::ActionRole);
    save->setObjectName(u"shareSaveCopy"_s);
    auto *folder = m_openFolder = buttons->addButton(u"Open folder"_s, QDialogButtonBox::ActionRole);
    folder->setObjectName(u"shareOpenFolder"_s);
    auto *close = buttons->addButton(u"Close"_s, QDialogButtonBox::RejectRole);
    close->setObjectName(u"shareClose"_s);
    for (QPushButton *b : {save, folder, close})
        b->setAccessibleName(b->text());
    save->setDefault(true);
    layout->addWidget(buttons);

    connect(save, &QPushButton::clicked, this, &ShareDialog::onSaveCopyClicked);
    connect(folder, &QPushButton::clicked, this, &ShareDialog::onOpenFolderClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(save, folder);
    setTabOrder(folder, close);
}

void ShareDialog::done(int r)
{
    m_closed = true;
    QDialog::done(r);
    emit outcomeReady(m_outcome);
}

void ShareDialog::onSaveCopyClicked()
{
    m_saveIndex = 0;
    saveNext();
}

// One save dialog per file, each proposing the file's own name in the downloads folder.
void ShareDialog::saveNext()
{
    if (m_saveIndex >= m_paths.size()) {
        finish(u"saved"_s);
        return;
    }
    const QString source = m_paths.at(m_saveIndex);
    const QString suffix = QFileInfo(source).suffix();
    QFileDialog *dialog = makeSaveDialog(this, u"Save a copy"_s, QFileInfo(source).fileName(),
                                         suffix.isEmpty() ? QStringList() : QStringList{suffix});
    dialog->setObjectName(u"shareSaveDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &ShareDialog::onSaveTargetChosen);
    dialog->open();
}

void ShareDialog::onSaveTargetChosen(const QString &target)
{
    const QString source = m_paths.at(m_saveIndex);
    const QFileInfo targetInfo(target);
    // Saving a file onto itself must not touch it.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath()) {
        ++m_saveIndex;
        saveNext();
        return;
    }
    // The save dialog has already asked before replacing a file of that name; that file stays until
    // the copy is whole. The copy ends with a sync to disk, which the window does not wait for;
    // meanwhile no second copy is asked for.
    setCopying(true);
    // The copy outlives a dialog closed meanwhile: its failure is logged all the same, and only a
    // dialog still open shows it or goes on to the next file; once it closed, the failure is told
    // on, for the main window to say.
    auto *watcher = new QFutureWatcher<QString>(qApp);
    const QPointer<ShareDialog> self(this);
    connect(watcher, &QFutureWatcher<QString>::finished, watcher,
            [self, watcher, target, toldLate = onCopyFailedAfterClose] {
                const QString failure = watcher->result();
                watcher->deleteLater();
                if (!failure.isEmpty())
                    AppLog::w(LogTag::plugins, u"Share: copy failed to "_s + target, failure);
                if (!self || self->m_closed) {
                    if (!failure.isEmpty() && toldLate)
                        toldLate(target);
                    return;
                }
                self->setCopying(false);
                if (!failure.isEmpty()) {
                    self->showError(u"Could not save a copy to "_s + target);
                    return;
                }
                ++self->m_saveIndex;
                self->saveNext();
            });
    watcher->setFuture(QtConcurrent::run(copyWhole, source, target));
}

void ShareDialog::onOpenFolderClicked()
{
    const QString folder = QFileInfo(m_paths.constFirst()).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        showError(u"Could not open the folder "_s + folder);
        return;
    }
    finish(u"openedFolder"_s);
}

void ShareDialog::setCopying(bool copying)
{
    m_save->setEnabled(!copying);
    m_openFolder->setEnabled(!copying);
}

void ShareDialog::showError(const QString &text)
{
    m_error->setText(text);
    m_error->setAccessibleName(text);
    m_error->show();
    // A wrapped message of several lines needs more height than the dialog opened with.
    adjustSize();
}

void ShareDialog::finish(const QString &outcome)
{
    m_outcome = outcome;
    accept();
}
