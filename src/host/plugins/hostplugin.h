#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "core/platform/binarymessenger.h"
#include "core/platform/methodchannel.h"

// Base of the host's plug-ins: one method channel on the registrar's messenger, answered by
// handle(). The channel stops listening when the plug-in goes.
class HostPlugin : public QObject
{
public:
    HostPlugin(const QString &channel, BinaryMessenger *messenger);
    ~HostPlugin() override;

    const QString &channelName() const { return m_channel.name(); }
    // Answers one call on the channel, as the channel itself hands it over.
    void call(const MethodCall &call, const std::shared_ptr<MethodResult> &result);

protected:
    virtual void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) = 0;

private:
    MethodChannel m_channel;
    QPointer<BinaryMessenger> m_messenger;
};

// Argument helpers for handlers: each throws ArgumentError, which the base answers as the error
// "invalid-argument".
class ArgumentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace PluginArgs {
QString string(const MethodCall &call, const QString &key);
bool boolean(const MethodCall &call, const QString &key);
double number(const MethodCall &call, const QString &key);
} // namespace PluginArgs
