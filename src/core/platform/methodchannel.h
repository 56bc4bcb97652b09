#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

#include "core/platform/binarymessenger.h"

// An error answered by a plug-in, or a failure of the channel itself.
class PlatformException : public std::runtime_error
{
public:
    PlatformException(QString code, QString message, QVariant details = {})
        : std::runtime_error(QString(code + QStringLiteral(": ") + message).toStdString()), m_code(std::move(code)),
          m_message(std::move(message)), m_details(std::move(details))
    {
    }
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QVariant &details() const { return m_details; }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
};

// No plug-in listens on the channel, or the plug-in does not know the method.
class MissingPluginException : public PlatformException
{
public:
    MissingPluginException(const QString &method, const QString &channel)
        : PlatformException(QStringLiteral("not_implemented"),
                            QStringLiteral("not implemented: %1 on channel %2").arg(method, channel))
    {
    }
};

struct MethodCall
{
    QString method;
    QVariant arguments;
    QVariantMap args() const { return arguments.toMap(); }
};

// The plug-in's answer to one call. Exactly one of the three is sent; a result dropped without an
// answer replies with an error so that the caller never waits for ever.
class MethodResult
{
public:
    explicit MethodResult(std::function<void(std::optional<QByteArray>)> reply) : m_reply(std::move(reply)) {}
    ~MethodResult();
    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;

    void success(const QVariant &result = {});
    void error(const QString &code, const QString &message, const QVariant &details = {});
    void notImplemented();
    bool answered() const { return m_answered; }

private:
    std::function<void(std::optional<QByteArray>)> m_reply;
    bool m_answered = false;
};

// Method calls over one named channel: the library side invokes, the plug-in side handles. A channel
// may outlive its messenger (a holder kept alive by a late coroutine, the host tearing down): it
// then invokes nothing and its handler is gone with the messenger.
class MethodChannel
{
public:
    using Handler = std::function<void(const MethodCall &call, std::shared_ptr<MethodResult> result)>;

    MethodChannel(QString name, BinaryMessenger *messenger) : m_name(std::move(name)), m_messenger(messenger) {}
    const QString &name() const { return m_name; }

    // Throws PlatformException (or MissingPluginException).
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;
    void setMethodCallHandler(Handler handler) const;

private:
    QString m_name;
    QPointer<BinaryMessenger> m_messenger;
};
