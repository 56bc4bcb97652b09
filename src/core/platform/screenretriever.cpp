/*
 * Turns the replies of the screen-information channel into ScreenDisplay values and points. Each
 * public method sends one method call without arguments and passes the reply through a converter,
 * which throws PlatformException when the reply does not have the expected shape.
 */
#include "core/platform/screenretriever.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QList<ScreenDisplay> displaysFrom(const QVariant &reply)
{
    QList<ScreenDisplay> out;
    // A reply that is not a map, or that has no displays entry, gives an empty list; an element
    // that is not a map throws through displayFromMap.
    for (const QVariant &d : reply.toMap().value(u"displays"_s).toList())
        out << ScreenRetriever::displayFromMap(d);
    return out;
}

QPointF pointFrom(const QVariant &reply)
{
    const QVariantMap m = reply.toMap();
    // A missing dx or dy throws rather than reporting the point (0, 0); keys that are present but
    // not numeric still convert to 0.
    if (!m.contains(u"dx"_s) || !m.contains(u"dy"_s))
        throw PlatformException(u"invalid_reply"_s, u"getCursorScreenPoint did not answer a point"_s);
    return {m.value(u"dx"_s).toDouble(), m.value(u"dy"_s).toDouble()};
}
} // namespace

const Provider<ScreenRetriever> screenRetrieverProvider(u"screenRetrieverProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ScreenRetriever>(c.messenger());
});

ScreenRetriever::ScreenRetriever(BinaryMessenger *messenger) : m_channel(Channels::screenRetriever, messenger)
{
}

ScreenDisplay ScreenRetriever::displayFromMap(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        throw PlatformException(u"invalid_reply"_s, u"A display is not a map"_s);
    const QVariantMap m = value.toMap();
    // Missing or non-numeric fields read as 0.0, so an absent visible area becomes an empty
    // rectangle at the origin.
    auto num = [&m](const QString &key) { return m.value(key).toDouble(); };
    ScreenDisplay d;
    d.id = m.value(u"id"_s).toString();
    d.name = m.value(u"name"_s).toString();
    d.geometry = QRectF(num(u"x"_s), num(u"y"_s), num(u"width"_s), num(u"height"_s));
    d.visibleArea = QRectF(num(u"visibleX"_s), num(u"visibleY"_s), num(u"visibleWidth"_s), num(u"visibleHeight"_s));
    // Only an absent scale factor defaults to 1.0; one that is present but not a number reads as
    // 0.0.
    d.scaleFactor = m.contains(u"scaleFactor"_s) ? num(u"scaleFactor"_s) : 1.0;
    return d;
}

QCoro::Task<ScreenDisplay> ScreenRetriever::getPrimaryDisplay()
{
    co_return displayFromMap(co_await m_channel.invokeMethod(u"getPrimaryDisplay"_s));
}

QCoro::Task<QList<ScreenDisplay>> ScreenRetriever::getAllDisplays()
{
    co_return displaysFrom(co_await m_channel.invokeMethod(u"getAllDisplays"_s));
}

QCoro::Task<QPointF> ScreenRetriever::getCursorScreenPoint()
{
    co_return pointFrom(co_await m_channel.invokeMethod(u"getCursorScreenPoint"_s));
}
