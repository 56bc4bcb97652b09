#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

#include "core/platform/httpexchange.h"

class QObject;

// What the network module (network/httpmodule.cpp, which links the network library) offers App;
// http.cpp opens it with the first exchange (core/platform/latemodule.h).
struct HttpModuleEntries
{
    // A new access manager, living on the calling thread.
    QObject *(*makeManager)();
    // One exchange through `manager`, one made by makeManager(); as httpSend() says.
    QCoro::Task<HttpAnswer> (*send)(QObject &manager, HttpRequest request, QByteArray verb, QByteArray body,
                                    HttpDeadline deadline, std::chrono::milliseconds timeout, HttpBodySink sink);
    // As isLoopbackAddress() says.
    bool (*isLoopback)(const QString &host);
};

extern "C" const HttpModuleEntries *zembiraHttpModule();
