#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "core/platform/httpexchange.h"

class QObject;

// Holds the access manager a part's exchanges go through (its connections, its cookies). The
// manager is made with the first exchange, on that exchange's thread, where it must stay: the
// network library is opened then, not when the holder is made. Going away, it ends the exchanges
// still under way as cancelled.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

private:
    friend QCoro::Task<HttpAnswer> httpSend(HttpClient &, HttpRequest, QByteArray, QByteArray, HttpDeadline,
                                            std::chrono::milliseconds, HttpBodySink);
    std::unique_ptr<QObject> m_manager;
};

// Sends the request through the client and waits for the answer within the deadline. A redirect is
// followed unless it leads from https to http. When the network module cannot be opened, the answer
// is a failure saying so.
QCoro::Task<HttpAnswer> httpSend(HttpClient &client, HttpRequest request, QByteArray verb, QByteArray body,
                                 HttpDeadline deadline, std::chrono::milliseconds timeout, HttpBodySink sink = nullptr);

// One GET of an address from outside: one without a scheme fails without a request.
QCoro::Task<HttpAnswer> httpGet(HttpClient &client, QUrl url, HttpDeadline deadline, std::chrono::milliseconds timeout,
                                std::vector<std::pair<QByteArray, QByteArray>> headers = {});

// Whether `host` is an IP address of this machine's loopback ("127.0.0.1", "::1"); a name is not.
// Opens the network module; false when it cannot be opened.
bool isLoopbackAddress(const QString &host);

// The body as text by the charset of its Content-Type: the named charset when there is one, UTF-8
// for JSON without one, otherwise Latin-1.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);
