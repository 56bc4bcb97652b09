#include "appentry.h"

#include "app/appmain.h"

void zembiraAppMain(QWidget *contentArea, BinaryMessenger *messenger)
{
    // Runs on the UI thread's event loop; its first waits let the host finish showing the window.
    AppMain::run(contentArea, messenger);
}
