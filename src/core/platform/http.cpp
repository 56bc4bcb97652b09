#include "core/platform/http.h"

#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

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

// Watches the reply of one exchange: stops the deadline timer once the answer's headers are in (when
// asked to), and wakes the exchange on the event loop once the reply has finished or has been
// destroyed with its access manager. The reply's own signals are found by name: a member-pointer
// connection would make App need the network library's meta-object as soon as App is loaded, and
// that library is opened only with the first exchange.
class ReplyWatch final : public QObject
{
    Q_OBJECT
public:
    explicit ReplyWatch(QNetworkReply *reply) : m_reply(reply)
    {
        connect(m_reply, &QObject::destroyed, this, &ReplyWatch::onEnd, Qt::QueuedConnection);
        connectReply("finished()", "onEnd()", Qt::QueuedConnection);
    }

    void stopOnHeaders(QTimer *timer)
    {
        m_headersTimer = timer;
        connectReply("metaDataChanged()", "onHeaders()", Qt::DirectConnection);
    }

    bool finished() const { return m_reply->isFinished(); }
    void wakeOnEnd(std::coroutine_handle<> waiting) { m_waiting = waiting; }

private Q_SLOTS:
    void onHeaders() { m_headersTimer->stop(); }
    // Both the end and the destruction may be on their way; the first one wakes the exchange.
    void onEnd()
    {
        if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    }

private:
    void connectReply(const char *signal, const char *slot, Qt::ConnectionType type)
    {
        const QMetaObject *replyMeta = m_reply->metaObject();
        const QMetaMethod from = replyMeta->method(replyMeta->indexOfSignal(signal));
        const QMetaMethod to = staticMetaObject.method(staticMetaObject.indexOfSlot(slot));
        connect(m_reply, from, this, to, type);
    }

    QNetworkReply *m_reply;
    QTimer *m_headersTimer = nullptr;
    std::coroutine_handle<> m_waiting;
};

// Waits for the watched reply's end.
struct ReplyEnd
{
    ReplyWatch *watch;

    bool await_ready() const { return watch->finished(); }
    void await_suspend(std::coroutine_handle<> waiting) const { watch->wakeOnEnd(waiting); }
    void await_resume() const {}
};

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
    ReplyWatch watch(raw);
    if (deadline == HttpDeadline::headers)
        watch.stopOnHeaders(&timer);
    if (deadline == HttpDeadline::wholeAnswer || deadline == HttpDeadline::headers)
        timer.start(timeout);
    if (sink)
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &sink] { sink(raw->readAll()); });
    const ReplyEnd end{&watch};
    co_await end;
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

#include "http.moc"
