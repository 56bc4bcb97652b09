#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <utility>
#include <vector>

class QNetworkAccessManager;

// The answer of one GET: the status (0 when no answer came), the body and its Content-Type. A
// failure to get any answer (no connection, the time-out) is an error text, never an exception.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString error;
    bool ok() const { return error.isEmpty() && status == 200; }
};

// One GET with a time-out over the given access manager (which must live on the calling thread).
QCoro::Task<HttpAnswer> httpGet(QNetworkAccessManager *nam, QUrl url, std::chrono::milliseconds timeout,
                                std::vector<std::pair<QByteArray, QByteArray>> headers = {});

// The body as text by the charset of its Content-Type: the named charset when there is one, UTF-8
// for JSON without one, otherwise Latin-1.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);
