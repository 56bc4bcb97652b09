/*
 * Builds a save dialog without showing it. It opens in the downloads folder, or in home when that
 * location is unknown, proposes a name, and can limit the choice to given extensions. The caller
 * gets the dialog back and decides how to show it.
 */
#include "host/plugins/savedialog.h"

#include <QFileDialog>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

QFileDialog *makeSaveDialog(QWidget *parent, const QString &title, const QString &suggestedName,
                            const QStringList &extensions)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    auto *dialog = new QFileDialog(parent, title, folder);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!extensions.isEmpty()) {
        QStringList patterns;
        for (const QString &e : extensions)
            patterns << u"*."_s + e;
        // The patterns joined by spaces form one filter, e.g. {"zip","tar"} gives "*.zip *.tar".
        dialog->setNameFilter(patterns.join(u' '));
        dialog->setDefaultSuffix(extensions.first());
    }
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    return dialog;
}
