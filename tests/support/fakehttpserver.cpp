/*
 * Runs a small HTTP/1.1 server on a QTcpServer. Each accepted socket gets a Connection record that
 * collects bytes until the headers and then the body are complete, using either Content-Length or
 * chunked decoding. The finished request is recorded and matched against the routes in the order
 * they were added. Its response is written at once, after its delay, or never, and cut, stalled
 * and late-rest bodies are shaped by the response's fields. A connection is closed after its
 * response unless the response hangs or stalls, and stop aborts every socket still held.
 */
#include "fakehttpserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Any status not listed gets the generic phrase Status.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
} // namespace

// Per-socket parse state, shared with the socket's readyRead lambda, so it lives as long as either
// holds it. The QPointer turns null once the socket is deleted.
struct FakeHttpServer::Connection
{
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool headersDone = false;
    bool chunked = false;
    qsizetype contentLength = 0;
    // Set once the request is complete; bytes arriving afterwards are ignored.
    bool answered = false;
    FakeHttpRequest request;
};

FakeHttpResponse FakeHttpResponse::json(const QByteArray &body, int status)
{
    FakeHttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

FakeHttpResponse FakeHttpResponse::text(const QByteArray &body, int status)
{
    FakeHttpResponse r = json(body, status);
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

FakeHttpServer::FakeHttpServer() = default;

FakeHttpServer::~FakeHttpServer()
{
    stop();
}

bool FakeHttpServer::start()
{
    // Starting again first drops the old server and its connections, so a fresh port is taken.
    stop();
    m_server = std::make_unique<QTcpServer>();
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { accept(); });
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        m_server.reset();
        return false;
    }
    return true;
}

void FakeHttpServer::stop()
{
    // Only sockets not yet deleted are aborted; the deletion itself is left to the event loop.
    for (const auto &c : m_connections)
        if (c->socket) {
            c->socket->abort();
            c->socket->deleteLater();
        }
    m_connections.clear();
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

bool FakeHttpServer::isListening() const
{
    return m_server && m_server->isListening();
}
quint16 FakeHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl FakeHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.push_back({method.toUpper(), path, std::move(handler)});
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, const FakeHttpResponse &response)
{
    route(method, path, [response](const FakeHttpRequest &) { return response; });
}

std::vector<FakeHttpRequest> FakeHttpServer::requestsTo(const QString &path) const
{
    std::vector<FakeHttpRequest> out;
    for (const auto &r : m_requests)
        if (r.path == path)
            out.push_back(r);
    return out;
}

void FakeHttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto c = std::make_shared<Connection>();
        c->socket = socket;
        m_connections.push_back(c);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, c] { readFrom(c); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeHttpServer::readFrom(const std::shared_ptr<Connection> &c)
{
    // A null socket has been deleted. An answered connection never reads a second request.
    if (!c->socket || c->answered)
        return;
    c->buffer += c->socket->readAll();
    if (!c->headersDone) {
        // Parsing waits for the blank line; each readyRead appends what arrived and tries again.
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Splitting on LF leaves a CR at the end of each line, which the trims remove.
        const QList<QByteArray> lines = c->buffer.left(end).split('\n');
        c->buffer.remove(0, end + 4);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        c->request.method = requestLine.value(0);
        const QUrl target(QString::fromUtf8(requestLine.value(1)));
        c->request.path = target.path();
        c->request.query = QUrlQuery(target);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Lines with no colon, or a colon at position 0, are skipped. Names are lower-cased to
            // match FakeHttpRequest::header.
            if (colon > 0)
                c->request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        c->chunked = c->request.header("transfer-encoding").toLower().contains("chunked");
        // A missing or non-numeric length gives 0, so a request without a body is answered as soon
        // as its headers end.
        c->contentLength = c->request.header("content-length").toLongLong();
        c->headersDone = true;
    }
    if (c->chunked) {
        // Decode as far as the complete chunks go; the final zero-size chunk ends the body.
        for (;;) {
            const qsizetype lineEnd = c->buffer.indexOf("\r\n");
            if (lineEnd < 0)
                return;
            bool ok = false;
            // The size line is hex and may carry extensions after a semicolon. For example,
            // "1a;x=y" gives 26, and the chunk is complete once 26 data bytes and their CRLF have
            // arrived.
            const qsizetype size = c->buffer.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok)
                break;
            // An incomplete chunk stays in the buffer so the next read can finish it.
            if (c->buffer.size() < lineEnd + 2 + size + 2)
                return;
            c->request.body += c->buffer.mid(lineEnd + 2, size);
            c->buffer.remove(0, lineEnd + 2 + size + 2);
            if (size == 0)
                break;
        }
    } else {
        if (c->buffer.size() < c->contentLength)
            return;
        // Bytes beyond the announced length are not part of the body.
        c->request.body = c->buffer.left(c->contentLength);
    }
    answer(c);
}

FakeHttpResponse FakeHttpServer::dispatch(const FakeHttpRequest &request)
{
    for (const Route &r : m_routes) {
        // Routes store their method in upper case, so methods match regardless of case.
        if (r.method != request.method.toUpper())
            continue;
        const bool prefix = r.path.endsWith(u'*');
        if (prefix ? request.path.startsWith(r.path.chopped(1)) : request.path == r.path)
            return r.handler(request);
    }
    return FakeHttpResponse::text("not found", 404);
}

void FakeHttpServer::answer(const std::shared_ptr<Connection> &c)
{
    c->answered = true;
    // The request is logged even when its response hangs or its socket is already gone.
    m_requests.push_back(c->request);
    const FakeHttpResponse response = dispatch(c->request);
    // A hanging connection gets no reply and stays open until stop aborts it.
    if (response.hang)
        return;
    QPointer<QTcpSocket> socket = c->socket;
    if (response.delay.count() > 0) {
        // The socket is the timer's context, so deleting the socket cancels the pending answer;
        // the guard check covers the rest.
        QTimer::singleShot(response.delay, socket.data(), [socket, response] {
            if (socket)
                respond(socket, response);
        });
        return;
    }
    respond(socket, response);
}

void FakeHttpServer::respond(QTcpSocket *socket, const FakeHttpResponse &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    // Content-Length still announces the whole body when only cutAfter bytes are sent, so the
    // client sees a short body.
    out += response.cutAfter ? response.body.left(*response.cutAfter) : response.body;
    socket->write(out);
    if (response.cutAfter && response.restAfter) {
        QPointer<QTcpSocket> guard(socket);
        const QByteArray rest = response.body.mid(*response.cutAfter);
        // After the pause the rest is written and the connection closed; a socket deleted
        // meanwhile skips this.
        QTimer::singleShot(*response.restAfter, socket, [guard, rest] {
            if (!guard)
                return;
            guard->write(rest);
            guard->disconnectFromHost();
        });
        return;
    }
    // Full responses and plain cuts close here; a stalled cut leaves the socket open.
    if (!response.cutAfter || !response.stallAfterCut)
        socket->disconnectFromHost();
}
