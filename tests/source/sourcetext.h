#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

// The project's C++ files below one folder of the source tree, and their text with comments and
// the insides of string and character literals blanked (lengths and line breaks kept), so that a
// check can look at code alone.
namespace SourceText {

inline QString root()
{
    return QStringLiteral(ZEMBIRA_SOURCE_ROOT);
}

inline QStringList files(const QString &folder)
{
    QStringList out;
    QDirIterator it(root() + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

inline QString read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// What a check finds in every file of the sources, the tests and the benchmarks; it is handed each
// file's path below the root and its text.
template <class Check> QStringList offendersInTree(Check check)
{
    QStringList found;
    for (const QString &folder : {QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("bench")}) {
        for (const QString &path : files(folder))
            found << check(path.mid(root().size() + 1), read(path));
    }
    return found;
}

// A quote starts a character literal unless it separates digits (1'000): after a word character it
// does so only as the prefix of u'x', U'x' or L'x'.
inline bool opensCharacter(const QString &s, qsizetype i)
{
    auto word = [&](qsizetype k) { return k >= 0 && (s[k].isLetterOrNumber() || s[k] == u'_'); };
    if (!word(i - 1))
        return true;
    const QChar prefix = s[i - 1];
    return (prefix == u'u' || prefix == u'U' || prefix == u'L') && !word(i - 2);
}

enum class Literals { Blank, Keep };

// The text with its comments blanked, and its string and character literals too unless kept (a style
// sheet's colours stand inside them); lengths and line breaks stay.
inline QString codeOnly(const QString &s, Literals literals = Literals::Blank)
{
    QString out = s;
    const qsizetype n = s.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
    };
    qsizetype i = 0;
    while (i < n) {
        if (s.mid(i, 2) == u"//") {
            qsizetype j = s.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            blank(i, j);
            i = j;
        } else if (s.mid(i, 2) == u"/*") {
            qsizetype j = s.indexOf(u"*/", i + 2);
            j = j < 0 ? n : j + 2;
            blank(i, j);
            i = j;
        } else if (s.mid(i, 2) == u"R\"" && (i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == u'_'))) {
            const qsizetype open = s.indexOf(u'(', i);
            const QString closing = u')' + s.mid(i + 2, open - i - 2) + u'"';
            qsizetype j = s.indexOf(closing, open);
            j = j < 0 ? n : j + closing.size();
            if (literals == Literals::Blank)
                blank(i + 2, j - 1);
            i = j;
        } else if (s[i] == u'"' || (s[i] == u'\'' && opensCharacter(s, i))) {
            const QChar quote = s[i];
            qsizetype j = i + 1;
            while (j < n && s[j] != quote && s[j] != u'\n')
                j += s[j] == u'\\' ? 2 : 1;
            if (literals == Literals::Blank)
                blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The bracket that closes the one at `open` ('{', '(' or '['), in code whose literals are blanked; the
// last offset when it is never closed.
inline qsizetype matching(const QString &code, qsizetype open)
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

// The expression that starts at `at`: up to the ';' (or, with `commaEnds`, the ',') at its own depth,
// or the closing bracket that ends it.
inline QString expressionAt(const QString &code, qsizetype at, bool commaEnds = true)
{
    int depth = 0;
    qsizetype i = at;
    for (; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (depth == 0)
                break;
            --depth;
        } else if ((c == u';' || (commaEnds && c == u',')) && depth == 0) {
            break;
        }
    }
    return code.mid(at, i - at);
}

inline int lineOf(const QString &s, qsizetype at)
{
    return int(s.left(at).count(u'\n')) + 1;
}

} // namespace SourceText
