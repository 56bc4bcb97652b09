// The network module: every use of the network library, opened by App with its first exchange
// (http.cpp) so that start-up does not load that library and the ones it brings.

#include "core/platform/httpmodule.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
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
// destroyed with its access manager.
class ReplyWatch final : public QObject
{
public:
    explicit ReplyWatch(QNetworkReply *reply) : m_reply(reply)
    {
        connect(m_reply, &QObject::destroyed, this, &ReplyWatch::onEnd, Qt::QueuedConnection);
        connect(m_reply, &QNetworkReply::finished, this, &ReplyWatch::onEnd, Qt::QueuedConnection);
    }

    void stopOnHeaders(QTimer *timer)
    {
        connect(m_reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop, Qt::DirectConnection);
    }

    bool finished() const { return m_reply->isFinished(); }
    void wakeOnEnd(std::coroutine_handle<> waiting) { m_waiting = waiting; }

private:
    // Both the end and the destruction may be on their way; the first one wakes the exchange.
    void onEnd()
    {
        if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    }

    QNetworkReply *m_reply;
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

QObject *makeManager()
{
    return new QNetworkAccessManager;
}

QCoro::Task<HttpAnswer> send(QObject &manager, HttpRequest asked, QByteArray verb, QByteArray body,
                             HttpDeadline deadline, std::chrono::milliseconds timeout, HttpBodySink sink)
{
    auto &network = static_cast<QNetworkAccessManager &>(manager);
    QNetworkRequest request(asked.url);
    for (const auto &[name, value] : asked.headers)
        request.setRawHeader(name, value);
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

bool isLoopback(const QString &host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

const HttpModuleEntries entries{makeManager, send, isLoopback};

} // namespace

extern "C" Q_DECL_EXPORT const HttpModuleEntries *zembiraHttpModule()
{
    return &entries;
}
