#pragma once

class BinaryMessenger;
class QWidget;

// The one entry point of the application library: the host's embedding view calls it once with the
// content area to fill and the messenger that reaches the host's plug-ins.
void zembiraAppMain(QWidget *contentArea, BinaryMessenger *messenger);
