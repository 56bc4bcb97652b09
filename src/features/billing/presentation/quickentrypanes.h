#pragma once

#include <QStackedWidget>
#include <QString>

#include <optional>

#include "core/database/records.h"

class QLabel;
class QListView;

// Quick entry's big panel: the catalogue list (or a line in its place), the item found for the
// typed code, or "Item not found" with a way back.
class QuickEntryLookupPanes : public QStackedWidget
{
    Q_OBJECT
public:
    QuickEntryLookupPanes(QListView *list, QWidget *parent);
    // The list, or the message in its place.
    void showList(const std::optional<QString> &message);
    void showFound(const Item &item, const QString &symbol, bool askingQuantity);
    void showMissing(const QString &code);

signals:
    void retryClicked();

private:
    QStackedWidget *m_listPane = nullptr;
    QLabel *m_listMessage = nullptr;
    QLabel *m_foundName = nullptr;
    QLabel *m_foundCode = nullptr;
    QLabel *m_foundPrice = nullptr;
    QLabel *m_foundHint = nullptr;
    QLabel *m_notFoundCode = nullptr;
};
