#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

// Two sizes past which code stops being read at a glance: a function longer than a screenful or two,
// and a screen (a room of widgets, header and source together) that does several things. A part that
// is truly better whole is named below with the reason beside it.
namespace {

constexpr int functionCap = 120;
constexpr int screenCap = 500;

// Functions allowed past the cap, by "file:name".
const QHash<QString, QString> longFunctions = {};

// Screens allowed past the cap, by path below src/ without the extension.
const QHash<QString, QString> largeScreens = {};

// A room of widgets: a feature's presentation/ with its sub-folders, the application's assembly and
// its shell, and core's look, shared widgets, router and onboarding tour. The path is below src/.
bool isScreenRoom(const QString &relative)
{
    static const QStringList widgetFolders{u"app/"_s, u"core/look/"_s, u"core/widgets/"_s, u"core/router/"_s,
                                           u"core/onboarding/"_s};
    return relative.split(u'/').contains(u"presentation"_s) ||
           std::any_of(widgetFolders.cbegin(), widgetFolders.cend(),
                       [&](const QString &folder) { return relative.startsWith(folder); });
}

// The room a file below src/ belongs to: its path without the extension.
QString roomPathOf(const QString &relative)
{
    const QFileInfo info(relative);
    return (info.path() == u"."_s ? QString() : info.path() + u'/') + info.completeBaseName();
}

struct Function
{
    QString name;
    int firstLine = 0;
    int lines = 0;
};

using SourceText::matching;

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

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Where the body of a lambda starting at this '[' opens, or -1 when the '[' is a subscript, an array's
// size or an attribute. A lambda's '[' follows an operator or an opening bracket, never a name, a
// closing bracket or a template's '>'.
qsizetype lambdaBodyAt(const QString &code, qsizetype at)
{
    if (code[at] != u'[' || (at + 1 < code.size() && code[at + 1] == u'['))
        return -1;
    qsizetype before = at - 1;
    while (before >= 0 && code[before].isSpace())
        --before;
    if (before >= 0 && (isWordChar(code[before]) || code[before] == u')' || code[before] == u']' ||
                        code[before] == u'>' || code[before] == u'['))
        return -1;
    // Then its parameters, specifiers and return type, up to the body.
    for (qsizetype k = matching(code, at) + 1; k < code.size(); ++k) {
        const QChar c = code[k];
        if (c == u'{')
            return k;
        if (c == u'(')
            k = matching(code, k);
        else if (QStringView(u";=})]").contains(c))
            return -1;
    }
    return -1;
}

// What a declaration at namespace or class level names: the variable it defines (the word before
// its '=', or its last word when it has none), else the function it calls.
QString ownerIn(const QString &declaration)
{
    qsizetype equals = -1;
    int depth = 0;
    for (qsizetype k = 0; k < declaration.size() && equals < 0; ++k) {
        const QChar c = declaration[k];
        depth += c == u'<' || c == u'(' ? 1 : c == u'>' || c == u')' ? -1 : 0;
        if (c == u'=' && depth == 0)
            equals = k;
    }
    QString named = (equals < 0 ? declaration : declaration.left(equals));
    // A macro's definition: named after the macro.
    named = named.remove(u'\\').trimmed();
    if (named.endsWith(u')'))
        return nameIn(named);
    static const QRegularExpression arraySize(uR"(\s*\[[^\]]*\]$)"_s);
    named.remove(arraySize);
    static const QRegularExpression lastWord(uR"(([\w:]+)\s*(?:<[^<>]*(?:<[^<>]*>[^<>]*)*>)?\s*$)"_s);
    const auto m = lastWord.match(named);
    return m.hasMatch() ? m.captured(1) : named.simplified().right(40);
}

// The lambdas between two brackets at namespace or class level (passed to a call, or held in a braced
// initialiser), each measured from its '[' to its closing brace; a lambda inside one counts as part
// of it. Each is named after the declaration it stands in, with the member it initialises if any.
void lambdasIn(const QString &code, qsizetype from, qsizetype to, const QString &owner, QList<Function> &found)
{
    static const QRegularExpression designator(uR"(\.\s*(\w+)\s*=\s*$)"_s);
    for (qsizetype k = from; k < to; ++k) {
        if (code[k] != u'[')
            continue;
        const qsizetype body = lambdaBodyAt(code, k);
        if (body < 0)
            continue;
        const qsizetype end = matching(code, body);
        const auto field = designator.match(code.mid(std::max(from, k - 80), k - std::max(from, k - 80)));
        found.append({field.hasMatch() ? owner + u'.' + field.captured(1) : owner, SourceText::lineOf(code, k),
                      SourceText::lineOf(code, end) - SourceText::lineOf(code, k) + 1});
        k = end;
    }
}

// A block that is a scope holding declarations, not a variable's braced initialiser.
bool opensScope(const QString &declaration)
{
    static const QRegularExpression scope(uR"(\b(?:namespace|class|struct|union|enum|extern)\b)"_s);
    return declaration.trimmed().isEmpty() || declaration.contains(scope);
}

// A function-try-block's handlers belong to its function: from the closing brace of its body, the end
// moves past each `catch (…) { … }` that follows.
qsizetype pastHandlers(const QString &code, qsizetype end)
{
    static const QRegularExpression handler(uR"(\s*catch\s*\()"_s);
    for (;;) {
        const auto m = handler.match(code, end + 1, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
        const qsizetype body = m.hasMatch() ? code.indexOf(u'{', matching(code, m.capturedEnd() - 1)) : -1;
        if (body < 0)
            return end;
        end = matching(code, body);
    }
}

// Every function body that stands at namespace or class level (a lambda inside one counts as part of
// it), with the lines from its declaration's first line to its closing brace; and every lambda that
// stands there outside a function: defined on its own, passed to a call (a provider's definition) or
// held in a braced initialiser.
QList<Function> functionsIn(const QString &code)
{
    static const QRegularExpression endsAsFunction(
        uR"(\)\s*(?:const|noexcept|override|final|mutable|volatile|try|&|&&|->\s*[\w:<>,\s*&]+|\s)*$)"_s);
    static const QRegularExpression initialisers(uR"(\)\s*(?:noexcept\s*)?(?:try\s*)?:(?!:))"_s);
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
        if (c == u'[' && lambdaBodyAt(code, i) >= 0) {
            // A lambda held by a variable of its own.
            const qsizetype end = matching(code, lambdaBodyAt(code, i));
            lambdasIn(code, i, end + 1, ownerIn(code.mid(statementStart, i - statementStart)), found);
            i = end;
            continue;
        }
        if (c == u'(') {
            // A parameter list or a call is never a place where a body starts; a lambda passed to the
            // call is measured on its own.
            const qsizetype close = matching(code, i);
            const QString after = code.mid(close + 1, 200);
            const auto init = initialisers.match(code.mid(close, 200));
            if (init.hasMatch() && init.capturedStart() == 0) {
                const QString declaration = code.mid(statementStart, close + 1 - statementStart);
                const qsizetype body = bodyAfterInitialisers(code, close + init.capturedLength());
                if (body > 0) {
                    const qsizetype end = pastHandlers(code, matching(code, body));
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
            lambdasIn(code, i + 1, close, ownerIn(code.mid(statementStart, i - statementStart)), found);
            i = close;
            continue;
        }
        if (c != u'{')
            continue;
        const QString declaration = code.mid(statementStart, i - statementStart);
        qsizetype end = matching(code, i);
        if (declaration.contains(endsAsFunction)) {
            end = pastHandlers(code, end);
            const QString trimmed = declaration.trimmed();
            const qsizetype first = statementStart + declaration.indexOf(trimmed.left(1));
            found.append({nameIn(trimmed), SourceText::lineOf(code, first),
                          SourceText::lineOf(code, end) - SourceText::lineOf(code, first) + 1});
            i = end;
            statementStart = end + 1;
        } else if (declaration.trimmed().endsWith(u'=') || declaration.trimmed().endsWith(u',') ||
                   !opensScope(declaration)) {
            // A braced initialiser of a variable: data, not a scope with functions in it, though a
            // lambda in it is measured.
            lambdasIn(code, i + 1, end, ownerIn(declaration), found);
            i = end;
            statementStart = end + 1;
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

namespace {

// What the finder measures in a piece of code, as "name first+lines" joined by "; ".
std::string measured(const QString &code)
{
    QStringList found;
    for (const Function &f : functionsIn(SourceText::codeOnly(code)))
        found << u"%1 %2+%3"_s.arg(f.name).arg(f.firstLine).arg(f.lines);
    return found.join(u"; "_s).toStdString();
}

} // namespace

// Outside a function, a lambda is measured on its own from its '[' to its closing brace, named after
// the declaration it stands in; inside one, it is part of the function.
TEST(SourceCaps, TheFunctionFinderMeasuresLambdasOutsideFunctions)
{
    const struct
    {
        const char *shape;
        QString code;
        QStringList found; // "name first+lines"
    } cases[] = {
        {"a lambda passed to a call",
         uR"(const auto totalProvider = provider<int>([](ProviderContainer &c) {
    auto inner = [] { return 1; };
    return inner();
});)"_s,
         {u"totalProvider 1+4"_s}},
        {"a lambda among other arguments",
         uR"(const Provider<Foo> fooProvider =
    provider<Foo>(u"foo", 3,
                  [](ProviderContainer &c) -> std::shared_ptr<Foo> {
        return {};
    });)"_s,
         {u"fooProvider 3+3"_s}},
        {"lambdas in a designated braced initialiser",
         uR"(const Hooks hooks{
    .onSave = [](int x) mutable {
        return x;
    },
    .onDrop = [] {},
};)"_s,
         {u"hooks.onSave 2+3"_s, u"hooks.onDrop 5+1"_s}},
        {"a lambda in a braced list after '='",
         uR"(const QList<Step> steps[] = {
    {1, [&] {
        go();
    }},
};)"_s,
         {u"steps 2+3"_s}},
        {"a lambda held by a variable",
         uR"(static auto tidy = [](QString s) {
    return s.trimmed();
};)"_s,
         {u"tidy 1+3"_s}},
        {"a member's default",
         uR"(struct Source
{
    std::function<void()> drop = [] {
    };
};)"_s,
         {u"drop 3+2"_s}},
        {"a lambda inside a function",
         uR"(int f()
{
    auto g = [] {
    };
    return 0;
})"_s,
         {u"f 1+6"_s}},
        {"subscripts, array sizes and attributes",
         uR"(int sizes[3]{1, 2, 3};
const int pick = sizes[1];
const QList<int> firsts{sizes[0], values()[0]};
[[nodiscard]] int g()
{
    return 0;
})"_s,
         {u"g 4+4"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(measured(c.code), c.found.join(u"; "_s).toStdString()) << c.shape;
}

// A function-try-block is measured from its declaration to the closing brace of its last handler.
TEST(SourceCaps, TheFunctionFinderMeasuresAFunctionTryBlockWithItsHandlers)
{
    const struct
    {
        const char *shape;
        QString code;
        QStringList found; // "name first+lines"
    } cases[] = {
        {"a free function",
         uR"(int parse(const QString &text)
try {
    return convert(text);
} catch (const std::invalid_argument &) {
    return 0;
} catch (...) {
    return -1;
})"_s,
         {u"parse 1+8"_s}},
        {"a constructor with initialisers",
         uR"(Reader::Reader(QString path)
try : m_path(std::move(path)), m_file{open(m_path)}
{
    check();
}
catch (const std::exception &e) {
    fail(e);
}
int after()
{
    return 0;
})"_s,
         {u"Reader::Reader 1+8"_s, u"after 9+4"_s}},
        {"a member defined in its class",
         uR"(struct S {
    void run() noexcept try {
        step();
    } catch (...) {
    }
};)"_s,
         {u"run 2+4"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(measured(c.code), c.found.join(u"; "_s).toStdString()) << c.shape;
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
    QHash<QString, int> screenLines;
    const QString src = SourceText::root() + u"/src/"_s;
    for (const QString &path : SourceText::files(u"src"_s)) {
        const QString relative = path.mid(src.size());
        if (isScreenRoom(relative))
            screenLines[roomPathOf(relative)] += linesOf(path);
    }
    QStringList over;
    for (auto it = screenLines.cbegin(); it != screenLines.cend(); ++it)
        if (it.value() > screenCap && !largeScreens.contains(it.key()))
            over << u"src/%1 (%2 lines)"_s.arg(it.key()).arg(it.value());
    over.sort();
    EXPECT_TRUE(over.isEmpty()) << "Screens over " << screenCap << " lines (.h + .cpp):\n"
                                << over.join(u'\n').toStdString();
    for (auto it = largeScreens.cbegin(); it != largeScreens.cend(); ++it)
        EXPECT_GT(screenLines.value(it.key()), screenCap) << it.key().toStdString() << " is no longer over the cap";
}

// A third size: a room outside the screens (a header and its source together, in any folder but the
// widget rooms above) past this many lines does several things. A room truly better whole is named with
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

// Lines of each room outside the screens, by path below src/ without the extension.
QHash<QString, int> roomsOutsideTheScreens()
{
    QHash<QString, int> rooms;
    const QString src = SourceText::root() + u"/src/"_s;
    for (const QString &path : SourceText::files(u"src"_s)) {
        const QString relative = path.mid(src.size());
        if (!isScreenRoom(relative))
            rooms[roomPathOf(relative)] += linesOf(path);
    }
    return rooms;
}

} // namespace

TEST(SourceCaps, NoRoomOutsideTheScreensIsLargerThanTheCap)
{
    const QHash<QString, int> rooms = roomsOutsideTheScreens();
    QStringList over;
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
        const auto named = largeRooms.constFind(it.key());
        if (it.value() > roomCap && named == largeRooms.cend())
            over << u"%1 (%2 lines)"_s.arg(it.key()).arg(it.value());
        else if (named != largeRooms.cend() && it.value() > named->lines)
            over << u"%1 (%2 lines, named at %3)"_s.arg(it.key()).arg(it.value()).arg(named->lines);
    }
    over.sort();
    EXPECT_TRUE(over.isEmpty()) << "Rooms outside the screens over " << roomCap
                                << " lines (.h + .cpp), or grown past the size they are named at:\n"
                                << over.join(u'\n').toStdString();
    for (auto it = largeRooms.cbegin(); it != largeRooms.cend(); ++it)
        EXPECT_GT(rooms.value(it.key()), roomCap) << it.key().toStdString() << " is no longer over the cap";
}
