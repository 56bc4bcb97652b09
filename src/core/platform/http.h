#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkRequest;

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

// Sends the request over the access manager (which must live on the calling thread) and waits for
// the answer within the deadline. A redirect is followed unless it leads from https to http.
QCoro::Task<HttpAnswer> httpSend(QNetworkAccessManager &network, QNetworkRequest request, QByteArray verb,
                                 QByteArray body, HttpDeadline deadline, std::chrono::milliseconds timeout,
                                 HttpBodySink sink = nullptr);

// One GET of an address from outside: one without a scheme fails without a request.
QCoro::Task<HttpAnswer> httpGet(QNetworkAccessManager &network, QUrl url, HttpDeadline deadline,
                                std::chrono::milliseconds timeout,
                                std::vector<std::pair<QByteArray, QByteArray>> headers = {});

// The body as text by the charset of its Content-Type: the named charset when there is one, UTF-8
// for JSON without one, otherwise Latin-1.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);
