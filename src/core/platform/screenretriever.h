#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// One display as the screen-information plug-in describes it, in logical pixels.
struct ScreenDisplay
{
    QString id;
    QString name;
    QRectF geometry;
    // The area not taken by panels and docks.
    QRectF visibleArea;
    double scaleFactor = 1.0;
};

// Displays and the mouse pointer's position from the screen-information plug-in (methods
// getPrimaryDisplay → display map, getAllDisplays → {displays: [display map]}, getCursorScreenPoint
// → {dx, dy}; a display map is {id, name, x, y, width, height, visibleX, visibleY, visibleWidth,
// visibleHeight, scaleFactor}). Throws PlatformException.
class ScreenRetriever
{
public:
    explicit ScreenRetriever(BinaryMessenger *messenger);

    QCoro::Task<ScreenDisplay> getPrimaryDisplay();
    QCoro::Task<QList<ScreenDisplay>> getAllDisplays();
    QCoro::Task<QPointF> getCursorScreenPoint();

    static ScreenDisplay displayFromMap(const QVariant &value);

private:
    MethodChannel m_channel;
};

extern const Provider<ScreenRetriever> screenRetrieverProvider;
