#pragma once

class ProviderContainer;
class QWidget;

// Binds the app-wide provider container to a widget tree, so that any widget inside can reach it.
class ProviderScope
{
public:
    static void attach(QWidget *root, ProviderContainer *container);
    // The container of the nearest bound ancestor (or the widget itself); null when none.
    static ProviderContainer *of(const QWidget *widget);
};
