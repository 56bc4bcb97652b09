#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;

// A page shown on top of the whole window (a form or a detail opened from a list): it covers the
// window until it closes with a result, or without one by its back button or Escape.
class PageOverlay : public QWidget
{
    Q_OBJECT
public:
    // Shows `page` over the window of `from`; the overlay owns the page.
    static PageOverlay *show(QWidget *from, QWidget *page);
    // Shows the page and completes with the result it closed with (invalid when it just went).
    static QCoro::Task<QVariant> showForResult(QWidget *from, QWidget *page);
    // The overlay that holds this widget, or null.
    static PageOverlay *of(const QWidget *widget);

    void close(const QVariant &result = {});
    QWidget *page() const { return m_page; }

signals:
    void finished(const QVariant &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PageOverlay(QWidget *window, QWidget *page);
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_previousFocus;
    bool m_closed = false;
};

// A button that Enter and Space press when it has focus, named for screen readers by its text or,
// without text, by its tooltip.
QPushButton *makeButton(const QString &text, const QString &objectName, QWidget *parent, const QString &toolTip = {});
