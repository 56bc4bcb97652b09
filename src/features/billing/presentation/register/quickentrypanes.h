#pragma once

#include <QStackedWidget>
#include <QString>

#include <optional>

#include "core/database/records.h"

class ErrorRetryPane;
class QLabel;
class QListView;

// Quick entry's big panel: the catalogue list (or a line in its place, or why it could not be read
// with Retry), the item found for the typed code, or "Item not found" with a way back.
class QuickEntryLookupPanes : public QStackedWidget
{
    Q_OBJECT
public:
    QuickEntryLookupPanes(QListView *list, QWidget *parent);
    // The list, or the message in its place.
    void showList(const std::optional<QString> &message);
    // Why the catalogue could not be read, with Retry, in place of the list.
    void showListFailure(const QString &failure);
    void showFound(const Item &item, const QString &symbol, bool askingQuantity);
    void showMissing(const QString &code);

signals:
    // "Try another code" under "Item not found".
    void retryClicked();
    // Retry under a catalogue that could not be read.
    void readRetryClicked();

private:
    QStackedWidget *m_listPane = nullptr;
    QLabel *m_listMessage = nullptr;
    ErrorRetryPane *m_listError = nullptr;
    QLabel *m_foundName = nullptr;
    QLabel *m_foundCode = nullptr;
    QLabel *m_foundPrice = nullptr;
    QLabel *m_foundHint = nullptr;
    QLabel *m_notFoundCode = nullptr;
};
