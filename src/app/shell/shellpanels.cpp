/*
 * Builds the compact layout's "More" sheet: a Scrim covering the given widget, and on it a rounded
 * PaintedPanel anchored to the bottom with a handle, one NavButton line per nav item from index 4
 * on, a divider and a theme switch line. Each line calls back through MoreSheetActions. Returning
 * the scrim lets the caller close the whole sheet by deleting that one widget, since the panel and
 * lines are its children.
 */
#include "app/shell/shellpanels.h"

#include <QFrame>
#include <QVBoxLayout>

#include "app/shell/navrail.h"
#include "core/look/apptheme.h"

using namespace Qt::Literals::StringLiterals;

QWidget *showMoreSheet(QWidget *over, bool dark, const QList<NavItem> &items, int selectedIndex,
                       MoreSheetActions actions)
{
    const AppColors colors = AppTheme::colors(dark);
    auto *scrim = new Scrim(over);
    scrim->setObjectName(u"moreSheet"_s);
    // A press on the scrim runs dismiss.
    scrim->onTap = actions.dismiss;
    scrim->setGeometry(over->rect());

    auto *panel = new PaintedPanel(scrim);
    panel->setObjectName(u"moreSheetPanel"_s);
    // Only the top corners look rounded, since PaintedPanel draws its rectangle extended by the
    // radius below its bottom edge.
    panel->radius = 20;
    panel->setColor(dark ? AppTheme::darkSurface : AppTheme::lightSurface);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 10, 12, 16);
    column->setSpacing(2);
    auto *handle = new QWidget(panel);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(colors.secondaryText.name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    // Starting at 4 skips the items the bottom bar already holds; with four items or fewer only
    // the theme line shows.
    for (int i = 4; i < items.size(); ++i) {
        auto *line = new NavButton(items[i].icon, items[i].railLabel, NavButton::Shape::sheet, panel);
        line->setObjectName(u"more_"_s + appModuleIdName(items[i].module));
        line->setNavIndex(i);
        line->setDark(dark);
        line->setSelectedItem(i == selectedIndex);
        // Each line's lambda keeps its own copy of pick and its index; using the line as the
        // context drops the connection when the sheet is deleted.
        QObject::connect(line, &NavButton::clicked, line, [pick = actions.pick, i] { pick(i); });
        column->addWidget(line);
    }
    auto *divider = new QFrame(panel);
    divider->setProperty("divider", true);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(colors.divider.name(QColor::HexArgb)));
    column->addWidget(divider);
    auto *theme = new NavButton(dark ? u"light_mode"_s : u"dark_mode"_s, dark ? u"Light mode"_s : u"Dark mode"_s,
                                NavButton::Shape::sheet, panel);
    theme->setObjectName(u"moreThemeToggle"_s);
    // -1 marks the theme line as no menu item, so renderSelection never highlights it for a real
    // destination.
    theme->setNavIndex(-1);
    theme->setDark(dark);
    QObject::connect(theme, &NavButton::clicked, theme, actions.toggleTheme);
    column->addWidget(theme);

    const int h = panel->sizeHint().height();
    // The panel sits on the scrim's bottom edge at its hinted height: a scrim 800 tall with a hint
    // of 300 puts it at y 500.
    panel->setGeometry(0, scrim->height() - h, scrim->width(), h);
    scrim->show();
    // Raising puts the sheet above the shell's other children.
    scrim->raise();
    return scrim;
}
