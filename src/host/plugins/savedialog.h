#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// A save panel over `parent`, opening in the downloads folder (the home folder when there is none)
// with `suggestedName` proposed; with extensions ("zip") it offers only those and adds the first
// to a name typed without one. Not yet shown.
QFileDialog *makeSaveDialog(QWidget *parent, const QString &title, const QString &suggestedName,
                            const QStringList &extensions = {});
