/*
 * Exercises FakeHttpServer over real loopback HTTP with QNetworkAccessManager. Each test scripts
 * its routes first, then sends requests and waits for each reply through the fetch helper, then
 * checks the server's record of what it received. The first test covers a fixed JSON route, a
 * wildcard POST route whose handler builds its answer from the request, and an unrouted path. The
 * second covers a delayed answer, a hanging route ended by the client's transfer timeout, and a
 * request made after the server stops.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "fakehttpserver.h"
#include "testenv.h"

namespace {
// Holds what one reply yielded; status stays 0 when the reply carried no HTTP status, as for a
// timed-out or refused request.
struct Answer
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

Answer fetch(QNetworkAccessManager &nam, QNetworkReply *reply)
{
    // Spins the event loop until the reply finishes, so the test waits without starving the
    // network code that runs on that loop.
    pollUntil([reply] { return reply->isFinished(); });
    // Reading is guarded by isOpen, so a reply that ended closed gives an empty body rather than a
    // read on a closed device.
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
             reply->isOpen() ? reply->readAll() : QByteArray(), reply->error()};
    reply->deleteLater();
    Q_UNUSED(nam);
    return a;
}
} // namespace

TEST(FakeHttpServer, AnswersScriptedRoutesAndRecordsRequests)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.baseUrl().host(), "127.0.0.1");
    server.route("GET", "/api/version.php", FakeHttpResponse::json(R"({"version":"2.0.0"})"));
    // The trailing * lets this route match paths under /api/backup/, such as /api/backup/upload
    // below; the handler answers 201 with the length of the body it was given.
    server.route("POST", "/api/backup/*", [](const FakeHttpRequest &r) {
        return FakeHttpResponse::json("{\"size\":" + QByteArray::number(r.body.size()) + "}", 201);
    });

    QNetworkAccessManager nam;
    QNetworkRequest get(QUrl(server.baseUrl().toString() + "/api/version.php?platform=linux"));
    get.setRawHeader("X-Test", "yes");
    const Answer version = fetch(nam, nam.get(get));
    EXPECT_EQ(version.status, 200);
    EXPECT_EQ(version.body, R"({"version":"2.0.0"})");

    // Traced through the handler, a 300000-byte body must come back as {"size":300000}, so the
    // handler must see the whole upload.
    const QByteArray upload(300000, 'z');
    QNetworkRequest post(QUrl(server.baseUrl().toString() + "/api/backup/upload"));
    post.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    const Answer uploaded = fetch(nam, nam.post(post, upload));
    EXPECT_EQ(uploaded.status, 201);
    EXPECT_EQ(uploaded.body, "{\"size\":300000}");

    const Answer missing = fetch(nam, nam.get(QNetworkRequest(QUrl(server.baseUrl().toString() + "/nothing"))));
    EXPECT_EQ(missing.status, 404);

    // All three requests are recorded, the unrouted 404 included; the query string is kept apart
    // from the path, and the lowercase header lookup still finds X-Test.
    ASSERT_EQ(server.requests().size(), 3u);
    const FakeHttpRequest &first = server.requests()[0];
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.path, "/api/version.php");
    EXPECT_EQ(first.query.queryItemValue("platform"), "linux");
    EXPECT_EQ(first.header("x-test"), "yes");
    EXPECT_EQ(server.requestsTo("/api/backup/upload").at(0).body, upload);
}

TEST(FakeHttpServer, DelaysAndHangsForTimeOuts)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeHttpResponse slow = FakeHttpResponse::text("late");
    // A delayed route still answers with its body; only the timing changes.
    slow.delay = std::chrono::milliseconds(50);
    server.route("GET", "/slow", slow);
    FakeHttpResponse never;
    never.hang = true;
    server.route("GET", "/hang", never);

    QNetworkAccessManager nam;
    EXPECT_EQ(fetch(nam, nam.get(QNetworkRequest(QUrl(server.baseUrl().toString() + "/slow")))).body, "late");
    QNetworkRequest hanging(QUrl(server.baseUrl().toString() + "/hang"));
    // The hung route never answers, so only the 200 ms client transfer timeout ends the request,
    // which Qt reports as OperationCanceledError; the server has still recorded it once.
    hanging.setTransferTimeout(200);
    EXPECT_EQ(fetch(nam, nam.get(hanging)).error, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(server.requestsTo("/hang").size(), 1u);

    // After stop the server no longer listens; the request that follows goes to port 1 on the
    // loopback address and only has to fail with some error.
    server.stop();
    EXPECT_FALSE(server.isListening());
    const Answer refused = fetch(nam, nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/x")))));
    EXPECT_NE(refused.error, QNetworkReply::NoError);
}
