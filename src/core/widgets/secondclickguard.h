#pragma once

// A view that closes on a click (a sheet whose row picks and closes it) is gone before the second
// click of a double click lands: that click reaches whatever lay beneath, which acts on it as on a
// click of its own. Called as such a view closes, the second click that may follow reaches no
// control. Any other press, of a button or a key, ends the guard: the user's next click acts.
namespace SecondClickGuard {
void swallowNext();
}
