#pragma once

#include <QImage>
#include <QWidget>

class QVariantAnimation;

// The pulsing app icon shown while the database is being prepared; it falls back to a drawn icon
// when the icon image cannot be loaded. The icon and its glow are drawn once (the image on a pool
// thread) and each pulse only draws that picture again at its opacity.
class SplashIcon : public QWidget
{
    Q_OBJECT
public:
    explicit SplashIcon(const QString &imagePath, QWidget *parent = nullptr);
    bool usesFallback() const { return m_fallback; }
    double pulse() const { return m_pulse; }
    void setPulse(double value);
    // The drawn icon with its glow; null until it has been drawn.
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QByteArray m_svg;
    bool m_fallback = false;
    double m_pulse = 1.0;
    QImage m_picture;
    bool m_drawing = false;
};

// What the window shows between start and the first page: icon, name and a progress circle on the
// window's own colour, so nothing flashes in between.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
    // Tests point it at a missing image to see the fallback.
    static void setIconPathForTests(const QString &path);
    SplashIcon *icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SplashIcon *m_icon;
    QVariantAnimation *m_pulse;
};
