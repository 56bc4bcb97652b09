#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QRegion>
#include <QStringList>
#include <QWidget>

// The column captions of a table's header that are narrower than their text.
inline QStringList clippedCaptions(QHeaderView &header)
{
    QStringList found;
    if (!header.model() || header.orientation() != Qt::Horizontal)
        return found;
    const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int i = 0; i < header.count(); ++i) {
        const QString text = header.model()->headerData(i, Qt::Horizontal).toString();
        const int wanted = QFontMetrics(header.font()).horizontalAdvance(text) + margin;
        if (!header.isSectionHidden(i) && !text.isEmpty() && wanted > header.sectionSize(i))
            found << QStringLiteral("%1 caption \"%2\" %3 wide wants %4")
                         .arg(header.parentWidget() ? header.parentWidget()->objectName() : QString(), text)
                         .arg(header.sectionSize(i))
                         .arg(wanted);
    }
    return found;
}

// The texts on screen that their control cannot show whole: a button or a one-line label narrower
// or lower than its own size hint, one that its parent cuts off, or a table's column caption
// narrower than its text. Each entry names the control, its text and the sizes.
inline QStringList clippedTexts(QWidget &root)
{
    QStringList found;
    for (QWidget *w : root.findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != root.window())
            continue;
        if (auto *header = qobject_cast<QHeaderView *>(w)) {
            found << clippedCaptions(*header);
            continue;
        }
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap() && label->pixmap().isNull())
            text = label->text();
        if (text.trimmed().isEmpty())
            continue;
        const QSize hint = w->sizeHint();
        const QRect shown = w->visibleRegion().boundingRect();
        const bool narrow = hint.width() > w->width() || hint.height() > w->height() + 2;
        // Cut by its parent: part of it out of view while the rest shows (a list scrolled past a
        // control hides it whole).
        const bool cut = !shown.isEmpty() && (shown.width() < w->width() || shown.height() < w->height() - 2);
        if (narrow || cut)
            found << QStringLiteral("%1 \"%2\" %3x%4 shown %5x%6 wants %7x%8")
                         .arg(w->objectName(), text)
                         .arg(w->width())
                         .arg(w->height())
                         .arg(shown.width())
                         .arg(shown.height())
                         .arg(hint.width())
                         .arg(hint.height());
    }
    return found;
}
