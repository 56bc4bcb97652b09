#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QFileDialog;
class QPushButton;

// The one share dialog of the application: names the files (and the text that goes with them),
// and offers "Save a copy…" (a save dialog per file, proposing its name), "Open folder" and
// "Close". It finishes with the outcome's name: "saved", "openedFolder" or "dismissed".
class ShareDialog : public QDialog
{
    Q_OBJECT
public:
    ShareDialog(QStringList paths, const QString &text, QWidget *parent = nullptr);

    QString outcome() const { return m_outcome; }

    // Told the file of a copy that failed once the dialog had closed, when nobody reads the dialog:
    // a copy outlives it and ends with a sync to disk, which can take long. Taken as a copy starts.
    std::function<void(const QString &target)> onCopyFailedAfterClose;

signals:
    void outcomeReady(const QString &outcome);

protected:
    void done(int r) override;

private:
    void onSaveCopyClicked();
    void saveNext();
    void onSaveTargetChosen(const QString &target);
    void onOpenFolderClicked();
    // While a copy is under way, neither another copy nor the folder is asked for.
    void setCopying(bool copying);
    void showError(const QString &text);
    void finish(const QString &outcome);

    QStringList m_paths;
    int m_saveIndex = 0;
    QString m_outcome = QStringLiteral("dismissed");
    bool m_closed = false;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_openFolder = nullptr;
};
