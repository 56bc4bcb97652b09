#pragma once

#include <QString>

#include <functional>

#include "core/router/routematch.h"

class ProviderContainer;
class QWidget;

// The frame around the pages inside the shell; told the path of the page it shows.
class ShellFrame
{
public:
    virtual ~ShellFrame() = default;
    virtual QWidget *frameWidget() = 0;
    virtual void setLocation(const QString &path) = 0;
};

// One path of the route table and how its page is built.
struct RouteDefinition
{
    QString path;
    bool insideShell = true;
    std::function<QWidget *(ProviderContainer &, const RouteMatch &)> build;
};
