#pragma once

#include <QApplication>

#include "benchutil.h"
#include "core/look/apptheme.h"
#include "host/hoststyle.h"

// The application of a benchmark that builds widgets, made in main() as `app`: a widget
// application, offscreen unless a platform is chosen, on a thread scheduled as the application's UI
// thread is, with the look a user's run has (the host's style under the application's light look
// and its style sheet), which every widget is styled and painted through.
#define ZEMBIRA_WIDGETS_BENCH_APPLICATION(app)                                                                         \
    UiThreadLatency::requestShortSlice();                                                                              \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                                \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
    QApplication app(argc, argv);                                                                                      \
    QApplication::setStyle(new HostStyle);                                                                             \
    AppTheme::apply(false)

// The main of a benchmark that builds widgets: the application above, then the benchmarks.
#define ZEMBIRA_WIDGETS_BENCH_MAIN()                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        ZEMBIRA_WIDGETS_BENCH_APPLICATION(app);                                                                        \
        return runBenchmarks(argc, argv);                                                                              \
    }
