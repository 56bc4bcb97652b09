#pragma once

#include <QProxyStyle>

// The application's Fusion look with the menu bar's overflow arrow drawn in code: the stock arrow is
// an image file, and reading the first image file loads every image-format plug-in of the system.
// Tall scroll bars are drawn in short bands (core/platform/paintbands.h), each in an image of its
// own: drawn whole, each of their gradients and lines is shared out to the thread pool while the UI
// thread waits.
class HostStyle : public QProxyStyle
{
    Q_OBJECT
public:
    HostStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
