#pragma once

#include <QDate>
#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// Asks over `parent` for an estimate's last valid day, from today to a year ahead, starting at
// `current` (a week ahead when there is none); none when cancelled.
QCoro::Task<std::optional<QDate>> pickValidUntilDate(QWidget *parent, std::optional<QDateTime> current);
