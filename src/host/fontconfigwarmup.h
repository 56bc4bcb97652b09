#pragma once

// Loads the system's font configuration on a thread of its own while the application and the
// main window are being set up, so that the window's first text does not wait for it on the UI
// thread. The configuration is the very one Qt loads itself; only the moment changes.
namespace FontconfigWarmUp {
// Starts the loading; call once, at the top of main(), before the QApplication exists.
void start();
// Waits until the loading has finished; does nothing when it was never started or has been
// waited for. Call on the UI thread before the first widget is shown.
void finish();
} // namespace FontconfigWarmUp
