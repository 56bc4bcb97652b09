#include <gtest/gtest.h>

#include <QRegularExpression>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A function that hands out a shared value, written out instead of Live<T>: the one way a part keeps
// a value that a restore can replace is Live<T>, so a reader of the code knows it at a glance.
QStringList bareGetters(const QString &code)
{
    static const QRegularExpression getter(
        uR"(std\s*::\s*function\s*<\s*std\s*::\s*shared_ptr\s*<[^()]*>\s*\(\s*\)\s*>)"_s);
    QStringList found;
    for (auto it = getter.globalMatch(code); it.hasNext();)
        found << it.next().captured().simplified();
    return found;
}

} // namespace

TEST(LiveValues, TheCheckSeesEachWayOfWritingAGetter)
{
    const struct
    {
        QString code;
        bool found;
    } cases[] = {
        {u"std::function<std::shared_ptr<AppDatabase>()> db;"_s, true},
        {u"std::function<std::shared_ptr<const CatalogueIndex>()> index;"_s, true},
        {u"std::function< std::shared_ptr<QueryWatcher<QList<Item>>> () >\n    items;"_s, true},
        {u"std::function<std::shared_ptr<T>(ProviderContainer &, const Key &)> create;"_s, false},
        {u"std::function<void()> dropped; Live<AppDatabase> db;"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!bareGetters(c.code).isEmpty(), c.found) << c.code.toStdString();
}

TEST(LiveValues, NoPartKeepsAGetterOfItsOwnMaking)
{
    QStringList found;
    for (const QString &path : SourceText::files(u"src"_s)) {
        // The container and Live<T> itself hold such functions: they are what the rest of the code uses.
        if (path.contains(u"/src/core/providers/"_s))
            continue;
        for (const QString &getter : bareGetters(SourceText::codeOnly(SourceText::read(path))))
            found << path.mid(SourceText::root().size() + 1) + u": "_s + getter;
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
