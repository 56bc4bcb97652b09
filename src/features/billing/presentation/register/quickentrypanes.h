#pragma once

#include <QLabel>
#include <QStackedWidget>
#include <QString>

#include <optional>

#include "core/database/records.h"

class ErrorRetryPane;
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

// Quick entry's message line, under the entry: what the last entry did, in green or in red,
// cleared 3 s after it appeared whatever stands there by then. A long cause wraps.
class QuickEntryFeedback : public QLabel
{
public:
    explicit QuickEntryFeedback(QWidget *parent);
    void say(const QString &message, bool success);
};
