/*
 * Exercises httpSend and httpGet against a local FakeHttpServer and checks how an HttpAnswer
 * classifies the outcome: a server status of any kind, a failure (time-out, cut transfer, invalid
 * address) or a cancellation. HttpWorld starts a server and an HttpClient for each case and sends
 * GETs with a chosen HttpDeadline and time-out, optionally streaming the body to a sink. Fake
 * responses can hang, cut off after some bytes, pause before the rest or stall. That lets each
 * deadline kind be measured on just the part of the answer it governs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/platform/http.h"
#include "fakehttpserver.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Bundles a server and a client so each case starts with no recorded requests. A failed start is
// only flagged by EXPECT_TRUE, so the test goes on and its sends fail.
struct HttpWorld
{
    HttpWorld() { EXPECT_TRUE(server.start()); }
    // Joins the path onto the base URL's text, so the path is kept exactly as written.
    QUrl url(const QString &path) const { return QUrl(server.baseUrl().toString() + path); }
    HttpAnswer send(const QString &path, HttpDeadline deadline, std::chrono::milliseconds timeout,
                    HttpBodySink sink = nullptr)
    {
        // Always a GET with an empty body. The sink defaults to nullptr, and then the body is kept
        // in the answer, as the cases without a sink show.
        return await(httpSend(network, HttpRequest(url(path)), "GET", QByteArray(), deadline, timeout, sink));
    }

    FakeHttpServer server;
    HttpClient network;
};

} // namespace

TEST(Http, AnAnswerOfAnyStatusIsNoFailure)
{
    HttpWorld w;
    w.server.route("GET", u"/item"_s, FakeHttpResponse::text("tea", 200));
    w.server.route("POST", u"/item"_s, [](const FakeHttpRequest &r) {
        return FakeHttpResponse::json("{\"got\":\"" + r.body + "\"}", 201);
    });
    FakeHttpResponse moved = FakeHttpResponse::text("", 302);
    moved.headers = {{"Location", "/item"}};
    w.server.route("GET", u"/old"_s, moved);

    const HttpAnswer tea = w.send(u"/item"_s, HttpDeadline::wholeAnswer, 10s);
    // ok() holds for this 200 but not for the 201 below. succeeded() holds for both, and a 404 is
    // neither, yet still not failed().
    EXPECT_TRUE(tea.ok());
    EXPECT_EQ(tea.body, "tea");
    EXPECT_EQ(tea.contentType, "text/plain; charset=utf-8");

    HttpRequest post(w.url(u"/item"_s));
    post.setRawHeader("X-Shop", "1");
    const HttpAnswer created = await(httpSend(w.network, post, "POST", "chai", HttpDeadline::headers, 10s));
    EXPECT_FALSE(created.ok());
    EXPECT_TRUE(created.succeeded());
    EXPECT_EQ(created.body, R"({"got":"chai"})");
    // The header set on the request reaches the server, even though it is looked up here in lower
    // case.
    EXPECT_EQ(w.server.requests().back().header("x-shop"), "1");

    // HttpDeadline::none with 0 ms sets no limit. An unrouted path gets the fake's 404 with body
    // "not found", which counts as an answer, not a failure.
    const HttpAnswer missing = w.send(u"/nothing"_s, HttpDeadline::none, 0ms);
    EXPECT_FALSE(missing.failed());
    EXPECT_FALSE(missing.succeeded());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "not found");

    // The 302's Location is followed, so the answer carries the target's body and the server's
    // last request is /item.
    EXPECT_EQ(w.send(u"/old"_s, HttpDeadline::idle, 10s).body, "tea");
    EXPECT_EQ(w.server.requests().back().path, u"/item"_s);

    // An address that cannot be parsed is rejected before anything is sent: the server's request
    // count stays at sent, and the error text starts with "Invalid address: ".
    const std::size_t sent = w.server.requests().size();
    const HttpAnswer invalid = await(httpGet(w.network, QUrl(u"::not an address"_s), HttpDeadline::idle, 10s));
    EXPECT_TRUE(invalid.error.startsWith(u"Invalid address: "_s)) << invalid.error.toStdString();
    EXPECT_EQ(w.server.requests().size(), sent);
}

TEST(Http, EveryDeadlineGivesUpOnAServerThatNeverAnswers)
{
    HttpWorld w;
    FakeHttpResponse hang;
    hang.hang = true;
    w.server.route("GET", u"/slow"_s, hang);
    for (const HttpDeadline deadline : {HttpDeadline::wholeAnswer, HttpDeadline::headers, HttpDeadline::idle}) {
        SCOPED_TRACE(int(deadline));
        // The server never answers, so every deadline kind times out after 200 ms. Status 0 shows
        // that no status line arrived.
        const HttpAnswer a = w.send(u"/slow"_s, deadline, 200ms);
        EXPECT_TRUE(a.timedOut);
        EXPECT_TRUE(a.failed());
        EXPECT_EQ(a.status, 0);
    }
}

// An upload's answer may take long once its headers are in; a backup server's must be whole in time;
// a picture's may not pause longer than the time-out.
TEST(Http, EachDeadlineMeasuresItsOwnPartOfASlowAnswer)
{
    // 8 KiB, so a first piece of 100 bytes leaves most of the body for after the 600 ms pause.
    const QByteArray whole(8 * 1024, 'x');
    struct Case
    {
        HttpDeadline deadline;
        std::chrono::milliseconds timeout;
        bool timedOut;
    };
    // The headers and a first piece come at once, the rest after 600 ms.
    const std::vector<Case> cases{
        {HttpDeadline::headers, 200ms, false},  {HttpDeadline::wholeAnswer, 200ms, true},
        {HttpDeadline::wholeAnswer, 5s, false}, {HttpDeadline::idle, 200ms, true},
        {HttpDeadline::idle, 5s, false},        {HttpDeadline::none, 0ms, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "deadline " << int(c.deadline) << ", " << c.timeout.count() << " ms");
        HttpWorld w;
        FakeHttpResponse slow = FakeHttpResponse::text(whole);
        slow.cutAfter = 100;
        slow.restAfter = 600ms;
        w.server.route("GET", u"/slow"_s, slow);
        const HttpAnswer a = w.send(u"/slow"_s, c.deadline, c.timeout);
        EXPECT_EQ(a.timedOut, c.timedOut);
        // Here ok() is exactly the opposite of timedOut, and a finished answer holds the whole 8
        // KiB body.
        EXPECT_EQ(a.ok(), !c.timedOut);
        if (!c.timedOut) {
            EXPECT_EQ(a.body, whole);
        }
    }
}

TEST(Http, ATransferCutShortIsAFailureNotAnAnswer)
{
    // 64 KiB, cut after 1000 bytes, so the transfer is far from done when it closes or stalls.
    const QByteArray whole(64 * 1024, 'x');
    struct Case
    {
        const char *what;
        bool stall; // else the connection closes
        HttpDeadline deadline;
        bool timedOut;
        bool toSink;
    };
    const std::vector<Case> cases{
        {"connection closed", false, HttpDeadline::none, false, false},
        {"connection closed, streamed", false, HttpDeadline::none, false, true},
        {"stalled past the idle time-out", true, HttpDeadline::idle, true, false},
        {"stalled past the whole-answer time-out", true, HttpDeadline::wholeAnswer, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HttpWorld w;
        FakeHttpResponse cut = FakeHttpResponse::text(whole);
        cut.cutAfter = 1000;
        cut.stallAfterCut = c.stall;
        w.server.route("GET", u"/picture"_s, cut);
        QByteArray streamed;
        // Captures streamed by reference; it is passed only in the cases that stream.
        const HttpBodySink sink = [&streamed](const QByteArray &piece) { streamed += piece; };
        const HttpAnswer a = w.send(u"/picture"_s, c.deadline, 300ms, c.toSink ? sink : nullptr);
        EXPECT_TRUE(a.failed());
        EXPECT_FALSE(a.ok());
        EXPECT_FALSE(a.succeeded());
        EXPECT_EQ(a.timedOut, c.timedOut);
        // In every case the kept body plus the streamed bytes fall short of 64 KiB, so a cut
        // answer never presents a complete body either way.
        EXPECT_LT(a.body.size() + streamed.size(), whole.size());
    }
}

TEST(Http, ASinkReceivesTheWholeBodyInPieces)
{
    HttpWorld w;
    QByteArray whole;
    // Numbers 0 to 49999, each with a comma, come to about 289,000 bytes, enough to arrive in
    // several pieces.
    for (int i = 0; i < 50000; ++i)
        whole += QByteArray::number(i) + ',';
    w.server.route("GET", u"/backup"_s, FakeHttpResponse::text(whole));
    QByteArray streamed;
    const HttpBodySink sink = [&streamed](const QByteArray &piece) { streamed += piece; };
    const HttpAnswer a = w.send(u"/backup"_s, HttpDeadline::none, 0ms, sink);
    EXPECT_TRUE(a.ok());
    // With a sink the body field stays empty, and the pieces joined in order equal the original.
    EXPECT_TRUE(a.body.isEmpty());
    EXPECT_EQ(streamed, whole);
}

// An exchange whose access manager goes away before the answer came ends as cancelled.
TEST(Http, AnExchangeEndsCancelledWhenItsAccessManagerGoesAway)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeHttpResponse hang;
    hang.hang = true;
    server.route("GET", u"/slow"_s, hang);
    // Owned through unique_ptr so it can be destroyed while the exchange is still running.
    auto network = std::make_unique<HttpClient>();
    const QUrl url(server.baseUrl().toString() + u"/slow"_s);
    // Started but not awaited, so the exchange is in flight while the client is reset.
    QCoro::Task<HttpAnswer> exchange =
        httpSend(*network, HttpRequest(url), "GET", QByteArray(), HttpDeadline::none, 0ms);
    // Waits for the server to record the request, so the reset below hits an exchange that has
    // really begun.
    ASSERT_TRUE(pollUntil([&] { return !server.requests().empty(); }));
    network.reset();
    // The task must finish on its own once the client is gone, without the hanging server ever
    // answering.
    ASSERT_TRUE(pollUntil([&] { return exchange.isReady(); }));
    const HttpAnswer a = await(std::move(exchange));
    EXPECT_TRUE(a.cancelled);
    EXPECT_EQ(a.error, u"The request was cancelled."_s);
}
