#pragma once

#include <QProxyStyle>

// The application's Fusion look with the menu bar's overflow arrow drawn in code: the stock arrow is
// an image file, and reading the first image file loads every image-format plug-in of the system.
class HostStyle : public QProxyStyle
{
    Q_OBJECT
public:
    HostStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
