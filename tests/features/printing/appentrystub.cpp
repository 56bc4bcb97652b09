#include "appentry.h"

// These tests use one host plug-in (PDF rendering) without the application library's entry.
void zembiraAppMain(QWidget *, BinaryMessenger *)
{
}
