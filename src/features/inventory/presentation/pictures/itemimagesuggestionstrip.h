#pragma once

#include <QListView>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/platform/http.h"
#include "features/inventory/domain/itemimagesuggestion.h"

class QStandardItemModel;

// The row of suggested pictures under the product picture: one 84-pixel tile per suggestion (its
// picture over its label), the tile whose key equals the selected key framed in the accent colour.
// Click, Enter or Space takes a tile. Remote pictures are fetched once per address.
class ItemImageSuggestionStrip : public QListView
{
    Q_OBJECT
public:
    explicit ItemImageSuggestionStrip(QWidget *parent = nullptr);

    void setSuggestions(const QList<ItemImageSuggestion> &suggestions, const std::optional<QString> &selectedKey);
    const QList<ItemImageSuggestion> &suggestions() const { return m_suggestions; }
    const std::optional<QString> &selectedKey() const { return m_selectedKey; }

signals:
    void selected(const ItemImageSuggestion &suggestion);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage pictureFor(const ItemImageSuggestion &s);
    QCoro::Task<> fetchRemote(QString url);

    QStandardItemModel *m_model;
    QList<ItemImageSuggestion> m_suggestions;
    std::optional<QString> m_selectedKey;
    HttpClient m_http;
    QHash<QString, QImage> m_remote;
    QSet<QString> m_fetching;
};
