#include <QApplication>
#include <QWidget>

#include "appentry.h"
#include "core/platform/binarymessenger.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BinaryMessenger messenger;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zembira"));
    window.resize(1200, 700);
    zembiraAppMain(&window, &messenger);
    window.show();
    return app.exec();
}
