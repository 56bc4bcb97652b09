#pragma once

#include <qcoro/qcorotask.h>

#include "core/look/appthemecolors.h"

class BinaryMessenger;
class ProviderContainer;
class QWidget;

// Starts the application in the host's content area: Firebase and analytics, the window's
// preparation, the app-wide provider container, then the view tree from the bootstrap view. A
// failure to start the window or the views shows the start-up error screen.
class AppMain
{
public:
    // Completes when the view tree has been started (or the error screen shown). Never throws.
    static QCoro::Task<> run(QWidget *contentArea, BinaryMessenger *messenger);
    // The container of the running application (null before run).
    static ProviderContainer *container();

    // The window options.
    static constexpr int windowWidth = 1200;
    static constexpr int windowHeight = 700;
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 600;
    static inline const unsigned backgroundColor = ThemeColors::startBackground.rgba();
};


