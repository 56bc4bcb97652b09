#include <gtest/gtest.h>

#include <QRegularExpression>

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
    static const QStringList coreScreens{u"core/router/"_s, u"core/onboarding/"_s, u"core/widgets/"_s};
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
