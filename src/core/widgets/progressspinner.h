/*
 * Declares a fixed-size spinner whose colour can change while shown; its angle and timer belong to
 * the widget.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// An indeterminate circular progress indicator.
class ProgressSpinner : public QWidget
{
    Q_OBJECT
public:
    ProgressSpinner(int diameter, double strokeWidth, const QColor &color, QWidget *parent = nullptr);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_stroke;
    QColor m_color;
    int m_angle = 0;
    QTimer *m_timer;
};
