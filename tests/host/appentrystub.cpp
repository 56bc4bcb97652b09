#include "appentrystub.h"

#include "appentry.h"

namespace AppEntryStub {
int calls = 0;
QWidget *contentArea = nullptr;
BinaryMessenger *messenger = nullptr;
void reset()
{
    calls = 0;
    contentArea = nullptr;
    messenger = nullptr;
}
} // namespace AppEntryStub

// The host's tests link no application library: this records the start instead.
void zembiraAppMain(QWidget *contentArea, BinaryMessenger *messenger)
{
    ++AppEntryStub::calls;
    AppEntryStub::contentArea = contentArea;
    AppEntryStub::messenger = messenger;
}
