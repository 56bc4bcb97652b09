#include "appentry.h"

// The restart cases use the host's preference plug-in without the application library's entry.
void zembiraAppMain(QWidget *, BinaryMessenger *)
{
}
