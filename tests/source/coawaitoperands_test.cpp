#include <gtest/gtest.h>

#include <QRegularExpression>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What in an operand GCC 12 may destroy twice: the result of a conditional operator, an aggregate
// or braced initialiser, a lambda that captures by value. Empty when the operand builds none.
QString temporaryIn(const QString &operand)
{
    static const QRegularExpression conditional(uR"(\?)"_s);
    static const QRegularExpression braced(uR"(([A-Za-z_][\w:<>]*|[(,])\s*\{)"_s);
    static const QRegularExpression capturingLambda(uR"(\[([^\]]*)\]\s*(\(|\{|mutable|->))"_s);
    if (operand.contains(conditional))
        return u"a conditional operator"_s;
    for (auto it = braced.globalMatch(operand); it.hasNext();) {
        const QString before = it.next().captured(1);
        if (before != u"return" && before != u"else" && before != u"do" && before != u"try")
            return u"a braced initialiser"_s;
    }
    for (auto it = capturingLambda.globalMatch(operand); it.hasNext();) {
        const QString captures = it.next().captured(1).trimmed();
        if (!captures.isEmpty() && captures != u"&" && captures != u"this")
            return u"a lambda with captures"_s;
    }
    return {};
}

QStringList offendersIn(const QString &path, const QString &text)
{
    static const QRegularExpression coAwait(uR"(\bco_await\b)"_s);
    QStringList found;
    const QString code = SourceText::codeOnly(text);
    for (auto it = coAwait.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString what = temporaryIn(SourceText::expressionAt(code, m.capturedEnd()));
        if (!what.isEmpty())
            found << u"%1:%2 builds %3 inside the awaited expression"_s.arg(path).arg(SourceText::lineOf(code, m.capturedStart())).arg(what);
    }
    return found;
}

} // namespace

// GCC 12 destroys some temporaries of a co_await expression twice; when a database job or a
// channel still holds them, the heap is corrupted long after. Such values are named first.
TEST(CoAwaitOperands, TheCheckSeesEachShapeAndLetsNamedValuesBe)
{
    struct Case
    {
        QString code;
        bool flagged;
    };
    const Case cases[] = {
        {u"co_await repo->add(name, phone.isEmpty() ? std::nullopt : std::optional(phone));"_s, true},
        {u"co_await print(c, bill, Texts{u\"x\"_s, true});"_s, true},
        {u"co_await send(request, {});"_s, true},
        {u"co_await db->run([row](Connection &c) { c.insert(row); });"_s, true},
        {u"const auto id = co_await repo->add(name, phoneOrNone); // a ? b : c"_s, false},
        {u"co_await db->run(std::move(job));"_s, false},
        {u"co_await db->run([](Connection &c) { return c.count(); });"_s, false},
        {u"co_await prefs.setString(u\"a?b{c}\"_s, value);"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!offendersIn(u"case"_s, c.code).isEmpty(), c.flagged) << c.code.toStdString();
}

TEST(CoAwaitOperands, NoAwaitedExpressionBuildsATemporaryAJobCouldKeep)
{
    const QStringList found = SourceText::offendersInTree(offendersIn);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
