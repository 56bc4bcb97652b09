#include <gtest/gtest.h>

#include <QRegularExpression>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

// Colours come from the theme: a screen names the colour it draws with, and the value is written once,
// in the theme's files. A colour typed beside the theme drifts from it unseen.
namespace {

// The files where colours are written: the look's folder (the theme, the fixed colours beside it, the
// messages' and the stock status's); the host's own few, as it cannot include the library's look; and
// the printed page's paper and ink, as the printing rules may not include the screens' look. Paths
// below src/.
bool writesColours(const QString &path)
{
    return path.startsWith(u"core/look/"_s) || path == u"host/hostcolors.h"_s ||
           path == u"features/printing/domain/papercolors.h"_s;
}

// Each way of writing a colour's value: a hex colour (in a style sheet or handed to QColor), QColor or
// qRgb made from numbers (or set to them), a 32-bit ARGB word, Qt's named colours, a style sheet's
// rgb()/rgba() from numbers and its named colours, and a colour read from a name in text. Transparent
// is no colour and stays as it is: an ARGB word whose alpha is 00 is none. A word declared as a plain
// integer, or with an integer suffix, is a mask or a magic number unless its alpha is FF.
QStringList colourLiterals(const QString &text)
{
    static const QRegularExpression literal(
        uR"(#(?:[0-9A-Fa-f]{8}|[0-9A-Fa-f]{6})\b)"
        uR"(|(?:[:,(]|\bsolid)\s*#[0-9A-Fa-f]{3}\b)"
        uR"(|\bQColor(?:\s+\w+)?\s*[({]\s*(?:0x|\d)[^)}]*[)}])"
        uR"(|\bQColor\s+\w+\s*(?:\[[^\]]*\])?\s*=\s*\{[\s{]*(?:0x|\d))"
        uR"(|\bQColor::from(?:Rgba?|Rgba64|RgbF|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF)\s*\(\s*(?:0x|\d))"
        uR"(|\bset(?:Rgba?|Rgba64|RgbF|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF)\s*\(\s*(?:0x|\.?\d))"
        uR"(|\bqRgba?\s*\(\s*\d)"
        uR"(|\b0x[Ff]{2}[0-9A-Fa-f]{6}\b)"
        uR"(|\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta)"
        uR"(|yellow|darkYellow|gray|darkGray|lightGray)\b)"
        uR"(|\bQColorConstants::(?:Svg::)?(?!Transparent\b)\w+)"
        uR"(|\b(?:rgba?|hsla?)\s*\(\s*\d)"
        uR"(|\b(?:color|background(?:-color)?|border(?:-[a-z]+)*|outline(?:-color)?|selection-(?:background-)?color)"
        uR"(|alternate-background-color|gridline-color)\s*:[^;"{}]*?)"
        uR"(\b(?:white|black|red|gr[ae]y|green|blue|orange|yellow|silver|navy|maroon|purple|teal|lime|olive|aqua)"
        uR"(|fuchsia|pink|brown|gold|(?:dark|light|dim)gr[ae]y)\b)"
        uR"(|\b(?:QColor(?:::fromString|\s+\w+)?\s*[({]|setNamedColor\s*\())"
        uR"(\s*(?:u8?|QStringLiteral\s*\(|QLatin1String\s*\()?\s*")"_s);
    static const QRegularExpression translucentWord(uR"(\b0x(?!00|[Ff]{2})[0-9A-Fa-f]{8}\b)"_s);
    static const QRegularExpression integerDeclared(
        uR"(\b(?:(?:std\s*::\s*)?u?int(?:8|16|32|64)_t|qu?int(?:8|16|32|64)|unsigned|int|long|uint|ulong|size_t))"
        uR"(\s+\w+\s*[={(]\s*$)"_s);
    QStringList found;
    const QString code = SourceText::codeOnly(text, SourceText::Literals::Keep);
    auto add = [&](const QRegularExpressionMatch &m) {
        found << u"line %1: %2"_s.arg(SourceText::lineOf(code, m.capturedStart())).arg(m.captured().simplified());
    };
    for (auto it = literal.globalMatch(code); it.hasNext();)
        add(it.next());
    for (auto it = translucentWord.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype lineStart = code.lastIndexOf(u'\n', m.capturedStart()) + 1;
        if (!code.mid(lineStart, m.capturedStart() - lineStart).contains(integerDeclared))
            add(m);
    }
    return found;
}

} // namespace

TEST(ColourLiterals, TheCheckSeesEachWayOfWritingAColourAndLetsTheNamesBe)
{
    const struct
    {
        const char *shape;
        QString code;
        bool found;
    } cases[] = {
        {"a hex colour in a style sheet", u"m_error->setStyleSheet(u\"color: #E53E3E;\"_s);"_s, true},
        {"a short hex colour in a style sheet", u"w->setStyleSheet(u\"border: 1px solid #ccc;\"_s);"_s, true},
        {"a hex colour with its opacity", u"const QString tint = u\"#1A1A227F\"_s;"_s, true},
        {"QColor from an ARGB word", u"showAppSnackBar(text, QColor(0xFF323232));"_s, true},
        {"QColor from components", u"icon(u\"error\"_s, QColor(0xE5, 0x3E, 0x3E), 20);"_s, true},
        {"a named QColor from numbers", u"const QColor teal(0xFF00897B);"_s, true},
        {"a braced QColor from numbers", u"const QColor shade{0, 0, 0, 90};"_s, true},
        {"QColor from a word", u"return QColor::fromRgba(0x80FFFFFF);"_s, true},
        {"qRgb", u"image.fill(qRgb(255, 255, 255));"_s, true},
        {"an ARGB word returned bare", u"return darkTheme ? 0xFF9BA3FF : 0xFF1A227F;"_s, true},
        {"a translucent ARGB word", u"return darkTheme ? 0x80FF0000 : tint;"_s, true},
        {"a translucent ARGB word named as one", u"static constexpr QRgb veil = 0x33000000;"_s, true},
        {"a QColor from braces", u"painter.setBrush(QColor{1, 2, 3});"_s, true},
        {"a QColor copied from braces", u"const QColor veil = {0, 0, 0, 90};"_s, true},
        {"QColors from braces in a list", u"const QColor marks[2] = {{255, 0, 0}, {0, 255, 0}};"_s, true},
        {"a QColor set to numbers", u"QColor c; c.setRgb(255, 0, 0); d.setHsv(0, 255, 255);"_s, true},
        {"a QColor set to an ARGB word", u"shade.setRgba(0x80FFFFFF);"_s, true},
        {"a QColor set from its name", u"c.setNamedColor(u\"red\"_s);"_s, true},
        {"a QColor set from its name in plain text", u"c.setNamedColor(QStringLiteral(\"white\"));"_s, true},
        {"Qt's named colour", u"p.setPen(Qt::white);"_s, true},
        {"Qt's grey", u"AppIcons::icon(u\"people\"_s, Qt::gray);"_s, true},
        {"a colour constant", u"p.fillRect(r, QColorConstants::Svg::navy);"_s, true},
        {"rgba() from numbers", u"setStyleSheet(u\"#sheet { background: rgba(0, 0, 0, 0.35); }\"_s);"_s, true},
        {"a named colour in a style sheet", u"label->setStyleSheet(u\"font-size: 13px; color: gray;\"_s);"_s, true},
        {"a named border colour", u"b->setStyleSheet(u\"QPushButton{color:%1;border:1px solid grey;}\"_s.arg(ink));"_s,
         true},
        {"a named background", u"card->setStyleSheet(u\"QFrame { background: white; }\"_s);"_s, true},
        {"a colour read from its name", u"const QColor c(u\"white\"_s); const QColor d = QColor(u\"red\"_s);"_s, true},
        {"a named colour of the theme",
         u"m_error->setStyleSheet(u\"color: %1;\"_s.arg(MessageColors::danger.name()));"_s, false},
        {"a colour from a name in the theme", u"p.setPen(ThemeColors::onFill); QColor c = colors.primary;"_s, false},
        {"a colour at an opacity of its own",
         u"QColor c = MessageColors::success; c.setAlpha(30); rgba(%1, %2, %3, 242)"_s, false},
        {"transparent", u"image.fill(Qt::transparent); s = u\"background: transparent;\"_s;"_s, false},
        {"an object name and a bill number", u"u\"#receiptPreviewPaper { }\"_s; u\"Bill #1042\"_s; u\"#TX-\"_s"_s,
         false},
        {"a mask, not a colour", u"QRgb all = 0xFFFFFF; const quint32 magic = 0x0EDB8832;"_s, false},
        {"masks and magic numbers", u"std::uint32_t crc = 0x2545F491; h ^= 0x9E3779B9u; x &= 0x00FF00FF;"_s, false},
        {"a colour set from the theme", u"c.setRgb(MessageColors::danger.rgb()); c.setNamedColor(name);"_s, false},
        {"colours named in comments", u"// drawn in white on #E53E3E\n/* QColor(0, 0, 0) */ int x;"_s, false},
        {"words that are no colour", u"u\"Grey market, green tea\"_s; const bool greyedOut = true;"_s, false},
        {"a directive", u"#include \"core/look/apptheme.h\"\n#define FACE 1\n#ifdef ABC\n#endif"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!colourLiterals(c.code).isEmpty(), c.found)
            << c.shape << ": " << c.code.toStdString() << " -> " << colourLiterals(c.code).join(u"; "_s).toStdString();
    EXPECT_TRUE(writesColours(u"core/look/apptheme.cpp"_s));
    EXPECT_TRUE(writesColours(u"core/look/appthemecolors.h"_s));
    EXPECT_FALSE(writesColours(u"core/widgets/appicons.h"_s));
    EXPECT_FALSE(writesColours(u"features/billing/presentation/register/quickentryview.cpp"_s));
}

TEST(ColourLiterals, NoColourIsWrittenOutsideTheThemesFiles)
{
    const QString srcRoot = SourceText::root() + u"/src/"_s;
    QStringList found;
    for (const QString &file : SourceText::files(u"src"_s)) {
        const QString path = file.mid(srcRoot.size());
        if (writesColours(path))
            continue;
        for (const QString &hit : colourLiterals(SourceText::read(file)))
            found << path + u", "_s + hit;
    }
    EXPECT_TRUE(found.isEmpty()) << "Colours written outside the theme's files (name them there):\n"
                                 << found.join(u'\n').toStdString();
}
