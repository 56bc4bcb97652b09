#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The look shared by the parts of the Backup & Sync tab.
namespace BackupSyncKit {

// A bold, slightly larger section title.
QLabel *sectionTitle(const QString &text);
// A framed card; `inner` receives its column.
QFrame *card(QVBoxLayout *&inner);
// An outlined action; a warning one (a restore) in the warning colour.
QPushButton *actionButton(const QString &text, const QString &objectName, bool warning = false);
QLabel *wrapped(const QString &text, const QString &objectName = {});

} // namespace BackupSyncKit
