/*
 * Turns receipts, kitchen tickets and the raw test page into ESC/POS byte streams. EscPosStream
 * gathers command bytes and text, mapping each character to one code-page byte through
 * wpc1252Byte. Only when bytes() is called does it insert the code-page selection, if any text
 * went beyond ASCII. Receipt column widths come from fixed weights shared out over the paper's
 * characters per line. Each item line is placed by layoutColumns and checked by runsTogether, and
 * falls back to valuesOnOwnLines when its values collide or do not fit. Every document starts with
 * ESC @ and ends with buildReceiptCutSequence, so bytes() must be taken last.
 */
#include "features/printing/domain/escposformatter.h"

#include <algorithm>
#include <cmath>

#include "core/state/shopprofile.h"

using namespace Qt::Literals::StringLiterals;

EscPosStream &EscPosStream::cmd(const QByteArray &bytes)
{
    m_out += bytes;
    return *this;
}

EscPosStream &EscPosStream::cmd(std::initializer_list<unsigned char> bytes)
{
    for (unsigned char b : bytes)
        m_out += char(b);
    return *this;
}

EscPosStream &EscPosStream::text(const QString &s)
{
    // Working on code points rather than UTF-16 units turns a surrogate pair into one byte (a
    // "?"), not two.
    const auto codePoints = s.toUcs4();
    for (char32_t c : codePoints) {
        // The flag is set for any code point above 0x7F, even one that ends up printed as "?", and
        // it is never cleared.
        if (c > 0x7F)
            m_beyondAscii = true;
        m_out += wpc1252Byte(c);
    }
    return *this;
}

QByteArray EscPosStream::bytes() const
{
    // m_out itself is never changed, so calling bytes() twice gives the same stream.
    if (!m_beyondAscii)
        return m_out;
    // Select WPC1252 right after the initialise command that every document starts with.
    QByteArray out = m_out;
    // A stream that does not begin with ESC @ gets the selection at its very start instead.
    const qsizetype at = out.startsWith("\x1B\x40") ? 2 : 0;
    out.insert(at, QByteArray("\x1B\x74\x10", 3));
    return out;
}

char wpc1252Byte(char32_t c)
{
    // A line feed inside text also becomes "?", so line breaks must go through line() or cmd().
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return '?';
    // ASCII and the Latin-1 upper half keep their own value as the byte, e.g. U+00E9 gives 0xE9.
    if (c < 0x7F || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    struct Pair
    {
        char32_t code;
        unsigned char byte;
    };
    // The remaining code points are looked up linearly in this fixed table, and a miss falls
    // through to "?".
    static constexpr Pair upper[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87},
        {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91},
        {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98},
        {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
    };
    for (const Pair &p : upper)
        if (p.code == c)
            return char(p.byte);
    return '?';
}

namespace EscPos {

QByteArray cashDrawerKickBytes()
{
    // The sizeof-based length copies every byte of the constant, including its zero byte, which a
    // C-string constructor would stop at.
    return QByteArray(reinterpret_cast<const char *>(cashDrawerKick), sizeof(cashDrawerKick));
}

QString padRight(const QString &s, int w)
{
    // A string at least as long as the width is cut to its first w characters, so a padded value
    // never overflows its column.
    return s.size() >= w ? s.left(w) : s + QString(w - s.size(), u' ');
}

QString padLeft(const QString &s, int w)
{
    return s.size() >= w ? s.left(w) : QString(w - s.size(), u' ') + s;
}

QString joinColumns(const QStringList &values, const QList<int> &widths)
{
    QString out;
    // The first column is left-aligned and all later ones right-aligned. Values without a width
    // are dropped. E.g. {"Tea","2","40.00"} in {5,3,6} gives "Tea  " + "  2" + " 40.00".
    for (qsizetype i = 0; i < values.size() && i < widths.size(); ++i)
        out += i == 0 ? padRight(values[i], widths[i]) : padLeft(values[i], widths[i]);
    return out;
}

QStringList wordWrap(const QString &text, int width)
{
    // Splitting is on single spaces only. A word longer than the width is cut to its first width
    // characters and the rest of that word is dropped. E.g. "Green Valley Stores" at width 10
    // gives "Green", "Valley", "Stores".
    if (text.size() <= width)
        return {text};
    QStringList lines;
    QString current;
    const QStringList words = text.split(u' ');
    for (const QString &word : words) {
        const QString candidate = current.isEmpty() ? word : current + u' ' + word;
        if (candidate.size() > width) {
            if (!current.isEmpty())
                lines << current;
            current = word.size() > width ? word.left(width) : word;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

QString formatDate(const QDateTime &t)
{
    // The time is converted to local time first, and day and month are zero-padded: day 5 of month
    // 3 prints "05/03/" and then the year.
    const QDate d = t.toLocalTime().date();
    return u"%1/%2/%3"_s.arg(d.day(), 2, 10, QChar(u'0')).arg(d.month(), 2, 10, QChar(u'0')).arg(d.year());
}

QString formatTime(const QDateTime &t)
{
    const QTime tm = t.toLocalTime().time();
    return u"%1:%2"_s.arg(tm.hour(), 2, 10, QChar(u'0')).arg(tm.minute(), 2, 10, QChar(u'0'));
}

} // namespace EscPos

namespace {

using namespace EscPos;

// The weights are relative shares of the line, not characters; rawColumnWidths scales them to the
// paper.
constexpr int kItemWeight = 16, kQtyWeight = 4, kPriceWeight = 8, kTaxWeight = 6, kTotalWeight = 10;

int columnWeight(ReceiptColumn column)
{
    switch (column) {
    case ReceiptColumn::quantity:
        return kQtyWeight;
    case ReceiptColumn::price:
        return kPriceWeight;
    case ReceiptColumn::tax:
        return kTaxWeight;
    }
    // A column outside the three listed gets no share of the line.
    return 0;
}

// A line of column values and where each value starts.
struct LaidColumns
{
    QString text;
    QList<int> starts;
    QList<int> lengths;
};

// Right-aligned values that are wider than their column take room from the spaces on their left
// (the item name gives way), keeping one space before each such value. Lines that fit are the plain
// column join. None when the line cannot hold the values at all.
std::optional<LaidColumns> layoutColumns(const QStringList &values, const QList<int> &widths)
{
    const qsizetype n = values.size();
    bool fits = true;
    // Only the right-aligned values are checked; an over-long name is simply cut by joinColumns.
    for (qsizetype i = 1; i < n; ++i)
        fits = fits && values[i].size() <= widths[i];
    if (fits) {
        LaidColumns laid{joinColumns(values, widths), {0}, {int(std::min<qsizetype>(values[0].size(), widths[0]))}};
        int colStart = 0;
        for (qsizetype i = 1; i < n; ++i) {
            colStart += widths[i - 1];
            // A value that fits is right-aligned in its column, so its start is the column end
            // minus its length.
            laid.starts << colStart + widths[i] - int(values[i].size());
            laid.lengths << int(values[i].size());
        }
        return laid;
    }

    QList<int> starts(n);
    int colEnd = 0;
    for (int w : widths)
        colEnd += w;
    int limit = colEnd;
    // The walk runs from the rightmost value leftwards; limit is the last position the next value
    // to the left may end at. Example: widths {10,4,6} with {"Masala Dosa","12","1,250.00"} puts
    // the amount at 12 (limit 11) and "12" at 9 (limit 8). The name is then cut to 8 characters,
    // giving "Masala D 12 1,250.00".
    for (qsizetype i = n - 1; i >= 1; --i) {
        const int colStart = colEnd - widths[i];
        const int end = std::min(colEnd, limit);
        const int start = end - int(values[i].size());
        // A value longer than everything to its right end leaves no room, so the line cannot be
        // laid out.
        if (start < 0)
            return std::nullopt;
        starts[i] = start;
        // A value that spilled left of its column keeps one blank before it. One that stayed
        // inside lets the next value end right at the column start, since its own padding already
        // separates them.
        limit = start < colStart ? start - 1 : colStart;
        if (limit < 0)
            return std::nullopt;
        colEnd = colStart;
    }
    // The name gets whatever room the values left, never more than its own column.
    const int nameWidth = std::min(widths[0], limit);
    LaidColumns laid{padRight(values[0], nameWidth), {0}, {int(std::min<qsizetype>(values[0].size(), nameWidth))}};
    for (qsizetype i = 1; i < n; ++i) {
        // The starts were chosen so the text so far never passes the next start, so this padding
        // count is never negative.
        laid.text += QString(starts[i] - laid.text.size(), u' ');
        laid.text += values[i];
        laid.starts << starts[i];
        laid.lengths << int(values[i].size());
    }
    return laid;
}

// Whether two neighbouring values of a laid line run into each other with nothing between them:
// two amounts, or digits meeting digits, read as one figure. (A quantity before an amount that
// starts with its symbol still reads apart.)
bool runsTogether(const LaidColumns &laid, const QStringList &values, const QList<bool> &isAmount)
{
    for (qsizetype i = 1; i < values.size(); ++i) {
        const QString &before = values[i - 1];
        const QString &after = values[i];
        // An empty value, or a name cut to nothing, cannot touch its neighbour.
        if (before.isEmpty() || after.isEmpty() || laid.lengths[i - 1] == 0)
            continue;
        // Any gap between the end of one value and the start of the next keeps them apart.
        if (laid.starts[i - 1] + laid.lengths[i - 1] < laid.starts[i])
            continue;
        // The last character is taken from the part that was actually printed, which for the name
        // may be cut.
        const QChar last = before.at(laid.lengths[i - 1] - 1);
        if ((isAmount[i - 1] && isAmount[i]) || (last.isDigit() && after.front().isDigit()))
            return true;
    }
    return false;
}

// Values that cannot share the columns: right-aligned on lines of their own, each with a space
// before it and none of them cut (one wider than the line stands alone).
QStringList valuesOnOwnLines(const QStringList &values, int chars)
{
    QStringList lines;
    QString current;
    for (const QString &value : values) {
        const QString piece = u' ' + value;
        // Values are packed greedily, each preceded by a space, and a full line is right-aligned
        // before the next starts. E.g. at 12 characters " ₹1,250.00" and " ₹80.00" (17 together)
        // go on two lines.
        if (!current.isEmpty() && current.size() + piece.size() > chars) {
            lines << padLeft(current, chars);
            current.clear();
        }
        current += piece;
    }
    if (!current.isEmpty())
        lines << (current.size() >= chars ? current : padLeft(current, chars));
    return lines;
}

struct Columns
{
    ReceiptColumnSettings settings;
    QList<int> widths;
};

QString formatTotal(const QString &label, const ReceiptMoney &money, const QList<int> &widths, double x,
                    bool isGrandTotal = false)
{
    int sum = 0;
    for (int w : widths)
        sum += w;
    const int amountWidth = widths.last();
    // The label gets every column but the last; the amount stays right-aligned in the last. E.g.
    // widths {13,3,7,9} give a 23-character label and a 9-character amount.
    const int labelWidth = sum - amountWidth;
    const QString amount = money.total(x, isGrandTotal);
    if (const auto laid = layoutColumns({label, amount}, {labelWidth, amountWidth}))
        return laid->text;
    // When even the shifting layout fails, both parts are padded and cut to their own widths.
    return padRight(label, labelWidth) + padLeft(amount, amountWidth);
}

// The line of one bill line's values under its name (on narrow paper) or beside it. A line whose
// values would run together or not fit even without the currency symbol puts them on lines of
// their own; on wider paper the cut name then stands alone above them.
QStringList itemDetailLines(const Columns &cols, const ReceiptMoney &money, const ReceiptItem &line, int paperWidthMm)
{
    const QList<ReceiptColumn> shown = cols.settings.shownColumns();
    // Flags run parallel to the values: the name is not an amount, quantity is not, and every
    // other shown column and the line total are.
    QList<bool> isAmount{false};
    for (ReceiptColumn column : shown)
        isAmount << (column != ReceiptColumn::quantity);
    isAmount << true;
    // Narrow paper gets an empty name here because formatReceipt already printed the full name on
    // its own line above.
    const QString name = paperWidthMm > 58 ? line.name.left(cols.widths[0]) : QString();
    auto build = [&](const ReceiptMoney &m) {
        QStringList values{name};
        for (ReceiptColumn column : shown)
            values << line.value(column, m);
        values << m.item(line.total);
        return values;
    };
    const QStringList withSymbol = build(money);
    if (const auto laid = layoutColumns(withSymbol, cols.widths)) {
        // A line that fits but runs together goes straight to lines of their own, without trying
        // the bare amounts.
        if (!runsTogether(*laid, withSymbol, isAmount))
            return {laid->text};
    } else {
        // Too wide with the symbol: the amounts alone, when they fit apart.
        ReceiptMoney bareMoney = money;
        // Clearing the symbol on a copy shortens every amount while the caller's money keeps its
        // symbol.
        bareMoney.symbol.clear();
        const QStringList bare = build(bareMoney);
        if (const auto laidBare = layoutColumns(bare, cols.widths);
            laidBare && !runsTogether(*laidBare, bare, isAmount))
            return {laidBare->text};
    }
    int chars = 0;
    for (int w : cols.widths)
        chars += w;
    QStringList lines;
    if (!name.isEmpty())
        lines << name;
    // Lines of their own use the values with the symbol, dropping the name at index 0.
    return lines + valuesOnOwnLines(withSymbol.mid(1), chars);
}

} // namespace

QList<int> rawColumnWidthShares(const ReceiptColumnSettings &columns)
{
    // The order is item, each shown column in shownColumns order, then total, matching the titles
    // and values built elsewhere.
    QList<int> shares{kItemWeight};
    for (ReceiptColumn column : columns.shownColumns())
        shares << columnWeight(column);
    shares << kTotalWeight;
    return shares;
}

QList<int> rawColumnWidths(int charsPerLine, const ReceiptColumnSettings &columns)
{
    const QList<int> shares = rawColumnWidthShares(columns);
    int sum = 0;
    for (int s : shares)
        sum += s;
    QList<int> widths;
    int used = 0;
    // Each share but the last is rounded on its own, and the total column takes the remainder so
    // the widths always add up to the line. E.g. 32 characters with shares {16,4,8,10} (sum 38)
    // give 13, 3, 7 and 9.
    for (qsizetype i = 0; i + 1 < shares.size(); ++i) {
        const int w = int(std::round(double(charsPerLine) * shares[i] / sum));
        widths << w;
        used += w;
    }
    widths << charsPerLine - used;
    return widths;
}

QByteArray formatReceipt(const Receipt &r, const RawReceiptPaper &paper)
{
    const int chars = rawCharsPerLine(paper.paperWidthMm);
    const Columns cols{r.columns, rawColumnWidths(chars, r.columns)};
    const ReceiptColumnSettings &c = cols.settings;
    ReceiptMoney money = r.money;
    // Amounts are printed with the symbol currencySymbolForRawPrint gives, not the one the receipt
    // carries.
    money.symbol = currencySymbolForRawPrint(r.money.symbol);
    // On paper of 58 mm or less each item name gets its own line, and the detail line carries only
    // values.
    const bool narrow = paper.paperWidthMm <= 58;

    EscPosStream s;
    s.cmd({0x1B, 0x40});
    // After the logo, ESC 2 restores default line spacing before one line is fed, and the header
    // stays centred.
    if (!paper.logoBytes.isEmpty())
        s.cmd({0x1B, 0x61, 0x01}).cmd(paper.logoBytes).cmd({0x1B, 0x32, 0x1B, 0x64, 0x01});
    s.cmd({0x1B, 0x61, 0x01, 0x1B, 0x45, 0x01});
    for (const QString &l : wordWrap(r.shopName, chars))
        s.line(l);
    s.cmd({0x1B, 0x45, 0x00});
    if (!r.address.isEmpty())
        s.line(r.address);
    if (!r.contactLine.isEmpty())
        s.line(r.contactLine);
    // ESC d 1 feeds a line and ESC a 0 returns to left alignment for the body.
    s.cmd({0x1B, 0x64, 0x01, 0x1B, 0x61, 0x00}).rule(u'=', chars);

    const QString dateTime = formatDate(r.dateTime) + u' ' + formatTime(r.dateTime);
    const QString billText = u"Bill #: "_s + QString::number(r.billNumber);
    // Bill number and date share one line when both fit with a space between. E.g. 12 + 16 + 1 =
    // 29 fits in 32, with the bill text padded so the date ends at the right edge; otherwise the
    // date comes first on its own line.
    if (billText.size() + dateTime.size() + 1 <= chars)
        s.line(padRight(billText, chars - int(dateTime.size())) + dateTime);
    else
        s.line(dateTime).line(billText);
    for (const QString &l : r.customerLines)
        s.line(l);

    s.rule(u'-', chars).cmd({0x1B, 0x45, 0x01});
    QStringList titles{c.itemTitle};
    for (ReceiptColumn column : c.shownColumns())
        titles << c.title(column);
    titles << c.totalTitle;
    s.line(joinColumns(titles, cols.widths)).cmd({0x1B, 0x45, 0x00}).rule(u'-', chars);

    for (const ReceiptItemGroup &group : r.groups) {
        if (r.categoryWise)
            s.cmd({0x1B, 0x45, 0x01}).line(u'[' + group.category + u']').cmd({0x1B, 0x45, 0x00});
        for (const ReceiptItem &line : group.items) {
            if (narrow)
                s.line(line.name);
            for (const QString &l : itemDetailLines(cols, money, line, paper.paperWidthMm))
                s.line(l);
            if (line.hsnCode)
                s.line(u"  HSN: "_s + *line.hsnCode);
        }
        if (r.categoryWise)
            s.rule(u'-', chars);
    }
    s.rule(u'-', chars);

    if (!r.subtotals.isEmpty()) {
        for (const ReceiptAmount &a : r.subtotals)
            s.line(formatTotal(a.label, money, cols.widths, a.amount));
        s.rule(u'=', chars);
    }
    if (r.itemCount)
        s.line(r.itemCountLabel + u": "_s + QString::number(*r.itemCount));
    s.cmd({0x1B, 0x45, 0x01, 0x1D, 0x21, 0x10});
    s.line(formatTotal(c.totalTitle.toUpper() + u':', money, cols.widths, r.total, true));
    s.cmd({0x1D, 0x21, 0x00, 0x1B, 0x45, 0x00});
    s.rule(u'=', chars).line(u"Payment: "_s + r.paymentMode);
    // After a line feed, ESC a 1 centres the footer lines.
    s.cmd({0x1B, 0x64, 0x01, 0x1B, 0x61, 0x01});
    for (const QString &footer : r.footerLines)
        s.line(footer);
    s.cmd(buildReceiptCutSequence(paper.autoCut));
    // bytes() adds the code-page selection when any text, including names and footers, went beyond
    // ASCII.
    return s.bytes();
}

QByteArray getTestPrintBytes(bool autoCut, int paperWidthMm, const QDateTime &now)
{
    const int chars = rawCharsPerLine(paperWidthMm);
    EscPosStream s;
    s.cmd({0x1B, 0x40, 0x1B, 0x61, 0x01, 0x1D, 0x21, 0x11, 0x1B, 0x45, 0x01});
    s.line(u"RAW MODE · "_s + QString::number(paperWidthMm) + u"mm"_s);
    s.cmd({0x1B, 0x45, 0x00, 0x1D, 0x21, 0x00, 0x1B, 0x64, 0x01, 0x1B, 0x61, 0x00});
    s.line(u"Printer connected successfully!"_s);
    // Shows how many characters per line the chosen paper width gives.
    s.line(u"Columns: "_s + QString::number(chars));
    s.line(u"Date: "_s + formatDate(now)).line(u"Time: "_s + formatTime(now));
    s.rule(u'-', chars);
    s.cmd(buildReceiptCutSequence(autoCut));
    return s.bytes();
}

QByteArray formatKot(bool autoCut, const QList<TicketLine> &lines, int paperWidthMm, const ShopProfile &profile,
                     const std::optional<QString> &tableLabel, const QDateTime &now)
{
    const int chars = rawCharsPerLine(paperWidthMm);
    // The item column takes 24/32 of the line, rounded, and quantity the rest. E.g. 48 characters
    // give 36 and 12, and 32 give 24 and 8.
    const int itemWidth = int(std::round(chars * 24.0 / 32.0));
    const int qtyWidth = chars - itemWidth;
    EscPosStream s;
    s.cmd({0x1B, 0x40, 0x1B, 0x61, 0x01, 0x1D, 0x21, 0x11, 0x1B, 0x45, 0x01});
    s.line(u"KITCHEN ORDER"_s).cmd({0x1B, 0x45, 0x00, 0x1D, 0x21, 0x00});
    // An empty shop name is replaced by a fixed name so the header line is never blank.
    s.line(profile.shopName.isEmpty() ? u"Zembira"_s : profile.shopName);
    s.cmd({0x1B, 0x61, 0x00}).rule(u'=', chars);
    s.line(u"Date: "_s + formatDate(now) + u"  Time: "_s + formatTime(now));
    // A table label that is absent or empty prints no table line.
    if (tableLabel && !tableLabel->isEmpty())
        s.line(u"Table: "_s + *tableLabel);
    s.rule(u'-', chars).cmd({0x1B, 0x45, 0x01});
    s.line(padRight(u"Item"_s, itemWidth) + padLeft(u"Qty"_s, qtyWidth));
    s.cmd({0x1B, 0x45, 0x00}).rule(u'-', chars);
    for (const TicketLine &line : lines)
        s.line(padRight(line.itemName, itemWidth) + padLeft(QString::number(line.quantity), qtyWidth));
    s.rule(u'=', chars);
    s.cmd(buildReceiptCutSequence(autoCut));
    return s.bytes();
}
