#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The arguments of the call whose opening bracket is at `open`, split at its top-level commas.
QStringList argumentsAt(const QString &code, qsizetype open)
{
    QStringList arguments;
    int depth = 0;
    qsizetype from = open + 1;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                arguments << code.mid(from, i - from).trimmed();
                break;
            }
        } else if (c == u',' && depth == 1) {
            arguments << code.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    return arguments;
}

// Where `code` finds a signal, slot or method by its name instead of by a member pointer or a
// function: the old connection macros, a look-up in a meta-object, or a QMetaObject::invokeMethod
// whose second argument is neither a lambda nor a member pointer.
QStringList lookupsByName(const QString &code)
{
    QStringList found;
    static const QRegularExpression byName(uR"(\b(SIGNAL|SLOT|indexOfSignal|indexOfSlot|indexOfMethod)\s*\()"_s);
    for (auto m = byName.globalMatch(code); m.hasNext();)
        found << m.next().captured(1);
    static const QRegularExpression invoke(uR"(QMetaObject::invokeMethod\s*\()"_s);
    for (auto m = invoke.globalMatch(code); m.hasNext();) {
        const QRegularExpressionMatch call = m.next();
        const QStringList arguments = argumentsAt(code, call.capturedEnd() - 1);
        if (arguments.size() < 2 || !(arguments[1].startsWith(u'[') || arguments[1].startsWith(u'&')))
            found << u"invokeMethod("_s + arguments.join(u", "_s) + u')';
    }
    return found;
}

// The build files of the project: every CMakeLists.txt and .cmake file.
QStringList buildFiles()
{
    QStringList out;
    for (const QString &folder : {u"src"_s, u"tests"_s, u"bench"_s, u"cmake"_s, u"tools"_s}) {
        QDirIterator it(SourceText::root() + u'/' + folder, {u"CMakeLists.txt"_s, u"*.cmake"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
    }
    out << SourceText::root() + u"/CMakeLists.txt"_s;
    return out;
}

} // namespace

TEST(LateLibraries, TheCheckSeesEachWayOfNamingAMember)
{
    const struct
    {
        QString code;
        bool byName;
    } cases[] = {
        {u"connect(a, SIGNAL(done()), b, SLOT(go()));"_s, true},
        {u"m->method(m->indexOfSignal(name));"_s, true},
        {u"QMetaObject::invokeMethod(view, \"   \");"_s, true},
        {u"QMetaObject::invokeMethod(field, slot);"_s, true},
        {u"QMetaObject::invokeMethod(this, &View::start, Qt::QueuedConnection);"_s, false},
        {u"QMetaObject::invokeMethod(\n    app(),\n    [self] { go(f(1, 2)); },\n    Qt::QueuedConnection);"_s, false},
        {u"connect(a, &A::done, b, &B::go);"_s, false},
        {u"m_events.invokeMethod(method, args);"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!lookupsByName(c.code).isEmpty(), c.byName) << c.code.toStdString();
}

// Every signal is connected, and every method called, through a member pointer or a function: a
// name is checked by no compiler, and finding one needs the meta-object of a library that may not
// be loaded yet.
TEST(LateLibraries, NoSignalSlotOrMethodIsFoundByItsName)
{
    for (const QString &path : SourceText::files(u"src"_s)) {
        const QStringList found = lookupsByName(SourceText::codeOnly(SourceText::read(path)));
        EXPECT_TRUE(found.isEmpty()) << path.toStdString() << ": " << found.join(u"; "_s).toStdString();
    }
}

// A library is opened late through a module behind a typed entry table, or, for the few stable C
// interfaces, through the linker's stand-ins: never by routing a C++ member's compiler-specific
// name, which ties the build to one compiler and one build of that library.
TEST(LateLibraries, NoBuildFileNamesACompiledCppName)
{
    static const QRegularExpression mangled(uR"((?<![\w])_Z[NKLST0-9]\w*)"_s);
    const QStringList files = buildFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        const QString text = SourceText::read(path);
        for (auto m = mangled.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            ADD_FAILURE() << path.toStdString() << ":" << SourceText::lineOf(text, match.capturedStart()) << ": "
                          << match.captured().toStdString();
        }
    }
}
