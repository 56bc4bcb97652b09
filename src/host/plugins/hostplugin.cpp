/*
 * Routes each call arriving on a plug-in's method channel to the subclass's handle(), and turns an
 * ArgumentError thrown by the PluginArgs readers into an "invalid-argument" error answer. All
 * three readers share one lookup that requires the call's arguments to be a map holding the key;
 * each then checks the value's type.
 */
#include "host/plugins/hostplugin.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

HostPlugin::HostPlugin(const QString &channel, BinaryMessenger *messenger)
    : m_channel(channel, messenger), m_messenger(messenger)
{
    // The handler captures `this`, so the destructor must take it off the channel before the
    // object is gone.
    m_channel.setMethodCallHandler(
        [this](const MethodCall &call, std::shared_ptr<MethodResult> result) { this->call(call, result); });
}

void HostPlugin::call(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    // Only ArgumentError is caught here; any other exception propagates out of call() with the
    // result unanswered at this level.
    try {
        handle(call, result);
    } catch (const ArgumentError &e) {
        result->error(u"invalid-argument"_s, QString::fromUtf8(e.what()));
    }
}

HostPlugin::~HostPlugin()
{
    // m_messenger is a QPointer, so it reads null once the messenger has been destroyed; the
    // handler is then only removed while the channel's messenger still exists.
    if (m_messenger)
        m_channel.setMethodCallHandler(nullptr);
}

namespace {
QVariant argument(const MethodCall &call, const QString &key)
{
    if (call.arguments.typeId() != QMetaType::QVariantMap)
        throw ArgumentError("arguments of " + call.method.toStdString() + " must be a map");
    const QVariantMap args = call.arguments.toMap();
    if (!args.contains(key))
        throw ArgumentError("missing argument " + key.toStdString());
    return args.value(key);
}
} // namespace

QString PluginArgs::string(const MethodCall &call, const QString &key)
{
    const QVariant v = argument(call, key);
    if (v.typeId() != QMetaType::QString)
        throw ArgumentError("argument " + key.toStdString() + " must be a string");
    return v.toString();
}

bool PluginArgs::boolean(const MethodCall &call, const QString &key)
{
    const QVariant v = argument(call, key);
    if (v.typeId() != QMetaType::Bool)
        throw ArgumentError("argument " + key.toStdString() + " must be a boolean");
    return v.toBool();
}

double PluginArgs::number(const MethodCall &call, const QString &key)
{
    const QVariant v = argument(call, key);
    // Whole numbers arrive as LongLong and are accepted too, so an argument of 3 comes back as
    // 3.0.
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong)
        throw ArgumentError("argument " + key.toStdString() + " must be a number");
    const double d = v.toDouble();
    if (!std::isfinite(d))
        throw ArgumentError("argument " + key.toStdString() + " must be finite");
    return d;
}
