#pragma once

class BinaryMessenger;
class QWidget;

// What the stand-in for the application library's entry point saw.
namespace AppEntryStub {
extern int calls;
extern QWidget *contentArea;
extern BinaryMessenger *messenger;
void reset();
} // namespace AppEntryStub
