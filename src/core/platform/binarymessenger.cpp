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
    QPointer<BinaryMessenger> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, channel, message, reply = std::move(reply)]() mutable {
            if (!self)
                return;
            const auto it = self->m_handlers.constFind(channel);
            if (it == self->m_handlers.constEnd()) {
                if (reply)
                    reply(std::nullopt);
                return;
            }
            // The handler may answer later (a dialog), any number of copies of the reply may exist.
            auto pending = std::make_shared<PendingReply>();
            pending->messenger = self;
            pending->reply = std::move(reply);
            Handler handler = it.value();
            try {
                handler(message, [pending](std::optional<QByteArray> answer) { pending->deliver(std::move(answer)); });
            } catch (const std::exception &e) {
                // No exception may leave an event handler; the sender gets the no-answer reply.
                AppLog::w(LogTag::platform, QStringLiteral("BinaryMessenger: handler failed on ") + channel,
                          AppLog::describe(e));
            } catch (...) {
                AppLog::w(LogTag::platform, QStringLiteral("BinaryMessenger: handler failed on ") + channel);
            }
        },
        Qt::QueuedConnection);
}

void BinaryMessenger::setMessageHandler(const QString &channel, Handler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}
