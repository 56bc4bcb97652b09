#pragma once

#include <functional>

class QObject;

// Readies the fonts screens draw with (the font database, regular and bold faces, the fallback
// faces for emoji and the rupee sign) on a pool thread, so that the first screen that lays out
// such text does not pay for it on the UI thread.
namespace FontWarmUp {
// Starts the warm-up the first time it is called; later calls start nothing. Call on the UI
// thread. `then`, when given, runs on the UI thread in an event-loop turn of its own once the
// pool's part is done (at once in a later turn when the warm-up had already been started), unless
// `context` is gone by then.
void start(QObject *context = nullptr, std::function<void()> then = {});
// Measures the payment symbols with the application font on the calling thread. A thread keeps
// its own font faces, so what the pool readied does not spare the UI thread loading the emoji
// fallback face the first time a table measures its payment column; this pays for it at a moment
// of the caller's choosing.
void meetPaymentSymbols();
} // namespace FontWarmUp
