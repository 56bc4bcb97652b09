#pragma once

#include <QtGlobal>

#include <algorithm>

// Tall areas painted in bands of rows. The raster painter shares out a fill, gradient or line of 96
// device rows or more to the thread pool and waits for it; waking the pool's threads costs more than
// such a fill on this kind of machine, and on a busy one the UI thread waits for cores it does not
// get. A band of 64 device rows or fewer is filled on the painting thread alone (a fill is shared
// out by the runs of pixels it makes, one a row for a plain fill).
namespace PaintBands {
// Whether a fill over that many device rows is shared out to the pool.
inline bool sharedOut(qreal deviceRows)
{
    return deviceRows >= 96;
}
// A band's height in the painter's logical pixels, at the device's pixel ratio.
inline int rows(qreal ratio)
{
    return std::max(1, int(64 / ratio));
}
// The same for an antialiased shape: its edges make several runs of pixels a row, and the painter
// counts runs, so its bands are 8 device rows.
inline int antialiasedRows(qreal ratio)
{
    return std::max(1, int(8 / ratio));
}
} // namespace PaintBands
