#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"

class AppDatabase;

// The products screen's search beyond the loaded rows: each text is searched on the database
// worker, only the newest text's answer is kept, and a search typed over before its turn there
// does not run at all.
class ProductSearch : public QObject
{
    Q_OBJECT
public:
    explicit ProductSearch(std::function<std::shared_ptr<AppDatabase>()> db, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    bool isActive() const { return !m_text.isEmpty(); }
    // The newest text's answer; none while it is under way.
    const std::optional<QList<Item>> &result() const { return m_result; }
    int finished() const { return m_finished; }
    bool isSettled() const { return m_started == m_finished; }

    // A new text, searched in one category or all; an empty one stops searching and drops the
    // answers still under way.
    void setText(const QString &text, std::optional<qint64> categoryId);
    // Searches the same text again (the catalogue or the category changed).
    QCoro::Task<> run(std::optional<qint64> categoryId);

signals:
    void answered();
    // The newest search failed with this error.
    void failed(const QString &error);

private:
    std::function<std::shared_ptr<AppDatabase>()> m_db;
    QString m_text;
    int m_request = 0;
    // The newest search, read on the database worker.
    std::shared_ptr<std::atomic<int>> m_newest = std::make_shared<std::atomic<int>>(0);
    int m_started = 0;
    int m_finished = 0;
    std::optional<QList<Item>> m_result;
};
