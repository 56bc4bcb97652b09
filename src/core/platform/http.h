#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;

// How long one exchange may take before it is given up as timed out.
enum class HttpDeadline {
    wholeAnswer, // the whole answer must have arrived within the time-out
    headers,     // only the answer's headers must have arrived in time (long uploads)
    idle,        // no pause in the transfer may last the time-out
    none,
};

// The outcome of one exchange: the status (0 when no answer came), the body and its Content-Type.
// A failure (no answer, a transfer cut off, the time-out) is an error text, never an exception; an
// answer with any HTTP status is no failure.
struct HttpAnswer
{
    int status = 0;
    QByteArray body{};
    QByteArray contentType{};
    bool timedOut = false;
    // The access manager went away before the answer came.
    bool cancelled = false;
    QString error{};

    bool failed() const { return !error.isEmpty(); }
    // Status 200 exactly.
    bool ok() const { return !failed() && status == 200; }
    // Any 2xx status.
    bool succeeded() const { return !failed() && status >= 200 && status <= 299; }
};

// Receives the body piece by piece as it arrives, in place of HttpAnswer::body.
using HttpBodySink = std::function<void(const QByteArray &piece)>;

// What is asked: the address and the headers, sent in the order they were set (setting a header
// again, whatever its case, replaces the earlier value).
struct HttpRequest
{
    HttpRequest() = default;
    explicit HttpRequest(QUrl address) : url(std::move(address)) {}

    void setRawHeader(QByteArray name, QByteArray value) { headers.emplace_back(std::move(name), std::move(value)); }

    QUrl url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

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
