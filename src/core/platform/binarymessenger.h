#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>

// Carries byte messages between the application library and the host's plug-ins over named
// channels. Messages and replies are delivered on the owning (UI) thread through the event loop,
// never re-entrantly inside send. A reply of nullopt means no handler listens on the channel, or the
// handler dropped the message without answering. Each send is answered exactly once while the
// messenger lives.
class BinaryMessenger : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(std::optional<QByteArray>)>;
    using Handler = std::function<void(const QByteArray &message, Reply reply)>;

    using QObject::QObject;

    void send(const QString &channel, const QByteArray &message, Reply reply);
    // A null handler removes the channel's handler.
    void setMessageHandler(const QString &channel, Handler handler);
    bool hasHandler(const QString &channel) const { return m_handlers.contains(channel); }
    // Hands the messages sent before this call and still waiting for the event loop to their
    // channels' handlers now, in the order sent; the replies still go through the event loop. For a
    // host about to let its plug-ins go, so that what the application sent last (the counter of the
    // sale just made) is not lost with the queue.
    void deliverSent();

    // co_await messenger.sendAsync(channel, bytes)
    struct SendAwaiter
    {
        BinaryMessenger *messenger;
        QString channel;
        QByteArray message;
        std::optional<QByteArray> result;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            messenger->send(channel, message, [this, h](std::optional<QByteArray> r) {
                result = std::move(r);
                h.resume();
            });
        }
        std::optional<QByteArray> await_resume() { return std::move(result); }
    };
    SendAwaiter sendAsync(const QString &channel, const QByteArray &message)
    {
        return SendAwaiter{this, channel, message, std::nullopt};
    }

private:
    struct Queued
    {
        QString channel;
        QByteArray message;
        Reply reply;
    };
    // Delivers the oldest message still waiting, if any. One that no handler takes is answered at
    // once in its own event-loop turn, through the event loop when delivered early.
    void deliverNext(bool inItsOwnTurn);

    QHash<QString, Handler> m_handlers;
    // Sent and not yet delivered, oldest first; each has an event of its own waiting in the loop.
    std::deque<Queued> m_queued;
};
