#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

// Under the bulk label dialog's body: a run's progress while it prints, or else the last error
// with Dismiss. The two strips are made in the given parent; the dialog places them.
class BulkLabelRunStrips : public QObject
{
    Q_OBJECT
public:
    explicit BulkLabelRunStrips(QWidget *parent);

    QFrame *progressStrip() const { return m_progressStrip; }
    QFrame *errorStrip() const { return m_errorStrip; }

    void show(bool busy, int printed, int total, const std::optional<QString> &error);

signals:
    void dismissed();

private:
    QFrame *m_progressStrip;
    QLabel *m_progressText;
    QProgressBar *m_progressBar;
    QFrame *m_errorStrip;
    QLabel *m_errorLabel;
};
