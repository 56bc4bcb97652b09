#pragma once

#include <QMargins>

class QWidget;

// Layout rules that follow the window's width.
class ResponsiveLayout
{
public:
    static constexpr int compactBreakpoint = 720;
    // The window is narrower than 720 logical pixels.
    static bool isCompact(const QWidget *widget);
    static bool isCompactWidth(int width) { return width < compactBreakpoint; }
    // Page padding (left, top, right, bottom) for the window's width.
    static QMargins screenPadding(const QWidget *widget);
    static QMargins screenPaddingForWidth(int width);
};
