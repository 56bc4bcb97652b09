/*
 * Runs one GET as a coroutine and turns a body into text by its Content-Type. httpGet rejects an
 * unusable URL before any request, then awaits the reply and fills an HttpAnswer with status, type
 * and body, setting error only when no HTTP answer arrived.
 */
#include "features/inventory/data/httpget.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

QCoro::Task<HttpAnswer> httpGet(QNetworkAccessManager *nam, QUrl url, std::chrono::milliseconds timeout,
                                std::vector<std::pair<QByteArray, QByteArray>> headers)
{
    HttpAnswer answer;
    // A relative URL has an empty scheme; both cases answer with an error text and send nothing.
    if (!url.isValid() || url.scheme().isEmpty()) {
        answer.error = QStringLiteral("Invalid address: ") + url.toString();
        co_return answer;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // The deleter calls deleteLater, so the reply is freed on every exit of the coroutine, and
    // only once control is back in the event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(nam->get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *raw = reply.get();
    // Suspends until the reply has finished, with success, failure or the transfer time-out.
    co_await raw;
    answer.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.contentType = raw->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    answer.body = raw->readAll();
    // An HTTP error status still is an answer; only a missing answer is an error.
    if (raw->error() != QNetworkReply::NoError && answer.status == 0)
        answer.error = raw->errorString();
    co_return answer;
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        // 8 is the length of "charset=", so name starts right after the equals sign.
        QByteArray name = type.mid(at + 8);
        const qsizetype end = name.indexOf(';');
        if (end >= 0)
            name.truncate(end);
        name = name.trimmed();
        // A quoted charset loses its quotes, e.g. text/html; Charset="UTF-8" becomes utf-8 after
        // the lower-casing above.
        if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(body);
        // An unknown charset name falls back to Latin-1, which maps every byte to one character
        // and so never fails.
        return QString::fromLatin1(body);
    }
    if (type.contains("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}
