#pragma once

#include <QWidget>

#include "core/database/records.h"

class QPainter;

// The stock cell: the available quantity in its status colour, and under it a pill naming the
// status. Read-only; a pure function of the item and the theme.
class StockQtyDisplay : public QWidget
{
    Q_OBJECT
public:
    StockQtyDisplay(const Item &item, bool dark, QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // Draws the cell into `rect` (left-aligned, vertically centred); the table's delegate uses it too.
    static void paint(QPainter &p, const QRect &rect, const Item &item, bool dark);
    static QColor quantityColor(const Item &item, bool dark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Item m_item;
    bool m_dark;
};
