/*
 * Sends one cloud backup request, with a deadline timer that aborts the reply, and waits for it to
 * finish. Cancellation, a time-out or a missing HTTP status becomes a BackupException. Otherwise
 * it returns the status and the whole body, and the reply is deleted later.
 */
#include "features/backup/data/cloudhttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

#include "features/backup/data/backupexception.h"

namespace CloudHttp {

QCoro::Task<CloudAnswer> send(QNetworkAccessManager &network, QNetworkRequest request, QByteArray verb, QByteArray body,
                              std::chrono::milliseconds timeout, Deadline deadline, QString timeoutText)
{
    QNetworkReply *raw =
        body.isNull() ? network.sendCustomRequest(request, verb) : network.sendCustomRequest(request, verb, body);
    // The reply is ours; a manager torn down meanwhile has deleted it already.
    QPointer<QNetworkReply> guard(raw);
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    // The lambda captures timedOut by reference; the timer lives in this frame and is stopped
    // before the frame ends.
    QObject::connect(&timer, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    if (deadline == Deadline::headers)
        QObject::connect(raw, &QNetworkReply::metaDataChanged, &timer, &QTimer::stop);
    if (deadline != Deadline::none)
        timer.start(timeout);
    co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    timer.stop();
    if (!guard)
        throw BackupException(QStringLiteral("The request was cancelled."));
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });
    if (timedOut)
        throw BackupException(timeoutText);
    CloudAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means no HTTP answer came, so the network's error text is raised instead.
    if (answer.status == 0)
        throw BackupException(reply->errorString());
    answer.body = reply->readAll();
    co_return answer;
}

} // namespace CloudHttp
