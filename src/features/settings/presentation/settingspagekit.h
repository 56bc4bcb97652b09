#pragma once

#include <QString>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The pieces the pages opened from the settings (Team & Devices, Shop Profile, Payment Settings)
// share: the title bar with its way back, the scrolling body and the plain rounded card.
namespace SettingsPageKit {

struct PageFrame
{
    QHBoxLayout *titleBar = nullptr; // back button and title; controls may be added at its end
    QVBoxLayout *body = nullptr;     // the column of the page under the title bar
};
// How the body under the title bar scrolls: not at all, as a plain vertical scroll area, or as a
// long form whose every wheel notch glides one fixed step (DampedScrollView).
enum class BodyScroll { none, plain, damped };
// Lays out `page` as a title bar over a body. The back button ("Back" for screen readers) and
// Escape close the page, or run `leave` when the page decides itself how it is left.
PageFrame buildPage(QWidget *page, const QString &title, BodyScroll scroll = BodyScroll::plain,
                    std::function<void()> leave = {});

// A full-width rounded card with a thin border; in the light look it also has a faint shadow.
QFrame *card(bool dark, QWidget *parent, QVBoxLayout *&content);
// Re-applies the card's look after the dark-mode flag changed.
void styleCard(QFrame *card, bool dark);

// A bold heading inside a card.
QLabel *heading(const QString &text, QWidget *parent);
// A wrapped line of smaller, muted text.
QLabel *note(const QString &text, QWidget *parent);

} // namespace SettingsPageKit
