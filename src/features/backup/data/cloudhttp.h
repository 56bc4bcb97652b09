#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

class QNetworkAccessManager;

// One HTTP exchange of the cloud backups: the status (0 when the server never answered) and the
// whole body. Its own name: the catalogue's HttpAnswer has another layout, and two classes of one
// name share one copy of every coroutine template made for them.
struct CloudAnswer
{
    int status = 0;
    QByteArray body;
    bool ok() const { return status >= 200 && status <= 299; }
};

namespace CloudHttp {

enum class Deadline {
    wholeAnswer, // the whole answer must have arrived in time
    headers,     // only the answer's headers must have arrived in time (long uploads)
    none,
};

// Sends the request and waits for the answer. Raises BackupException with `timeoutText` when the
// deadline passes, or with the network's sentence when no answer came at all; an answer with any
// HTTP status is returned.
QCoro::Task<CloudAnswer> send(QNetworkAccessManager &network, QNetworkRequest request, QByteArray verb, QByteArray body,
                              std::chrono::milliseconds timeout, Deadline deadline, QString timeoutText);

} // namespace CloudHttp
