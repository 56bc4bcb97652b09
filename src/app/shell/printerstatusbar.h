#pragma once

#include <QWidget>

#include "features/printing/domain/printerstatus.h"

class QLabel;
class QToolButton;
class ProgressSpinner;

// The line of the printer status bar: name (or "Printer"), connection kind, then "connected" or the
// running print activity.
QString printerStatusText(const PrinterStatus &status);

// The 36-pixel bar under the shell that shows the connected printer and disconnects it.
class PrinterStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit PrinterStatusBar(QWidget *parent = nullptr);
    void render(const PrinterStatus &status, bool dark);

signals:
    void disconnectClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    bool m_dark = false;
    QLabel *m_icon;
    QLabel *m_text;
    // The whole line, before it is cut to the room there is.
    QString m_fullText;
    ProgressSpinner *m_spinner;
    QToolButton *m_close;
};
