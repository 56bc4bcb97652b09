#include <gtest/gtest.h>

#include <QRegularExpression>

#include <optional>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

// Named apart from the other checks' helpers, which share a unity build with these.
namespace CoReturnCheck {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// From `from`, past the bracket that opens there to the one that closes it; -1 when none does.
qsizetype pastBrackets(const QString &e, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < e.size(); ++i) {
        if (e[i] == u'(' || e[i] == u'[' || e[i] == u'{')
            ++depth;
        else if ((e[i] == u')' || e[i] == u']' || e[i] == u'}') && --depth == 0)
            return i + 1;
    }
    return -1;
}

// A path to one object: a name, or `this`, then members, subscripts and calls, behind any number of
// dereferences. Whether it names an lvalue is read from its last step: a member or a subscript is
// one, and so is a call of an accessor that answers a reference to what its object holds.
struct Path
{
    QString root;
    bool throughPointer = false; // a dereference or an arrow on the way
    bool lvalue = false;
};

std::optional<Path> pathOf(QString e)
{
    e = e.trimmed();
    while (e.startsWith(u'(') && pastBrackets(e, 0) == e.size())
        e = e.mid(1, e.size() - 2).trimmed();
    Path path;
    qsizetype i = 0;
    while (i < e.size() && (e[i] == u'*' || e[i].isSpace())) {
        if (e[i] == u'*')
            path.throughPointer = true;
        ++i;
    }
    const qsizetype rootStart = i;
    while (i < e.size() && isWordChar(e[i]))
        ++i;
    path.root = e.mid(rootStart, i - rootStart);
    static const QStringList notObjects{u"true"_s, u"false"_s,  u"nullptr"_s,     u"co_await"_s,
                                        u"new"_s,  u"sizeof"_s, u"static_cast"_s, u"const_cast"_s};
    if (path.root.isEmpty() || path.root[0].isDigit() || notObjects.contains(path.root))
        return std::nullopt;
    path.lvalue = path.root != u"this";
    QString lastCall;
    while (i < e.size()) {
        if (e[i].isSpace()) {
            ++i;
        } else if (e[i] == u'.' || e.mid(i, 2) == u"->") {
            if (e[i] == u'-')
                path.throughPointer = true;
            i += e[i] == u'.' ? 1 : 2;
            while (i < e.size() && e[i].isSpace())
                ++i;
            const qsizetype nameStart = i;
            while (i < e.size() && isWordChar(e[i]))
                ++i;
            if (i == nameStart)
                return std::nullopt;
            lastCall = e.mid(nameStart, i - nameStart);
            path.lvalue = true;
        } else if (e[i] == u'[' || e[i] == u'(') {
            const bool call = e[i] == u'(';
            i = pastBrackets(e, i);
            if (i < 0)
                return std::nullopt;
            static const QStringList accessors{u"value"_s, u"first"_s, u"last"_s, u"front"_s, u"back"_s};
            path.lvalue = !call || accessors.contains(lastCall);
        } else {
            // An operator, a qualified name, a braced value: not a path to one object.
            return std::nullopt;
        }
    }
    return path;
}

// The two results of a conditional at the top of the expression, when it is one.
std::optional<std::pair<QString, QString>> conditionalOf(const QString &e)
{
    int depth = 0;
    qsizetype question = -1;
    int nested = 0;
    for (qsizetype i = 0; i < e.size(); ++i) {
        const QChar c = e[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}')
            --depth;
        else if (depth == 0 && c == u'?' && question < 0)
            question = i;
        else if (depth == 0 && c == u'?')
            ++nested;
        else if (depth == 0 && question >= 0 && c == u':' && e.mid(i, 2) != u"::" && e.mid(i - 1, 2) != u"::") {
            if (nested-- == 0)
                return std::pair(e.mid(question + 1, i - question - 1), e.mid(i + 1));
        }
    }
    return std::nullopt;
}

// Whether the last declaration of `name` before `at` makes it a reference to something that is not
// const (a reference local or parameter, a range-for variable over a container the coroutine does
// not own).
bool declaredAsMutableReference(const QString &code, qsizetype at, const QString &name)
{
    const QRegularExpression declaration(uR"(([A-Za-z_]\w*|>)(\s*(?:&&|&|\*)\s*|\s+))"_s +
                                         QRegularExpression::escape(name) + uR"(\s*(?:=|:(?!:)|;|,|\)|\{|\[))"_s);
    static const QStringList notTypes{u"return"_s, u"co_return"_s, u"co_await"_s, u"co_yield"_s, u"throw"_s, u"else"_s,
                                      u"case"_s,   u"delete"_s,    u"new"_s,      u"sizeof"_s,   u"goto"_s,  u"do"_s};
    QRegularExpressionMatch last;
    for (auto it = declaration.globalMatch(code.left(at)); it.hasNext();) {
        const auto m = it.next();
        if (!notTypes.contains(m.captured(1)))
            last = m;
    }
    if (!last.hasMatch() || !last.captured(2).contains(u'&'))
        return false;
    // The declaration's own words, back to the bracket, comma or statement that starts it.
    qsizetype start = last.capturedStart();
    while (start > 0 && !QStringView(u";{}(,").contains(code[start - 1]))
        --start;
    static const QRegularExpression constWord(uR"(\bconst\b)"_s);
    return !code.mid(start, last.capturedStart(2) - start).contains(constWord);
}

// What in a co_return's value outlives the coroutine, or empty when nothing does. QCoro's promise
// moves from any lvalue it is handed that is not const: a member, a value reached through a
// pointer or an optional (a shared answer, a cache), or a reference to one would be left empty.
QString sharedValueIn(const QString &code, qsizetype at, const QString &value)
{
    if (const auto branches = conditionalOf(value)) {
        const auto first = pathOf(branches->first);
        const auto second = pathOf(branches->second);
        // A conditional is an lvalue only when both of its results are.
        if (!first || !second || !first->lvalue || !second->lvalue)
            return {};
        const QString inFirst = sharedValueIn(code, at, branches->first);
        return inFirst.isEmpty() ? sharedValueIn(code, at, branches->second) : inFirst;
    }
    const auto path = pathOf(value);
    if (!path || !path->lvalue)
        return {};
    if (path->root == u"this" || (path->root.startsWith(u"m_"_s) && path->root.size() > 2))
        return u"a member"_s;
    if (path->throughPointer)
        return u"a value reached through a pointer or an optional"_s;
    if (value.trimmed() == path->root && declaredAsMutableReference(code, at, path->root))
        return u"a reference"_s;
    return {};
}

QStringList offendersIn(const QString &path, const QString &text)
{
    static const QRegularExpression coReturn(uR"(\bco_return\b)"_s);
    QStringList found;
    const QString code = SourceText::codeOnly(text);
    for (auto it = coReturn.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString value = SourceText::expressionAt(code, m.capturedEnd(), false).trimmed();
        const QString what = sharedValueIn(code, m.capturedStart(), value);
        if (!what.isEmpty())
            found << u"%1:%2 returns %3 (%4): return a copy, or std::move what the coroutine owns"_s.arg(path)
                         .arg(SourceText::lineOf(code, m.capturedStart()))
                         .arg(what, value);
    }
    return found;
}

} // namespace CoReturnCheck

// QCoro's task moves from a non-const lvalue that a coroutine returns. What the coroutine owns (a
// local, a parameter taken by value) may go; what outlives it (a member, a shared or cached answer,
// what a reference names) would be left empty for the next reader, so such a value is returned as
// a copy (or moved on purpose, with std::move).
TEST(CoReturns, TheCheckSeesEachShapeAndLetsTheCoroutinesOwnValuesGo)
{
    struct Case
    {
        QString code;
        bool flagged;
    };
    const Case cases[] = {
        {u"co_return m_current;"_s, true},
        {u"co_return *m_cache;"_s, true},
        {u"co_return *state->value;"_s, true},
        {u"co_return (this->listing);"_s, true},
        {u"co_return m_rows.first();"_s, true},
        {u"co_return edited->id;"_s, true},
        {u"co_return running ? m_sharedListing : listing;"_s, true},
        {u"for (auto &row : m_rows) if (row.id == id) co_return row;"_s, true},
        {u"QString &name = m_names[0]; co_return name;"_s, true},
        {u"co_return listing;"_s, false},
        {u"co_return answer.body;"_s, false},
        {u"co_return std::optional<GoogleAccount>(m_current);"_s, false},
        {u"co_return T(*state->value);"_s, false},
        {u"co_return std::move(*chosen);"_s, false},
        {u"co_return co_await m_db->run(std::move(job));"_s, false},
        {u"co_return m_rows.size() + 1;"_s, false},
        {u"co_return self ? self->m_index : nullptr;"_s, false},
        {u"co_return field->text();"_s, false},
        {u"co_return Cached{m_cache->deviceId};"_s, false},
        {u"co_return SaleOutcome::stored;"_s, false},
        {u"for (const auto &row : m_rows) co_return row;"_s, false},
        {u"const QString &name = m_names[0]; co_return name;"_s, false},
        {u"co_return; // co_return m_current;"_s, false},
        {u"co_return u\"m_current\"_s;"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!CoReturnCheck::offendersIn(u"case"_s, c.code).isEmpty(), c.flagged) << c.code.toStdString();
}

TEST(CoReturns, NoCoroutineReturnsAValueThatOutlivesIt)
{
    const QStringList found = SourceText::offendersInTree(CoReturnCheck::offendersIn);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
