#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// What the router does to its pages apart from choosing them: the backdrop of a page above the
// shell, the page a location without a route shows, and the taking down of a page that closed.
namespace RouterPages {

// A page above the shell covers the whole window: the wrapper paints the look's background, or the
// window's own dark colour would show through a page that leaves its background to its parent.
QWidget *wrapAboveShell(QWidget *page);

// "Page not found" for the location; its button runs `goHome` while `context` lives.
QWidget *missingPage(const QString &location, QObject *context, std::function<void()> goHome);

// Takes a closed page (its wrapper) off its stack and out of sight, stops its building steps and
// deletes it once the window has repainted without it.
void takeDown(QWidget *wrapper);

// Hands the keyboard focus back to the control that opened a closed page, once the page below shows.
void giveFocusBack(QWidget *widget);

} // namespace RouterPages
