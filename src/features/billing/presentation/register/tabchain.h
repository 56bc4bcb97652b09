#pragma once

#include <QList>
#include <QWidget>

// Tab order helpers for views put together from parts built at different times: the keyboard
// follows the order built last unless it is set.

// The widgets under `root` (itself included) that Tab stops at, in their present tab order.
inline QList<QWidget *> tabStopsWithin(QWidget *root)
{
    QList<QWidget *> stops;
    if (!root)
        return stops;
    QWidget *w = root;
    do {
        if ((w == root || root->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops << w;
        w = w->nextInFocusChain();
    } while (w && w != root);
    return stops;
}

// Tab goes through the widgets in the order given.
inline void chainTabs(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
