#pragma once

// A view that closes on a click (a sheet whose row picks and closes it) is gone before the second
// click of a double click lands: that click reaches whatever lay beneath, which acts on it as on a
// click of its own. Such a view calls watch() as it opens and swallowNext() as it closes: a press
// that follows within the double-click interval and distance of the click that closed it is that
// second click, and neither it nor its release reaches the window. Any other press acts as ever.
namespace SecondClickGuard {
// Starts noting when and where the mouse is pressed, once for the application.
void watch();
void swallowNext();
} // namespace SecondClickGuard
