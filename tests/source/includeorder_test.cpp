#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The areas of src/ bottom up, as ARCHITECTURE.md states them on its "Areas, bottom up:" line.
QStringList documentedAreas()
{
    const QString text = SourceText::read(SourceText::root() + u"/ARCHITECTURE.md"_s);
    static const QRegularExpression line(uR"(^Areas, bottom up: (.+)$)"_s, QRegularExpression::MultilineOption);
    const auto m = line.match(text);
    if (!m.hasMatch())
        return {};
    QStringList areas = m.captured(1).split(u'<');
    for (QString &a : areas)
        a = a.trimmed();
    return areas;
}

// The area a path below src/ lies in: "core", a feature's name, "app", "host", or empty.
QString areaOf(const QString &path)
{
    const QStringList parts = path.split(u'/');
    if (parts.value(0) == u"features")
        return parts.value(1);
    if (parts.value(0) == u"appentry.h" || parts.value(0) == u"appentry.cpp")
        return u"app"_s;
    return parts.size() > 1 ? parts.value(0) : QString();
}

struct Include
{
    QString from; // below src/
    int line;
    QString to;   // as written
};

QList<Include> projectIncludes()
{
    static const QRegularExpression include(uR"re(^\s*#\s*include\s*"([^"]+)")re"_s, QRegularExpression::MultilineOption);
    QList<Include> out;
    const QString src = SourceText::root() + u"/src/"_s;
    for (const QString &path : SourceText::files(u"src"_s)) {
        const QString text = SourceText::read(path);
        for (auto it = include.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out.append({path.mid(src.size()), SourceText::lineOf(text, m.capturedStart()), m.captured(1)});
        }
    }
    return out;
}

QString where(const Include &i)
{
    return u"src/%1:%2 includes %3"_s.arg(i.from).arg(i.line).arg(i.to);
}

// A header and its source are one room: the file's path below src/ without its extension.
QString roomOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'.'));
}

// Which rooms each room's files include, among the files of src/. A bare name is a neighbour.
QHash<QString, QSet<QString>> roomGraph()
{
    const QString src = SourceText::root() + u"/src/"_s;
    QSet<QString> files;
    for (const QString &path : SourceText::files(u"src"_s))
        files.insert(path.mid(src.size()));
    QHash<QString, QSet<QString>> graph;
    for (const Include &i : projectIncludes()) {
        QString to = i.to;
        if (!to.contains(u'/'))
            to = i.from.left(i.from.lastIndexOf(u'/') + 1) + to;
        if (!files.contains(to) || roomOf(to) == roomOf(i.from))
            continue;
        graph[roomOf(i.from)].insert(roomOf(to));
    }
    return graph;
}

// Rooms that reach each other through includes (Tarjan's strongly connected components of two or
// more rooms), each written as one circle through its first room, "a -> b -> a".
QStringList includeCircles(const QHash<QString, QSet<QString>> &graph)
{
    QHash<QString, int> index, low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QSet<QString>> components;
    std::function<void(const QString &)> visit = [&](const QString &v) {
        index[v] = low[v] = int(index.size());
        stack.append(v);
        onStack.insert(v);
        for (const QString &w : graph.value(v)) {
            if (!index.contains(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.contains(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v])
            return;
        QSet<QString> component;
        QString w;
        do {
            w = stack.takeLast();
            onStack.remove(w);
            component.insert(w);
        } while (w != v);
        if (component.size() > 1)
            components.append(component);
    };
    QStringList rooms = graph.keys();
    rooms.sort();
    for (const QString &r : rooms)
        if (!index.contains(r))
            visit(r);

    QStringList circles;
    for (const QSet<QString> &component : components) {
        QStringList members = component.values();
        members.sort();
        // The shortest way from the first room back to it, inside its component.
        const QString start = members.first();
        QHash<QString, QString> cameFrom;
        QStringList frontier{start};
        while (!frontier.isEmpty() && !cameFrom.contains(start)) {
            QStringList next;
            for (const QString &v : frontier)
                for (const QString &w : graph.value(v))
                    if (component.contains(w) && !cameFrom.contains(w)) {
                        cameFrom[w] = v;
                        next.append(w);
                    }
            frontier = next;
        }
        QStringList circle{start};
        for (QString v = cameFrom.value(start); v != start; v = cameFrom.value(v))
            circle.prepend(v);
        circle.prepend(start);
        circles << circle.join(u" -> "_s) + u" (%1 rooms in all: %2)"_s.arg(members.size()).arg(members.join(u", "_s));
    }
    return circles;
}

} // namespace

TEST(IncludeOrder, TheDocumentedOrderIsTheBuildsOrder)
{
    const QStringList built = QStringLiteral(ZEMBIRA_AREAS).split(u' ');
    EXPECT_EQ(documentedAreas(), built) << "ARCHITECTURE.md and src/CMakeLists.txt must list the same areas in the same order";
}

TEST(IncludeOrder, NoIncludeRunsBackUp)
{
    const QStringList order = documentedAreas();
    ASSERT_FALSE(order.isEmpty());
    QStringList found;
    for (const Include &i : projectIncludes()) {
        // A bare file name is the file's neighbour or a generated one (a .moc): the same area.
        if (!i.to.contains(u'/'))
            continue;
        const QString from = areaOf(i.from);
        const QString to = areaOf(i.to);
        if (from == u"host") {
            // The host knows the platform layer and the library's entry point, nothing else of it.
            if (to != u"host" && !i.to.startsWith(u"core/platform/") && !i.to.startsWith(u"core/logging/") &&
                i.to != u"appentry.h")
                found << where(i);
            continue;
        }
        const qsizetype rankFrom = order.indexOf(from);
        const qsizetype rankTo = order.indexOf(to);
        if (rankFrom < 0 || rankTo < 0)
            found << where(i) + u" (an area ARCHITECTURE.md does not name)"_s;
        else if (rankTo > rankFrom)
            found << where(i);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// Rules and data never include screens: a feature's data/ and domain/ no presentation/, and the
// part of core without widgets none of core's screen parts.
TEST(IncludeOrder, LogicIncludesNoScreens)
{
    static const QStringList coreScreens{u"core/router/"_s, u"core/onboarding/"_s, u"core/look/"_s,
                                        u"core/widgets/"_s};
    auto isScreen = [](const QString &path) {
        if (path.startsWith(u"features/"))
            return path.contains(u"/presentation/");
        for (const QString &p : coreScreens)
            if (path.startsWith(p))
                return true;
        return path.startsWith(u"app/");
    };
    QStringList found;
    for (const Include &i : projectIncludes())
        if (areaOf(i.from) != u"host" && areaOf(i.from) != u"app" && !isScreen(i.from) && isScreen(i.to))
            found << where(i);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// A header and its source form one room; no room may reach itself through includes, or its parts
// cannot be understood, tested or moved apart.
TEST(IncludeOrder, NoRoomsIncludeEachOtherInACircle)
{
    // The finder itself, on a graph with one circle of three rooms beside a chain and a loop-free fork.
    const QHash<QString, QSet<QString>> sample{{u"a"_s, {u"b"_s}},
                                               {u"b"_s, {u"c"_s, u"d"_s}},
                                               {u"c"_s, {u"a"_s}},
                                               {u"d"_s, {u"e"_s}},
                                               {u"f"_s, {u"d"_s, u"e"_s}}};
    EXPECT_EQ(includeCircles(sample), QStringList{u"a -> b -> c -> a (3 rooms in all: a, b, c)"_s});

    const QHash<QString, QSet<QString>> graph = roomGraph();
    ASSERT_FALSE(graph.isEmpty());
    const QStringList circles = includeCircles(graph);
    EXPECT_TRUE(circles.isEmpty()) << circles.join(u'\n').toStdString();
}
