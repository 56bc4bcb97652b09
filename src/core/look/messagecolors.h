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
// Deep orange words: an estimate about to run out, a report's warning, a missing company id.
inline const QColor warningText = QColor(0xFFEF6C00);
// The soft fill behind a red mark (the keypad's backspace, a label symbol's refusal).
inline const QColor dangerTint = QColor(0xFFFDECEC);
// Text on a warning-tinted banner (Bluetooth off).
inline const QColor warningOnTint = QColor(0xFFC05621);
// The items list cut at its limit.
inline const QColor caution = QColor(0xFFB7791F);
// An action that overwrites the shop's data (a restore).
inline const QColor overwriteWarning = QColor(0xFFE65100);
// No printer set up.
inline const QColor noPrinter = QColor(0xFFDD6B20);
// A plain note, neither success nor failure (why the items cannot be reordered now).
inline const QColor note = QColor(0xFF4A5568);
// An export running.
inline const QColor exporting = QColor(0xFF1565C0);
// The messages of backups, restores and the bill archive: running, done, failed, cancelled.
inline const QColor running = QColor(0xFF1976D2);
inline const QColor done = QColor(0xFF388E3C);
inline const QColor failed = QColor(0xFFD32F2F);
inline const QColor cancelled = QColor(0xFFF57C00);
// The bill archive's advice to archive old bills.
inline const QColor archiveAdvice = QColor(0xFFF57C00);
inline const QColor archiveAdviceFill = QColor(0xF5, 0x7C, 0x00, 30);
} // namespace MessageColors
