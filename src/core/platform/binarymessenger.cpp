#include "core/platform/binarymessenger.h"

#include <QMetaObject>
#include <QPointer>

#include "core/logging/applog.h"

namespace {

// The handler's side of one message. Only the first answer counts; a handler that lets the last copy
// of its reply go without answering is treated as silent, so that the sender is never left waiting.
struct PendingReply
{
    QPointer<BinaryMessenger> messenger;
    BinaryMessenger::Reply reply;
    bool answered = false;

    void deliver(std::optional<QByteArray> answer)
    {
        if (answered)
            return;
        answered = true;
        if (!messenger || !reply)
            return;
        // Queued so that the sender never runs inside the handler's stack.
        QMetaObject::invokeMethod(
            messenger.data(), [reply = std::move(reply), answer = std::move(answer)] { reply(answer); },
            Qt::QueuedConnection);
    }
    ~PendingReply() { deliver(std::nullopt); }
};

} // namespace

void BinaryMessenger::send(const QString &channel, const QByteArray &message, Reply reply)
{
    m_queued.push_back(Queued{channel, message, std::move(reply)});
    // The event goes with the messenger; one delivered early by deliverSent finds nothing.
    QMetaObject::invokeMethod(
        this, [this] { deliverNext(true); }, Qt::QueuedConnection);
}

void BinaryMessenger::deliverSent()
{
    // Only those already sent: what a handler sends meanwhile waits for the event loop.
    for (size_t waiting = m_queued.size(); waiting > 0 && !m_queued.empty(); --waiting)
        deliverNext(false);
}

void BinaryMessenger::deliverNext(bool inItsOwnTurn)
{
    if (m_queued.empty())
        return;
    Queued next = std::move(m_queued.front());
    m_queued.pop_front();
    const auto it = m_handlers.constFind(next.channel);
    // The handler may answer later (a dialog), any number of copies of the reply may exist.
    auto pending = std::make_shared<PendingReply>();
    pending->messenger = this;
    pending->reply = std::move(next.reply);
    if (it == m_handlers.constEnd()) {
        // Early, the caller's stack is not the sender's to run in.
        if (inItsOwnTurn) {
            pending->answered = true;
            if (pending->reply)
                pending->reply(std::nullopt);
        }
        return;
    }
    Handler handler = it.value();
    try {
        handler(next.message, [pending](std::optional<QByteArray> answer) { pending->deliver(std::move(answer)); });
    } catch (const std::exception &e) {
        // No exception may leave an event handler; the sender gets the no-answer reply.
        AppLog::w(LogTag::platform, QStringLiteral("BinaryMessenger: handler failed on ") + next.channel,
                  AppLog::describe(e));
    } catch (...) {
        AppLog::w(LogTag::platform, QStringLiteral("BinaryMessenger: handler failed on ") + next.channel);
    }
}

void BinaryMessenger::setMessageHandler(const QString &channel, Handler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}
