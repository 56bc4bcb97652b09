#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/live.h"
#include "features/inventory/domain/cataloguesearch.h"

// The products screen's search over the whole catalogue: each text is matched against the catalogue
// index in memory (waiting only for its first read and for writes still being applied), and only
// the newest text's answer is kept.
class ProductSearch : public QObject
{
    Q_OBJECT
public:
    // The catalogue index is read for each search: a restore replaces it.
    explicit ProductSearch(Live<CatalogueSearch> catalogue, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    bool isActive() const { return !m_text.isEmpty(); }
    // The newest text's answer; none while it is under way or when the catalogue could not be read.
    const std::optional<QList<Item>> &result() const { return m_result; }
    // Why the newest text found no answer: the catalogue could not be read. The next search reads
    // it again.
    const QString &failure() const { return m_failure; }
    int finished() const { return m_finished; }
    bool isSettled() const { return m_started == m_finished; }

    // A new text, searched in one category or all; an empty one stops searching and drops the
    // answers still under way.
    void setText(const QString &text, std::optional<qint64> categoryId);
    // Searches the same text again (the catalogue or the category changed).
    QCoro::Task<> run(std::optional<qint64> categoryId);

signals:
    void answered();

private:
    Live<CatalogueSearch> m_catalogue;
    QString m_text;
    int m_request = 0;
    int m_started = 0;
    int m_finished = 0;
    std::optional<QList<Item>> m_result;
    QString m_failure;
};
