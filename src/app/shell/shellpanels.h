#pragma once

#include <QColor>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

#include "app/shell/navitems.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"

// The bottom area of the compact layout, and the "More" sheet's panel.
class PaintedPanel : public QWidget
{
public:
    using QWidget::QWidget;
    void setColor(const QColor &c)
    {
        m_color = c;
        update();
    }
    int radius = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        if (radius > 0) {
            p.drawRoundedRect(rect().adjusted(0, 0, 0, radius), radius, radius);
        } else {
            p.drawRect(rect());
        }
    }

private:
    QColor m_color = AppTheme::lightSurface;
};

// The dimmed layer behind the "More" sheet; a tap on it closes the sheet.
class Scrim : public QWidget
{
public:
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), ThemeColors::drawerScrim);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        e->accept();
        if (onTap)
            onTap();
    }
};

// What the "More" sheet's lines do: pick a destination by its index in the nav items, switch the
// look, or close the sheet (a tap beside it).
struct MoreSheetActions
{
    std::function<void(int index)> pick;
    std::function<void()> toggleTheme;
    std::function<void()> dismiss;
};

// Shows the compact layout's "More" sheet over `over`: the destinations past the bottom bar's four,
// then the look switch, on a panel above a dimmed layer. Returns the layer, which owns the sheet.
QWidget *showMoreSheet(QWidget *over, bool dark, const QList<NavItem> &items, int selectedIndex,
                       MoreSheetActions actions);
