#pragma once

#include <QRect>
#include <QWidget>

#include <optional>

#include "core/onboarding/spotlighttour.h"

class QFrame;
class QLabel;
class QPushButton;

// Where the tour card goes beside its target: right of it, else left, else under it, kept 16
// pixels inside the area (the card reckoned 320 × 220).
struct TooltipPosition
{
    static constexpr int cardWidth = 320;
    static constexpr int cardHeight = 220;
    static QPoint compute(const QSize &area, const QRect &target);
};

// The tour's dimmed layer with a highlighted hole around the target and the step's card. Taps on
// the dimmed part do nothing. Without a target the card sits in the middle and nothing is
// highlighted.
class SpotlightTourOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit SpotlightTourOverlay(QWidget *parent);

    void showStep(std::optional<QRect> target, const SpotlightTourStep &step, int index, int count, bool dark);
    std::optional<QRect> target() const { return m_target; }
    // The highlighted hole: the target grown by 6 on every side.
    std::optional<QRect> hole() const;
    QFrame *card() const { return m_card; }

signals:
    void nextClicked();
    void skipClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placeCard();

    std::optional<QRect> m_target;
    bool m_dark = false;
    QFrame *m_card;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_body;
    QLabel *m_counter;
    QPushButton *m_skip;
    QPushButton *m_next;
};
