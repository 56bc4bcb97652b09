#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

struct FakeHttpRequest
{
    QByteArray method;
    QString path; // without the query
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

struct FakeHttpResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // Answer only after this long, e.g. to run into a client's time-out.
    std::chrono::milliseconds delay{0};
    // Never answer; the connection stays open until the server stops.
    bool hang = false;
    // Send only this many bytes of the body, although the headers announce all of it; then close
    // the connection, or leave it open (the transfer stalls) when `stallAfterCut`, or send the rest
    // after the pause `restAfter`.
    std::optional<qsizetype> cutAfter;
    bool stallAfterCut = false;
    std::optional<std::chrono::milliseconds> restAfter;

    static FakeHttpResponse json(const QByteArray &body, int status = 200);
    static FakeHttpResponse text(const QByteArray &body, int status = 200);
};

// An HTTP/1.1 server on 127.0.0.1 for tests of the application's HTTP clients. Routes are scripted
// per method and path (a path ending in "*" matches every path with that prefix); an unscripted
// request answers 404. Every request is recorded before it is answered. It runs on the test's event
// loop, so a test awaits its client as usual. Each connection serves one request and is closed.
class FakeHttpServer
{
public:
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest &)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    // Listens on a free port of 127.0.0.1; false when that fails.
    bool start();
    void stop();
    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>", no trailing slash.
    QUrl baseUrl() const;

    void route(const QByteArray &method, const QString &path, Handler handler);
    void route(const QByteArray &method, const QString &path, const FakeHttpResponse &response);

    const std::vector<FakeHttpRequest> &requests() const { return m_requests; }
    std::vector<FakeHttpRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

private:
    struct Connection;
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };

    void accept();
    void readFrom(const std::shared_ptr<Connection> &c);
    void answer(const std::shared_ptr<Connection> &c);
    static void respond(QTcpSocket *socket, const FakeHttpResponse &response);
    FakeHttpResponse dispatch(const FakeHttpRequest &request);

    std::unique_ptr<QTcpServer> m_server;
    std::vector<Route> m_routes;
    std::vector<FakeHttpRequest> m_requests;
    std::vector<std::shared_ptr<Connection>> m_connections;
};
