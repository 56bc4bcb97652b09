#include <QApplication>

#include "host/fontconfigwarmup.h"
#include "host/hostapplication.h"

int main(int argc, char **argv)
{
    FontconfigWarmUp::start();
    QApplication app(argc, argv);
    HostApplication host;
    host.launch();
    return app.exec();
}
