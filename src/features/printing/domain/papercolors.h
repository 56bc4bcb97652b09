#pragma once

#include <QColor>

// The colours of what is printed: black ink on white paper, and the faint outline drawn round each
// label on a sheet of labels. The look of the screens never changes them.
namespace PaperColors {
inline const QColor paper = QColor(Qt::white);
inline const QColor ink = QColor(Qt::black);
inline const QColor labelOutline = QColor(224, 224, 224);
} // namespace PaperColors
