#include "host/plugins/share/sharedialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/logging/applog.h"
#include "host/hostcolors.h"
#include "host/plugins/savedialog.h"

using namespace Qt::Literals::StringLiterals;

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
    auto *save = buttons->addButton(u"Save a copy…"_s, QDialogButtonBox::ActionRole);
    save->setObjectName(u"shareSaveCopy"_s);
    auto *folder = buttons->addButton(u"Open folder"_s, QDialogButtonBox::ActionRole);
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
    // Saving a file onto itself must not remove it first.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath()) {
        ++m_saveIndex;
        saveNext();
        return;
    }
    // The save dialog has already asked before replacing a file of that name.
    if (targetInfo.exists() && !QFile::remove(target)) {
        showError(u"Could not replace "_s + target);
        return;
    }
    if (!QFile::copy(source, target)) {
        AppLog::w(LogTag::plugins, u"Share: copy failed to "_s + target);
        showError(u"Could not save a copy to "_s + target);
        return;
    }
    ++m_saveIndex;
    saveNext();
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

void ShareDialog::showError(const QString &text)
{
    m_error->setText(text);
    m_error->setAccessibleName(text);
    m_error->show();
}

void ShareDialog::finish(const QString &outcome)
{
    m_outcome = outcome;
    accept();
}
