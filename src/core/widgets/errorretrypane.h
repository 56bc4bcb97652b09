#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A read that failed, said in the middle of the area its rows would fill, with Retry under it. The
// text wraps at the area's width and is as tall as its lines.
class ErrorRetryPane : public QWidget
{
    Q_OBJECT
public:
    // The text and the button take the names given.
    ErrorRetryPane(const QString &textName, const QString &retryName, QWidget *parent = nullptr);

    // Says "Error: " and the failure.
    void setFailure(const QString &failure);
    QPushButton *retryButton() const { return m_retry; }

signals:
    void retryClicked();

private:
    QLabel *m_text;
    QPushButton *m_retry;
};
