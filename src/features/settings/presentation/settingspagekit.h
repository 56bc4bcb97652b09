#pragma once

#include <QString>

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
// Lays out `page` as a title bar over a body. The back button ("Back" for screen readers) and
// Escape close the page. With `scrolls` the body sits in a vertical scroll area.
PageFrame buildPage(QWidget *page, const QString &title, bool scrolls = true);

// A full-width rounded card with a thin border; in the light look it also has a faint shadow.
QFrame *card(bool dark, QWidget *parent, QVBoxLayout *&content);
// Re-applies the card's look after the dark-mode flag changed.
void styleCard(QFrame *card, bool dark);

// A bold heading inside a card.
QLabel *heading(const QString &text, QWidget *parent);
// A wrapped line of smaller, muted text.
QLabel *note(const QString &text, QWidget *parent);

} // namespace SettingsPageKit
