#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

// Two sizes past which code stops being read at a glance: a function longer than a screenful or two,
// and a screen (a presentation class, header and source together) that does several things. A part
// that is truly better whole is named below with the reason beside it.
namespace {

constexpr int functionCap = 120;
constexpr int screenCap = 500;

// Functions allowed past the cap, by "file:name".
const QHash<QString, QString> longFunctions = {};

// Presentation classes allowed past the cap, by base name.
const QHash<QString, QString> largeScreens = {};

struct Function
{
    QString name;
    int firstLine = 0;
    int lines = 0;
};

qsizetype matching(const QString &code, qsizetype open)
{
    const QChar o = code[open];
    const QChar c = o == u'{' ? u'}' : o == u'(' ? u')' : u']';
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code[i] == o)
            ++depth;
        else if (code[i] == c && --depth == 0)
            return i;
    }
    return code.size() - 1;
}

// After a constructor's ':' the initialisers run up to the body: skips them and returns the body's '{'.
qsizetype bodyAfterInitialisers(const QString &code, qsizetype at)
{
    qsizetype i = at;
    while (i < code.size()) {
        const QChar c = code[i];
        if (c == u'(' || c == u'{') {
            const qsizetype end = matching(code, i);
            qsizetype k = end + 1;
            while (k < code.size() && code[k].isSpace())
                ++k;
            if (k < code.size() && code[k] == u'{')
                return k;
            i = end + 1;
        } else if (c == u'<') {
            // A template argument in a base or member name: its commas and brackets are skipped whole.
            int depth = 0;
            for (; i < code.size(); ++i) {
                if (code[i] == u'<')
                    ++depth;
                else if (code[i] == u'>' && --depth == 0)
                    break;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return -1;
}

// The name in a declaration that ends in a function's parameter list: the word before its '('.
QString nameIn(const QString &declaration)
{
    static const QRegularExpression named(uR"(([~\w:]+(?:\s*operator\s*[^\s(]+)?)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)[^()]*$)"_s);
    const auto m = named.match(declaration);
    return m.hasMatch() ? m.captured(1).simplified() : declaration.simplified().right(40);
}

// Every function body that stands at namespace or class level (a lambda inside one counts as part of
// it), with the lines from its declaration's first line to its closing brace.
QList<Function> functionsIn(const QString &code)
{
    static const QRegularExpression endsAsFunction(
        uR"(\)\s*(?:const|noexcept|override|final|mutable|volatile|&|&&|->\s*[\w:<>,\s*&]+|\s)*$)"_s);
    static const QRegularExpression initialisers(uR"(\)\s*(?:noexcept\s*)?:(?!:))"_s);
    QList<Function> found;
    qsizetype statementStart = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';' || c == u'}') {
            statementStart = i + 1;
            continue;
        }
        if (c == u':' && i > 0 && code[i - 1] != u':' && i + 1 < code.size() && code[i + 1] != u':') {
            static const QRegularExpression access(uR"((public|protected|private|signals|slots|Q_SLOTS|Q_SIGNALS)\s*$)"_s);
            if (code.mid(statementStart, i - statementStart).contains(access))
                statementStart = i + 1;
        }
        if (c == u'(') {
            // A parameter list or a call is never a place where a body starts.
            const qsizetype close = matching(code, i);
            const QString after = code.mid(close + 1, 200);
            const auto init = initialisers.match(code.mid(close, 200));
            if (init.hasMatch() && init.capturedStart() == 0) {
                const QString declaration = code.mid(statementStart, close + 1 - statementStart);
                const qsizetype body = bodyAfterInitialisers(code, close + init.capturedLength());
                if (body > 0) {
                    const qsizetype end = matching(code, body);
                    const qsizetype first = statementStart + (declaration.size() - declaration.trimmed().size() > 0
                                                                  ? declaration.indexOf(declaration.trimmed().left(1))
                                                                  : 0);
                    found.append({nameIn(declaration), SourceText::lineOf(code, first),
                                  SourceText::lineOf(code, end) - SourceText::lineOf(code, first) + 1});
                    i = end;
                    statementStart = end + 1;
                    continue;
                }
            }
            i = close;
            continue;
        }
        if (c != u'{')
            continue;
        const QString declaration = code.mid(statementStart, i - statementStart);
        const qsizetype end = matching(code, i);
        if (declaration.contains(endsAsFunction)) {
            const QString trimmed = declaration.trimmed();
            const qsizetype first = statementStart + declaration.indexOf(trimmed.left(1));
            found.append({nameIn(trimmed), SourceText::lineOf(code, first),
                          SourceText::lineOf(code, end) - SourceText::lineOf(code, first) + 1});
            i = end;
            statementStart = end + 1;
        } else if (declaration.trimmed().endsWith(u'=') || declaration.trimmed().endsWith(u',')) {
            // A braced initialiser of a variable: data, not a scope with functions in it.
            i = end;
        } else {
            // A namespace, class, enum or linkage block: its functions are found inside it.
            statementStart = i + 1;
        }
    }
    return found;
}

int linesOf(const QString &path)
{
    const QString text = SourceText::read(path);
    return int(text.count(u'\n')) + (text.endsWith(u'\n') || text.isEmpty() ? 0 : 1);
}

} // namespace

TEST(SourceCaps, TheFunctionFinderMeasuresEachShape)
{
    const QString code = SourceText::codeOnly(uR"(namespace a {
struct S {
    int inlineOne() const { return 1; }
    explicit S(int x) : m_x(x), m_y{2, 3}
    {
        auto f = [] {
            return 4;
        };
    }
    int m_x, m_y[2];
};
const int table[] = {1, 2,
                     3};
int S::outside(int (*g)(int)) noexcept
{
    if (true) {
        return g(1);
    }
}
Widget::Widget(QWidget *parent) : QWidget(parent), m_list(new QListView(this))
{
}
}
)"_s);
    const QList<Function> found = functionsIn(code);
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[0].name, u"inlineOne");
    EXPECT_EQ(found[0].lines, 1);
    EXPECT_EQ(found[1].name, u"S");
    EXPECT_EQ(found[1].firstLine, 4);
    EXPECT_EQ(found[1].lines, 6);
    EXPECT_EQ(found[2].name, u"S::outside");
    EXPECT_EQ(found[2].lines, 6);
    EXPECT_EQ(found[3].name, u"Widget::Widget");
    EXPECT_EQ(found[3].lines, 3);
}

TEST(SourceCaps, NoFunctionInSourcesIsLongerThanTheCap)
{
    QStringList over;
    QStringList allowedSeen;
    for (const QString &path : SourceText::files(u"src"_s)) {
        const QString relative = path.mid(SourceText::root().size() + 1);
        for (const Function &f : functionsIn(SourceText::codeOnly(SourceText::read(path)))) {
            if (f.lines <= functionCap)
                continue;
            const QString key = relative + u':' + f.name;
            if (longFunctions.contains(key))
                allowedSeen << key;
            else
                over << u"%1:%2 %3 (%4 lines)"_s.arg(relative).arg(f.firstLine).arg(f.name).arg(f.lines);
        }
    }
    EXPECT_TRUE(over.isEmpty()) << "Functions over " << functionCap << " lines:\n"
                                << over.join(u'\n').toStdString();
    for (auto it = longFunctions.cbegin(); it != longFunctions.cend(); ++it)
        EXPECT_TRUE(allowedSeen.contains(it.key())) << it.key().toStdString() << " is no longer over the cap";
}

TEST(SourceCaps, NoScreenIsLargerThanTheCap)
{
    QHash<QString, int> classLines;
    for (const QString &path : SourceText::files(u"src"_s)) {
        const QFileInfo info(path);
        if (!info.path().endsWith(u"/presentation"_s))
            continue;
        classLines[info.path() + u'/' + info.completeBaseName()] += linesOf(path);
    }
    QStringList over;
    for (auto it = classLines.cbegin(); it != classLines.cend(); ++it) {
        const QString base = QFileInfo(it.key()).fileName();
        if (it.value() > screenCap && !largeScreens.contains(base))
            over << u"%1 (%2 lines)"_s.arg(it.key().mid(SourceText::root().size() + 1)).arg(it.value());
    }
    over.sort();
    EXPECT_TRUE(over.isEmpty()) << "Screens over " << screenCap << " lines (.h + .cpp):\n"
                                << over.join(u'\n').toStdString();
    for (auto it = largeScreens.cbegin(); it != largeScreens.cend(); ++it) {
        bool stillLarge = false;
        for (auto c = classLines.cbegin(); c != classLines.cend(); ++c)
            stillLarge |= QFileInfo(c.key()).fileName() == it.key() && c.value() > screenCap;
        EXPECT_TRUE(stillLarge) << it.key().toStdString() << " is no longer over the cap";
    }
}

// A third size: a room outside the screens (a header and its source together, in any folder but
// presentation/) past this many lines does several things. A room truly better whole is named with
// its size today, which it may not pass, and the reason beside it.
namespace {

constexpr int roomCap = 700;

struct LargeRoom
{
    int lines;
    const char *reason;
};

// By path below src/, without the extension.
const QHash<QString, LargeRoom> largeRooms = {
    {u"core/database/connection"_s,
     {1051, "the database engine's one connection and the typed tables, selects and change reports that run on it: "
            "their templates live in the header beside the connection they reach into"}},
    {u"core/database/records"_s,
     {757, "the records and companions of all fourteen tables, each generated from its one description: the "
           "list reads as one table of the schema"}},
};

// Lines of each room outside presentation/, by path below src/ without the extension.
QHash<QString, int> roomsOutsidePresentation()
{
    QHash<QString, int> rooms;
    const QString src = SourceText::root() + u"/src/"_s;
    for (const QString &path : SourceText::files(u"src"_s)) {
        const QString relative = path.mid(src.size());
        if (relative.split(u'/').contains(u"presentation"_s))
            continue;
        const QFileInfo info(relative);
        rooms[(info.path() == u"."_s ? QString() : info.path() + u'/') + info.completeBaseName()] += linesOf(path);
    }
    return rooms;
}

} // namespace

TEST(SourceCaps, NoRoomOutsidePresentationIsLargerThanTheCap)
{
    const QHash<QString, int> rooms = roomsOutsidePresentation();
    QStringList over;
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
        const auto named = largeRooms.constFind(it.key());
        if (it.value() > roomCap && named == largeRooms.cend())
            over << u"%1 (%2 lines)"_s.arg(it.key()).arg(it.value());
        else if (named != largeRooms.cend() && it.value() > named->lines)
            over << u"%1 (%2 lines, named at %3)"_s.arg(it.key()).arg(it.value()).arg(named->lines);
    }
    over.sort();
    EXPECT_TRUE(over.isEmpty()) << "Rooms outside presentation over " << roomCap
                                << " lines (.h + .cpp), or grown past the size they are named at:\n"
                                << over.join(u'\n').toStdString();
    for (auto it = largeRooms.cbegin(); it != largeRooms.cend(); ++it)
        EXPECT_GT(rooms.value(it.key()), roomCap) << it.key().toStdString() << " is no longer over the cap";
}
