#pragma once

#include <QScrollArea>

#include <optional>

class QVariantAnimation;

// A vertical scroll view for long forms: each wheel or trackpad signal scrolls one fixed step, a
// mouse drag moves the content one and a half times as far as the pointer, and every move glides
// over 100 ms.
class DampedScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit DampedScrollView(QWidget *child, double wheelStep, QWidget *parent = nullptr);

    double wheelStep() const { return m_wheelStep; }
    // Scrolls by d logical pixels from the current offset, clamped to the ends.
    void scrollBy(double d);
    // Where the running (or last) glide ends.
    int targetOffset() const { return m_target; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    double m_wheelStep;
    int m_target = 0;
    QVariantAnimation *m_animation;
    std::optional<QPointF> m_dragLast;
};
