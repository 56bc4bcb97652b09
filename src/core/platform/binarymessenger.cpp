#include "core/platform/binarymessenger.h"

#include <QMetaObject>
#include <QPointer>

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
            // The handler may answer later (a dialog); the answer is again queued so that the
            // sender never runs inside the handler's stack.
            Handler handler = it.value();
            handler(message, [self, reply](std::optional<QByteArray> answer) {
                if (!self || !reply)
                    return;
                QMetaObject::invokeMethod(
                    self.data(), [reply, answer = std::move(answer)] { reply(answer); }, Qt::QueuedConnection);
            });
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
