#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "app/shell/navitems.h"

class QLabel;
class QPainter;
class QRectF;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class OnboardingNavKeys;

// One navigation entry: the item's icon (outlined, or filled when selected) with its label beside
// (rail) or under (bottom bar) it, and an optional orange badge.
class NavButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Shape { rail, bar, sheet };
    NavButton(const QString &icon, const QString &label, Shape shape, QWidget *parent = nullptr);

    void setSelectedItem(bool selected);
    bool isSelectedItem() const { return m_selected; }
    void setShowLabel(bool show);
    void setBadge(bool badge);
    bool hasBadge() const { return m_badge; }
    void setDark(bool dark);
    // Which menu item the button stands for; -1 (the theme switch) stands for none.
    void setNavIndex(int index) { m_navIndex = index; }
    int navIndex() const { return m_navIndex; }
    // The icon's own widget: the tour measures it.
    QWidget *iconWidget() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshIcon();
    void placeIcon();
    void drawPill(QPainter &p, const QRectF &pill) const;

    QString m_icon;
    Shape m_shape;
    bool m_selected = false;
    bool m_showLabel = true;
    bool m_badge = false;
    bool m_dark = false;
    int m_navIndex = -1;
    QLabel *m_iconLabel;
};

// The side rail of wide windows: menu button, the items, and at the bottom the theme switch.
class NavRail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int collapsedWidth = 72;
    static constexpr int extendedWidth = 200;

    explicit NavRail(QWidget *parent = nullptr);

    void setItems(const QList<NavItem> &items, OnboardingNavKeys &keys);
    void setSelectedIndex(int index);
    void setExtended(bool extended, bool animate = true);
    bool isExtended() const { return m_extended; }
    void setDark(bool dark);
    void setSettingsBadge(bool badge);
    void setRailWidth(int width);
    QList<NavButton *> buttons() const { return m_buttons; }

signals:
    void itemClicked(int index);
    void menuClicked();
    void themeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_extended = false;
    bool m_dark = false;
    QList<NavItem> m_items;
    QList<NavButton *> m_buttons;
    QToolButton *m_menu;
    QVBoxLayout *m_itemsLayout;
    QLabel *m_themeCaption;
    QToolButton *m_theme;
    QVariantAnimation *m_animation;
};
