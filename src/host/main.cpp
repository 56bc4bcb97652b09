#include <QApplication>

#include "host/hostapplication.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    HostApplication host;
    host.launch();
    return app.exec();
}
