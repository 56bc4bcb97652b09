#include "features/billing/presentation/register/registerchromelook.h"

#include <QFont>
#include <QFrame>
#include <QPainter>
#include <QPushButton>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"

using namespace Qt::Literals::StringLiterals;

namespace RegisterChromeLook {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QString rgba(const QColor &c)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void setSheet(QWidget *w, const QString &sheet)
{
    // Restyling is not free, and the bar is rendered on every change of the bill.
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

StatusChip::StatusChip(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    QFont font = AppTheme::font(TextStyle::labelSmall);
    font.setWeight(QFont::DemiBold);
    setFont(font);
}

void StatusChip::setLook(const QString &icon, const QColor &colour)
{
    m_icon = icon;
    m_colour = colour;
    // The room for the icon is padding: a style sheet sets a label's margins itself.
    setSheet(this,
             u"QLabel { color: %1; padding-left: %2px; }"_s.arg(rgba(colour)).arg(icon.isEmpty() ? 0 : iconSize + 4));
    update();
}

void StatusChip::setName(const QString &name)
{
    setToolTip(name);
    setAccessibleName(name);
}

void StatusChip::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_icon.isEmpty())
        return;
    QPainter p(this);
    p.drawPixmap(0, (height() - iconSize) / 2,
                 AppIcons::pixmap(m_icon, m_colour, iconSize, false, ThemeColors::onFill, devicePixelRatioF()));
}

void styleAction(QPushButton *b, const QString &icon, const QColor &ink, const QColor &border, const AppColors &c)
{
    b->setIcon(AppIcons::icon(icon, ink));
    setSheet(b, u"QPushButton { background: transparent; color: %1; border: 2px solid %2; border-radius: 8px;"
                " padding: 4px 10px; font-size: 13px; font-weight: 700; }"
                " QPushButton:hover { background: %3; }"
                " QPushButton:focus { border: 2px solid %4; }"_s.arg(ink.name(), rgba(border),
                                                                     rgba(withAlpha(ink, 0.08)), c.onSurface.name()));
}

// No box, the chips' text size, so it fits the bar's height.
void setStatusButtonColour(QPushButton *button, const QColor &colour, const AppColors &c)
{
    const QFont font = AppTheme::font(TextStyle::labelSmall);
    setSheet(button, u"QPushButton { color: %1; background: transparent; border: 1px solid transparent;"
                     u" padding: 0px 2px; font-size: %2px; font-weight: 600; }"
                     u" QPushButton:focus { border: 1px solid %3; }"_s.arg(colour.name())
                         .arg(font.pixelSize())
                         .arg(c.onSurface.name()));
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 12);
    return line;
}

} // namespace RegisterChromeLook

using namespace RegisterChromeLook;

// A choice of a row of choices (layout switch, compact segments): the chosen one filled with the
// accent and white, the others plain in `ink` with the given border colour. The focused one is
// ringed in the text colour; every border is as wide as the ring, so the focus moves nothing.
void styleRegisterChoice(QPushButton *b, const QString &icon, bool chosen, const QColor &accent, const QColor &ink,
                         const AppColors &c, const QColor &border)
{
    const QColor fg = chosen ? ThemeColors::onFill : ink;
    b->setIcon(AppIcons::icon(icon, fg));
    setSheet(b, u"QPushButton { background: %1; color: %2; border: %3; border-radius: 8px; padding: 4px 12px;"
                " font-size: 14px; font-weight: %4; }"
                " QPushButton:hover { background: %5; }"
                " QPushButton:focus { border: 2px solid %6; }"_s.arg(
                    chosen ? accent.name() : u"transparent"_s, fg.name(),
                    u"2px solid "_s + (chosen ? u"transparent"_s : rgba(border)), chosen ? u"700"_s : u"500"_s,
                    chosen ? accent.name() : rgba(withAlpha(accent, 0.1)), c.onSurface.name()));
}
