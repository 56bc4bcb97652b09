#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "core/providers/providercontainer.h"

class QKeyEvent;
class QWidget;

// Turns a keyboard-wedge scanner's bursts into codes: keys that follow each other within 100 ms
// and end with the main Enter key make one call of onScan. It watches every key the application
// receives and consumes none, but for a code's closing Enter aimed at a view that acts on Enter and
// asked to be spared it (keepScanEndsFrom); keys aimed at an editable text field, shortcuts
// (Control, Meta or Alt held), auto-repeats and releases are left alone. It lives as long as its
// scope widget.
class ScannerListener : public QObject
{
    Q_OBJECT
public:
    using OnScan = std::function<void(const QString &code)>;
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    ScannerListener(QWidget *scope, OnScan onScan, Clock clock = {});
    ~ScannerListener() override;

    static constexpr qint64 maxGapMs = 100;

    // For a view that acts on Enter while it has the focus (adds its current row to the bill, say)
    // and takes the keyboard where a scanner types: the Enter that closes a scanned code does not
    // reach it, so the scan adds only what was scanned. Every other key, and an Enter the cashier
    // presses, still does.
    static void keepScanEndsFrom(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Answers whether the key is kept from its receiver.
    bool handleKey(const QKeyEvent &event);
    static bool isTypingIntoField();

    OnScan m_onScan;
    Clock m_clock;
    QString m_buffer;
    qint64 m_lastKeyDown = 0;
};

// Installs a keyboard-wedge listener over `scope`: it calls onScan with every complete code typed
// fast and ended with Enter while no text field has the focus, and lives as long as `scope`.
// Answers the listener, or null when none could be installed.
struct ScannerListenerHook
{
    using OnScan = std::function<void(const QString &code)>;
    std::function<QObject *(QWidget *scope, OnScan onScan)> install;
};

// Installs a ScannerListener. In the quick-entry and scanner layouts the entry field holds the
// focus, so the listener leaves the scanner's keys to it.
extern const Provider<ScannerListenerHook> scannerListenerHookProvider;
