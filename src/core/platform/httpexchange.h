#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

// The values of one HTTP exchange, as App (http.h) and the network module (httpmodule.h) share them.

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
