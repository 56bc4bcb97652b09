#pragma once

#include <QApplication>

#include "benchutil.h"

// The main of a benchmark that builds widgets: a widget application, offscreen unless a platform
// is chosen, on a thread scheduled as the application's UI thread is.
#define ZEMBIRA_WIDGETS_BENCH_MAIN()                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        UiThreadLatency::requestShortSlice();                                                                          \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        QApplication app(argc, argv);                                                                                  \
        return runBenchmarks(argc, argv);                                                                              \
    }
