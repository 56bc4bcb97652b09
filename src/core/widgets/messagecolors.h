#pragma once

#include <QColor>

// The fixed colours of messages and status marks, the same in both looks: the bottom messages of
// sales and printing, the printer states, and the red and green of form and save messages.
namespace MessageColors {
inline const QColor success = QColor(0xFF38A169);
inline const QColor danger = QColor(0xFFE53E3E);
inline const QColor warning = QColor(0xFFED8936);
inline const QColor muted = QColor(0xFF718096);
inline const QColor neutral = QColor(0xFF323232);
inline const QColor errorText = QColor(0xFFD32F2F);
inline const QColor successText = QColor(0xFF2E7D32);
// The messages of backups, restores and the bill archive: running, done, failed, cancelled.
inline const QColor running = QColor(0xFF1976D2);
inline const QColor done = QColor(0xFF388E3C);
inline const QColor failed = QColor(0xFFD32F2F);
inline const QColor cancelled = QColor(0xFFF57C00);
} // namespace MessageColors
