#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>

class QLineEdit;

// The texts an entry line hands in, and codes scanned past it, handled one at a time in the order
// they came: one that arrives while an earlier one is still being handled waits its turn, and none
// is lost.
class SerialInput : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<>(QString text)>;

    // `drained` runs each time the last waiting text has been handled; `handleScan` handles a scanned
    // code.
    SerialInput(QLineEdit *line, Handler handle, std::function<void()> drained, Handler handleScan = {});

    // Takes the line's text, empties the line and handles the text after those before it.
    void takeLine();
    // Handles a code scanned past the line after the texts before it, leaving the line as it is.
    void takeScan(QString code);
    // No text waits and none is being handled.
    bool isIdle() const { return m_waiting.empty() && !m_working; }
    bool hasWaiting() const { return !m_waiting.empty(); }
    // Drops the texts not yet handled.
    void clear() { m_waiting.clear(); }

private:
    QCoro::Task<> drain();

    struct Waiting
    {
        QString text;
        bool scanned = false;
    };

    QPointer<QLineEdit> m_line;
    Handler m_handle;
    Handler m_handleScan;
    std::function<void()> m_drained;
    std::deque<Waiting> m_waiting;
    bool m_working = false;
};
