/*
 * Routes HTTP exchanges through a network module that is opened on first use. httpModule loads it
 * once through LateModule. httpSend gives each HttpClient its own manager from that module on
 * first use and hands the request to the module's send. httpGet checks the URL before sending.
 * When the module cannot be opened, exchanges complete with an HttpAnswer carrying an error
 * instead of throwing. decodeBody turns a body into text according to its content type.
 */
#include "core/platform/http.h"

#include <QObject>
#include <QStringDecoder>

#include <utility>

#include "core/logging/applog.h"
#include "core/platform/httpmodule.h"
#include "core/platform/latemodule.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The network module, opened with the first exchange; null when it cannot be had (logged once).
const HttpModuleEntries *httpModule(QString *error)
{
    static QString failure;
    // The function-local static is initialized once, and C++ makes that initialization
    // thread-safe. failure keeps the error text for every later caller, so the log entry is
    // written only once.
    static const HttpModuleEntries *const module = [] {
        const HttpModuleEntries *opened =
            LateModule::entries<HttpModuleEntries>(QStringLiteral(ZEMBIRA_HTTP_MODULE), "zembiraHttpModule", &failure);
        if (!opened)
            AppLog::e(LogTag::platform, u"Http: the network module could not be opened"_s, failure);
        return opened;
    }();
    if (error)
        *error = failure;
    return module;
}

QCoro::Task<HttpAnswer> unavailable(QString error)
{
    HttpAnswer answer;
    answer.error = u"The network could not be loaded: "_s + error;
    co_return answer;
}

} // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

QCoro::Task<HttpAnswer> httpSend(HttpClient &client, HttpRequest request, QByteArray verb, QByteArray body,
                                 HttpDeadline deadline, std::chrono::milliseconds timeout, HttpBodySink sink)
{
    QString error;
    const HttpModuleEntries *module = httpModule(&error);
    // httpSend is not a coroutine. It returns either the module's task directly or a task that is
    // already complete and carries the error.
    if (!module)
        return unavailable(error);
    // The manager is made on this client's first send and reused afterwards; reset hands it to
    // m_manager.
    if (!client.m_manager)
        client.m_manager.reset(module->makeManager());
    return module->send(*client.m_manager, std::move(request), std::move(verb), std::move(body), deadline, timeout,
                        std::move(sink));
}

QCoro::Task<HttpAnswer> httpGet(HttpClient &client, QUrl url, HttpDeadline deadline, std::chrono::milliseconds timeout,
                                std::vector<std::pair<QByteArray, QByteArray>> headers)
{
    // A URL without a scheme, such as "example.com/x", is answered here with an error and never
    // reaches the module.
    if (!url.isValid() || url.scheme().isEmpty()) {
        HttpAnswer invalid;
        invalid.error = u"Invalid address: "_s + url.toString();
        co_return invalid;
    }
    HttpRequest request(url);
    request.headers = std::move(headers);
    QCoro::Task<HttpAnswer> exchange =
        httpSend(client, std::move(request), "GET", QByteArray(), deadline, timeout, HttpBodySink());
    co_return co_await std::move(exchange);
}

bool isLoopbackAddress(const QString &host)
{
    const HttpModuleEntries *module = httpModule(nullptr);
    // False whenever the module is unavailable, so no host counts as loopback then.
    return module && module->isLoopback(host);
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        // 8 is the length of "charset=". For 'text/html; charset="utf-8"; x=1' the text after it
        // is '"utf-8"; x=1'. The ';' cut and trim leave '"utf-8"', and stripping the quotes gives
        // utf-8.
        QByteArray name = type.mid(at + 8);
        const qsizetype end = name.indexOf(';');
        if (end >= 0)
            name.truncate(end);
        name = name.trimmed();
        if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.constData());
        // An unknown charset name falls back to Latin-1, which maps every byte to a character.
        if (decoder.isValid())
            return decoder.decode(body);
        return QString::fromLatin1(body);
    }
    // Without a charset, JSON is read as UTF-8 and anything else as Latin-1. The type was
    // lowercased above, so the match ignores case.
    if (type.contains("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}
