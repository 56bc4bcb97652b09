/*
 * Calls UiThreadLatency::requestShortSlice and FontconfigWarmUp::start before QApplication exists,
 * then launches the host's event loop.
 */
#include <QApplication>

#include "host/fontconfigwarmup.h"
#include "host/hostapplication.h"
#include "host/uithreadlatency.h"

int main(int argc, char **argv)
{
    UiThreadLatency::requestShortSlice();
    FontconfigWarmUp::start();
    QApplication app(argc, argv);
    HostApplication host;
    host.launch();
    return app.exec();
}
