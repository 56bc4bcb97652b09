#pragma once

#include <QLabel>

#include <memory>

#include "core/providers/live.h"
#include "features/inventory/data/catalogueproviders.h"

// The line under the products screen's title: what the screen is for and how many products the
// shop has, or a warning when the table holds only the first of them. The count is watched only
// while the line is shown and computed afresh when it comes back.
class ProductCountLine : public QLabel
{
    Q_OBJECT
public:
    ProductCountLine(Live<ItemCountWatcher> itemCount, QWidget *parent);
    ~ProductCountLine() override;

    // `loaded` is the number of products the table was given.
    void refresh(bool shown, qint64 loaded);

private:
    void showCount();

    Live<ItemCountWatcher> m_itemCount;
    std::shared_ptr<ItemCountWatcher> m_count;
    QObject m_countOwner;
    qint64 m_loaded = 0;
};
