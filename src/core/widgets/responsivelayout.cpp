/*
 * Maps a window's width to compactness and page padding in three bands: below 600, 600 to 719, and
 * 720 or more. A null widget counts as width 0.
 */
#include "core/widgets/responsivelayout.h"

#include <QWidget>

namespace {
int windowWidth(const QWidget *widget)
{
    if (!widget)
        return 0;
    return widget->window()->width();
}
} // namespace

bool ResponsiveLayout::isCompact(const QWidget *widget)
{
    return isCompactWidth(windowWidth(widget));
}

QMargins ResponsiveLayout::screenPadding(const QWidget *widget)
{
    return screenPaddingForWidth(windowWidth(widget));
}

QMargins ResponsiveLayout::screenPaddingForWidth(int width)
{
    if (width < 600)
        return QMargins(12, 12, 12, 16);
    // Width 650 falls through both tests and gets (16, 14, 16, 20).
    if (width >= compactBreakpoint)
        return QMargins(20, 16, 20, 24);
    return QMargins(16, 14, 16, 20);
}
