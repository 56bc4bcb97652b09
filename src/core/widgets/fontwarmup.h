#pragma once

// Readies the fonts screens draw with (the font database, regular and bold faces, the fallback
// faces for emoji and the rupee sign) on a pool thread, so that the first screen that lays out
// such text does not pay for it on the UI thread.
namespace FontWarmUp {
// Starts the warm-up the first time it is called; later calls do nothing. Call on the UI thread.
void start();
} // namespace FontWarmUp
