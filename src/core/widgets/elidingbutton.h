#pragma once

#include <QFontMetrics>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>
#include <type_traits>

// A push or tool button that draws its text whole while it has the width its size hint asks for,
// and else cut at its end with "…", keeping a given end (a menu's arrow) whole after the cut: a style
// cuts a text too wide for its button wherever its box ends, at both ends for a centred one, taking
// a word's start. It asks for its whole text but can be made as narrow as "…" and that end.
template <class Button> class ElidingButton : public Button
{
    static_assert(std::is_same_v<Button, QPushButton> || std::is_same_v<Button, QToolButton>);

public:
    using Button::Button;

    // The end of the text that stays whole when the rest is cut ("  ▾"); only when the text ends so.
    void setKeptEnd(const QString &end)
    {
        m_keptEnd = end;
        this->update();
    }

    // The text as drawn at the current width.
    QString shownText() const
    {
        const QString whole = this->text();
        const int room = this->width() - chrome();
        if (textWidth(whole) <= room)
            return whole;
        const QString end = !m_keptEnd.isEmpty() && whole.endsWith(m_keptEnd) ? m_keptEnd : QString();
        const QString body = whole.left(whole.size() - end.size());
        const QFontMetrics metrics = this->fontMetrics();
        // The cut is measured by the glyphs' advance, the button by the text's size: they can differ
        // by a pixel where the two parts meet.
        QString shown;
        for (int budget = room - metrics.horizontalAdvance(end); budget >= 0; --budget) {
            shown = metrics.elidedText(body, Qt::ElideRight, budget) + end;
            if (textWidth(shown) <= room)
                break;
        }
        return shown;
    }

    QSize minimumSizeHint() const override
    {
        const QSize least = Button::minimumSizeHint();
        const int width = chrome() + textWidth(QStringLiteral("…") + m_keptEnd);
        return {std::min(least.width(), width), least.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        if constexpr (std::is_same_v<Button, QToolButton>) {
            QStyleOptionToolButton option;
            this->initStyleOption(&option);
            option.text = shownText();
            painter.drawComplexControl(QStyle::CC_ToolButton, option);
        } else {
            QStyleOptionButton option;
            this->initStyleOption(&option);
            option.text = shownText();
            painter.drawControl(QStyle::CE_PushButton, option);
        }
    }

private:
    // The width of a text as the button sizes itself by it.
    int textWidth(const QString &text) const { return this->fontMetrics().size(Qt::TextShowMnemonic, text).width(); }
    // What the style puts around the text: its box, padding, icon and arrow.
    int chrome() const { return std::max(0, Button::sizeHint().width() - textWidth(this->text())); }

    QString m_keptEnd;
};
