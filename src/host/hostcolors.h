#pragma once

#include <QColor>

// The host's few colours of its own. It cannot include the library's look, so a colour both draw
// is written here with the library's value (MessageColors::danger for a failure's words).
namespace HostColors {
inline const QColor danger = QColor(0xFFE53E3E);
} // namespace HostColors
