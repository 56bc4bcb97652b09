/*
 * Installs one scripted answer per file-picker method on the fake plug-ins. Both answers come from
 * the same lambda factory and differ only in the method name they record. Each call is logged
 * before an answer is taken, so a call made with an empty queue still appears in calls().
 */
#include "fakefilepicker.h"

#include <QVariantMap>

#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "fakeplugins.h"

FakeFilePicker::FakeFilePicker(FakePlugins &plugins)
{
    const auto answerFrom = [this](const QString &method) {
        return [this, method](const QVariant &arguments) -> QVariant {
            const QVariantMap args = arguments.toMap();
            Call call{args.value(QStringLiteral("title")).toString(),
                      {},
                      method,
                      args.value(QStringLiteral("suggestedName")).toString(),
                      args.value(QStringLiteral("allowedExtensions")).toStringList(),
                      args.value(QStringLiteral("initialDirectory")).toString()};
            // Name filters arrive as a variant list and are converted one by one; any argument
            // missing from the map stays empty.
            for (const QVariant &f : args.value(QStringLiteral("nameFilters")).toList())
                call.nameFilters.append(f.toString());
            m_calls.push_back(call);
            if (m_answers.empty())
                return {};
            const Answer next = m_answers.front();
            m_answers.pop_front();
            switch (next.kind) {
            case Kind::Path:
                return next.text;
            case Kind::Cancel:
                return {};
            case Kind::Error:
                // Thrown inside the plug-ins' channel handler, which catches it and answers with a
                // channel error carrying this code and text.
                throw PlatformException(QStringLiteral("picker-failed"), next.text);
            }
            return {};
        };
    };
    plugins.answer(Channels::filePicker, QStringLiteral("pickFile"), answerFrom(QStringLiteral("pickFile")));
    plugins.answer(Channels::filePicker, QStringLiteral("saveFile"), answerFrom(QStringLiteral("saveFile")));
}
