#include "core/platform/http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The transfer stopped part way: whatever status came before, the body is not whole.
bool transferBroke(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProtocolFailure:
        return true;
    default:
        return false;
    }
}

} // namespace

QCoro::Task<HttpAnswer> httpSend(QNetworkAccessManager &network, QNetworkRequest request, QByteArray verb,
                                 QByteArray body, HttpDeadline deadline, std::chrono::milliseconds timeout,
                                 HttpBodySink sink)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (deadline == HttpDeadline::idle)
        request.setTransferTimeout(int(timeout.count()));
    QNetworkReply *raw = nullptr;
    if (verb == "GET" && body.isNull())
        raw = network.get(request);
    else if (body.isNull())
        raw = network.sendCustomRequest(request, verb);
    else
        raw = network.sendCustomRequest(request, verb, body);
    // The reply is ours; a manager torn down meanwhile has deleted it already.
    QPointer<QNetworkReply> guard(raw);
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    if (deadline == HttpDeadline::headers)
        QObject::connect(raw, &QNetworkReply::metaDataChanged, &timer, &QTimer::stop);
    if (deadline == HttpDeadline::wholeAnswer || deadline == HttpDeadline::headers)
        timer.start(timeout);
    if (sink)
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &sink] { sink(raw->readAll()); });
    co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    timer.stop();

    HttpAnswer answer;
    if (!guard) {
        answer.cancelled = true;
        answer.error = u"The request was cancelled."_s;
        co_return answer;
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // An aborted reply is closed and has nothing left to read.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    if (!sink)
        answer.body = rest;
    else if (!rest.isEmpty())
        sink(rest);
    // Qt's own idle time-out ends the transfer as cancelled.
    const QNetworkReply::NetworkError error = reply->error();
    answer.timedOut = timedOut || (deadline == HttpDeadline::idle && error == QNetworkReply::OperationCanceledError);
    if (answer.timedOut || answer.status == 0 || transferBroke(error))
        answer.error = reply->errorString();
    co_return answer;
}

QCoro::Task<HttpAnswer> httpGet(QNetworkAccessManager &network, QUrl url, HttpDeadline deadline,
                                std::chrono::milliseconds timeout,
                                std::vector<std::pair<QByteArray, QByteArray>> headers)
{
    if (!url.isValid() || url.scheme().isEmpty()) {
        HttpAnswer invalid;
        invalid.error = u"Invalid address: "_s + url.toString();
        co_return invalid;
    }
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    co_return co_await httpSend(network, std::move(request), "GET", QByteArray(), deadline, timeout);
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray name = type.mid(at + 8);
        const qsizetype end = name.indexOf(';');
        if (end >= 0)
            name.truncate(end);
        name = name.trimmed();
        if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(body);
        return QString::fromLatin1(body);
    }
    if (type.contains("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}
