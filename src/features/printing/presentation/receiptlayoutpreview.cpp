/*
 * Draws a mock receipt on a fixed-width paper widget from five state holders, and redraws it whole
 * whenever any of them reports a change. The constructor lays out a heading, the paper and two
 * chips once. rebuild() then restyles the frame for the theme, empties the paper's layout and
 * refills it row by row through a PaperBuilder. PaperBuilder turns each row into labels in one
 * monospace font, and measures with that same font to decide whether item values fit their
 * columns, so the fit test matches what is drawn. ElidedLabel lets cells shrink below their text
 * and cuts the text when it paints.
 */
#include "features/printing/presentation/receiptlayoutpreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/look/appthemecolors.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/receipt.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Gap in pixels between neighbouring cells of a row. values() also takes it out of the line width,
// once per gap, before sharing the rest among the cells.
constexpr int kCellSpacing = 2;
// Inner margin on every side of the paper, so a line holds the paper width less twice this: 200 −
// 24 = 176 px on a 58 mm roll.
constexpr int kPaperMargin = 12;

// A one-line label that cuts its text with an ellipsis when the row is too narrow; text() keeps
// the whole text.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // The width hint is zero so a layout may squeeze the label below its text's width. The height
    // is kept so the row never collapses.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // Paints in place of QLabel's own drawing. The text is cut to the contents rectangle's width
    // at each paint, so it follows the current size, while text() and the accessible name still
    // hold the full string.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
    }
};

// Adds the receipt's rows to the paper, in the paper's monospace face.
class PaperBuilder
{
public:
    PaperBuilder(QWidget *paper, QVBoxLayout *lines) : m_paper(paper), m_lines(lines) {}

    // The style hint makes Qt fall back to a fixed-pitch face when no family of that name exists.
    // values() measures with this same font, so its widths match the labels'.
    static QFont paperFont(double size, QFont::Weight weight)
    {
        QFont f(u"monospace"_s);
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSizeF(size);
        f.setWeight(weight);
        return f;
    }

    // Builds one label on the paper with the given face, colour and alignment, always vertically
    // centred. Elided labels can shrink and cut their text; the others keep their full text.
    QLabel *label(const QString &text, double size, QFont::Weight weight, const QColor &colour, Qt::Alignment align,
                  bool elide) const
    {
        QLabel *l = elide ? new ElidedLabel(text, m_paper) : new QLabel(text, m_paper);
        l->setObjectName(u"previewText"_s);
        l->setFont(paperFont(size, weight));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setAccessibleName(text);
        // Only centred, uncut lines wrap, so a long shop name or address grows downward on the
        // fixed-width paper instead of being clipped.
        if (!elide && (align & Qt::AlignHCenter))
            l->setWordWrap(true);
        return l;
    }

    // A line of its own, centred unless said otherwise; a blank text adds nothing.
    void line(const QString &text, double size, QFont::Weight weight = QFont::Normal,
              const QColor &colour = ThemeColors::receiptInk, Qt::Alignment align = Qt::AlignHCenter,
              bool elide = false)
    {
        // Whitespace-only text counts as blank, so an empty address or footer line leaves no gap
        // on the paper.
        if (text.trimmed().isEmpty())
            return;
        m_lines->addWidget(label(text, size, weight, colour, align, elide));
    }

    // The left text at the start of the line, the right one at its end.
    void twoSided(const QString &left, const QString &right, double size = 10, QFont::Weight weight = QFont::Normal,
                  const QColor &colour = ThemeColors::receiptInk)
    {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The left side stretches and is cut when space runs short. The right side, such as the
        // amount or the time, always shows in full.
        row->addWidget(label(left, size, weight, colour, Qt::AlignLeft, true), 1);
        row->addWidget(label(right, size, weight, colour, Qt::AlignRight, false));
        m_lines->addLayout(row);
    }

    // One cell of a columns row. shares is its stretch factor, so a row's widths are in the ratio
    // of its shares.
    struct Cell
    {
        QString text;
        int shares;
        QFont::Weight weight = QFont::Normal;
    };
    // Cells by their shares of the width, each cut with an ellipsis: the first left-aligned, the
    // others right-aligned.
    void columns(const QList<Cell> &cells, double size)
    {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kCellSpacing);
        for (int i = 0; i < cells.size(); ++i) {
            QLabel *cell = label(cells[i].text, size, cells[i].weight, ThemeColors::receiptInk,
                                 i == 0 ? Qt::AlignLeft : Qt::AlignRight, true);
            // The width comes from the shares alone, not from the text.
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // Stretch equals shares. With item 5, two shown columns at 2 each and total 3, the
            // item cell gets 5/12 of the width.
            row->addWidget(cell, cells[i].shares);
        }
        m_lines->addLayout(row);
    }

    // An item's values under its name: in their cells when each fits its cell with a space's room
    // before it; otherwise, as on the printed receipt, right-aligned on lines of their own, a space
    // before each, none cut.
    void values(const QList<Cell> &cells, double size, int lineWidth)
    {
        // Sums the shares so each cell's share can be turned into pixels.
        int shares = 0;
        for (const Cell &c : cells)
            shares += c.shares;
        // Room left for text once the gaps are taken out: with 4 cells on a 176 px line, 176 − 3·2
        // = 170.
        const int cellRoom = lineWidth - kCellSpacing * int(cells.size() - 1);
        bool fit = true;
        // Starts at 1 because the first cell is the empty spot under the item name and needs no
        // room. A 2-share cell out of 12 shares on 170 px gets 170·2/12 = 28 px by integer
        // division, and its text with one leading space must be no wider than that.
        for (qsizetype i = 1; i < cells.size(); ++i) {
            const QFontMetrics fm(paperFont(size, cells[i].weight));
            fit = fit && fm.horizontalAdvance(u' ' + cells[i].text) <= cellRoom * cells[i].shares / shares;
        }
        if (fit) {
            columns(cells, size);
            return;
        }
        // Fallback: packs the values right-aligned, starting a new row whenever the next value
        // would overflow the line width.
        QHBoxLayout *row = nullptr;
        int used = 0;
        for (qsizetype i = 1; i < cells.size(); ++i) {
            const QFontMetrics fm(paperFont(size, cells[i].weight));
            const int wanted = fm.horizontalAdvance(u' ' + cells[i].text);
            // A row is only closed when it already holds a value, so a single value wider than the
            // line still gets a row of its own, uncut.
            if (row && used + wanted > lineWidth) {
                m_lines->addLayout(row);
                row = nullptr;
            }
            if (!row) {
                row = new QHBoxLayout;
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(0);
                // Leading stretch pushes the row's values against the right edge.
                row->addStretch(1);
                used = 0;
            }
            QLabel *value = label(cells[i].text, size, cells[i].weight, ThemeColors::receiptInk, Qt::AlignRight, false);
            // The space before each value is its left margin, so the label's text is the value alone.
            value->setContentsMargins(wanted - fm.horizontalAdvance(cells[i].text), 0, 0, 0);
            row->addWidget(value);
            used += wanted;
        }
        // Adds the last row, which is still being filled when the loop ends.
        if (row)
            m_lines->addLayout(row);
    }

    // A line of 30 '=' at size 10, centred by line().
    void heavyRule() { line(QString(30, u'='), 10); }
    void lightRule()
    {
        // Added straight to the paper's layout rather than through line(), so its letter spacing
        // can be widened by a pixel after the label is built.
        QLabel *l = label(u"- - - - - - - - - - - - - -"_s, 9, QFont::Normal, ThemeColors::receiptLight,
                          Qt::AlignHCenter, false);
        QFont f = l->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        l->setFont(f);
        m_lines->addWidget(l);
    }

private:
    QWidget *m_paper;
    QVBoxLayout *m_lines;
};

// A padded label used for the paper and mode chips. rebuild() gives it its text and style.
QLabel *chip(QWidget *parent, const QString &name)
{
    auto *c = new QLabel(parent);
    c->setObjectName(name);
    c->setContentsMargins(8, 2, 8, 2);
    return c;
}
} // namespace

// Tiers by millimetres. For example, 80 mm is over 58 and at most 103, so it gets 280 px.
// rebuild() also uses 58 mm as its narrow cutoff.
int ReceiptLayoutPreview::paperWidthPx(int paperMm)
{
    if (paperMm <= 58)
        return 200;
    if (paperMm <= 103)
        return 280;
    return 320;
}

ReceiptLayoutPreview::ReceiptLayoutPreview(ReceiptPreviewDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"receiptLayoutPreview"_s);
    setAccessibleName(u"Sample preview"_s);
    // Top to bottom: the heading row, the subtitle, the centred paper, the chip row, then a
    // stretch that keeps them all at the top.
    auto *outer = new QVBoxLayout(this);

    auto *headingRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(u"previewIcon"_s);
    icon->setPixmap(AppIcons::pixmap(u"receipt_long"_s, ThemeColors::receiptMuted, 18));
    headingRow->addWidget(icon);
    m_heading = new QLabel(u"Sample preview"_s, this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    headingRow->addWidget(m_heading, 1);
    outer->addLayout(headingRow);
    m_subtitle = new QLabel(u"Updates as you change columns and options."_s, this);
    // The preview column is narrow; a one-line label would be cut off rather than grow.
    m_subtitle->setWordWrap(true);
    outer->addWidget(m_subtitle);

    m_paper = new QWidget(this);
    m_paper->setObjectName(u"receiptPreviewPaper"_s);
    m_paper->setAccessibleName(u"Receipt preview"_s);
    // Lets the style sheet's background and border paint on this plain QWidget.
    m_paper->setAttribute(Qt::WA_StyledBackground);
    // Outlined rather than shadowed: a shadow effect draws the whole paper off screen and blurs it on
    // every repaint, which was the larger part of showing the preview.
    m_paper->setStyleSheet(u"#receiptPreviewPaper { background: %1; border: 1px solid %2; border-radius: 6px; }"_s.arg(
        ThemeColors::receiptPaper.name(), ThemeColors::receiptPaperBorder.name()));
    // m_lines is the paper's own layout, which rebuild() empties and refills. Its margins are the
    // kPaperMargin that values() subtracts.
    m_lines = new QVBoxLayout(m_paper);
    m_lines->setContentsMargins(kPaperMargin, kPaperMargin, kPaperMargin, kPaperMargin);
    // Stretches on either side centre the fixed-width paper.
    auto *paperRow = new QHBoxLayout;
    paperRow->addStretch(1);
    paperRow->addWidget(m_paper);
    paperRow->addStretch(1);
    outer->addLayout(paperRow);

    auto *chips = new QHBoxLayout;
    chips->addStretch(1);
    m_paperChip = chip(this, u"previewPaperChip"_s);
    m_modeChip = chip(this, u"previewModeChip"_s);
    chips->addWidget(m_paperChip);
    chips->addWidget(m_modeChip);
    chips->addStretch(1);
    outer->addLayout(chips);
    outer->addStretch(1);

    // Any change from the profile, paper width, print mode, currency or theme holder redraws
    // everything, and the connections end with this widget. The call below fills the paper the
    // first time.
    const auto onChange = [this] { rebuild(); };
    for (Notifier *holder :
         std::initializer_list<Notifier *>{m_deps.profile.get(), m_deps.paperWidth.get(), m_deps.printMode.get(),
                                           m_deps.money.get(), m_deps.theme.get()})
        connect(holder, &Notifier::changed, this, onChange);
    rebuild();
}

void ReceiptLayoutPreview::rebuild()
{
    // Reads each holder's state once, so the whole receipt is drawn from one consistent set of
    // values.
    const ShopProfile profile = m_deps.profile->state();
    const int paperMm = m_deps.paperWidth->state();
    const PrintMode mode = m_deps.printMode->state();
    const CurrencyFormatter money = m_deps.money->state();
    const bool dark = m_deps.theme->state();
    // Column titles, which columns show, category grouping and item count all come from the
    // profile through ReceiptFormatSettings.
    const ReceiptFormatSettings format = ReceiptFormatSettings::fromProfile(profile);
    const ReceiptColumnSettings &cols = format.columns;
    const QStringList footer = resolveReceiptFooterLines(profile);

    // The frame follows the theme; the paper stays paper.
    const QString frameText = (dark ? ThemeColors::previewTextDark : ThemeColors::previewTextLight).name();
    const QString frameMuted = (dark ? ThemeColors::previewMutedDark : ThemeColors::previewMutedLight).name();
    m_heading->setStyleSheet(u"color: "_s + frameText);
    m_subtitle->setStyleSheet(u"color: "_s + frameMuted);
    const QString chipStyle = u"background: %1; color: %2; border-radius: 10px;"_s.arg(
        (dark ? ThemeColors::previewChipDark : ThemeColors::previewChipLight).name(),
        (dark ? ThemeColors::previewChipTextDark : ThemeColors::previewChipTextLight).name());
    m_paperChip->setStyleSheet(chipStyle);
    m_modeChip->setStyleSheet(chipStyle);
    m_paperChip->setText(QString::number(paperMm) + u" mm paper"_s);
    m_modeChip->setText(mode == PrintMode::strict ? u"Strict print"_s : u"Raw print"_s);
    m_paperChip->setAccessibleName(m_paperChip->text());
    m_modeChip->setAccessibleName(m_modeChip->text());

    // Rows are a fixed handful: rebuilding them whole keeps the order exactly as written.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        // Rows added as layouts (two-sided lines, column rows and value rows) hold only widgets
        // and stretches, so emptying one level removes every label. Deleting the item then deletes
        // the nested layout, which is its own layout item.
        if (QLayout *l = item->layout()) {
            while (QLayoutItem *inner = l->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }

    // 58 mm and below counts as narrow, the same cutoff as the 200 px tier. The item font is 9.5
    // there and 10.5 otherwise, and the line spacing truncates to 2 px in both cases.
    const bool narrow = paperMm <= 58;
    m_paper->setFixedWidth(paperWidthPx(paperMm));
    const double base = narrow ? 9.5 : 10.5;
    m_lines->setSpacing(int(base * 0.25));
    PaperBuilder paper(m_paper, m_lines);

    // An empty shop name shows a placeholder. A blank address is skipped by line().
    paper.line(profile.shopName.isEmpty() ? u"Your Shop Name"_s : profile.shopName, narrow ? 11 : 12, QFont::Bold);
    paper.line(profile.address, 9, QFont::Normal, ThemeColors::receiptMuted);
    paper.heavyRule();
    // Fixed sample values, not read from any holder.
    paper.twoSided(u"Bill #1042"_s, u"01/06/26 14:30"_s, 10, QFont::Normal, ThemeColors::receiptMuted);
    // The customer name and phone appear only while bill modification is allowed.
    if (profile.allowBillModification) {
        paper.line(u"Name: Sample Customer"_s, 9, QFont::Normal, ThemeColors::receiptInk, Qt::AlignLeft, true);
        paper.line(u"Phone: 9876543210"_s, 9, QFont::Normal, ThemeColors::receiptInk, Qt::AlignLeft, true);
    }
    paper.heavyRule();
    if (format.printCategoryWise)
        paper.line(u"[Beverages]"_s, 10, QFont::Bold);

    // Header shares are 5 for the item, 2 for each shown optional column and 3 for the total. Each
    // item's values use the same shares, so values that fit sit under their headings.
    QList<PaperBuilder::Cell> header{{cols.itemTitle, 5, QFont::Bold}};
    for (ReceiptColumn column : cols.shownColumns())
        header.append({cols.title(column), 2, QFont::Bold});
    header.append({cols.totalTitle, 3, QFont::Bold});
    paper.columns(header, 9);
    paper.lightRule();

    struct Sample
    {
        QString name;
        int qty;
        double price;
        double total;
    };
    // Each sample item prints its name on its own line, then its values beneath it, behind an
    // empty 5-share cell that stands under the item heading. The tax cell is the total less price
    // times quantity: Coffee gives 90 − 45·2 = 0.
    const auto itemBlock = [&](const Sample &s) {
        paper.line(s.name, base, QFont::DemiBold, ThemeColors::receiptInk, Qt::AlignLeft, true);
        QList<PaperBuilder::Cell> cells{{QString(), 5}};
        if (cols.showQty)
            cells.append({QString::number(s.qty), 2});
        if (cols.showPrice)
            cells.append({money.format(s.price), 2});
        if (cols.showTaxColumn)
            cells.append({money.format(s.total - s.price * s.qty), 2});
        cells.append({money.format(s.total), 3, QFont::DemiBold});
        // The line width is the paper less both margins: on 80 mm paper, 280 − 24 = 256 px.
        paper.values(cells, base, paperWidthPx(paperMm) - 2 * kPaperMargin);
    };
    itemBlock({u"Coffee"_s, 2, 45, 90});
    itemBlock({u"Sandwich"_s, 1, 120, 120});
    // The Cookie item and its heading appear only with category-wise printing.
    if (format.printCategoryWise) {
        paper.line(u"[Snacks]"_s, 10, QFont::Bold);
        itemBlock({u"Cookie"_s, 3, 15, 45});
    }
    paper.lightRule();
    // Subtotal shows when either the price column or the tax line is on. The tax line itself needs
    // the tax-line switch.
    if (cols.showPrice || cols.showTaxLine) {
        paper.twoSided(u"Subtotal:"_s, money.format(210));
        if (cols.showTaxLine)
            paper.twoSided(u"Tax:"_s, money.format(10.5));
    }
    // The count uses the label from the profile with a colon appended.
    if (format.showItemCount)
        paper.twoSided(format.itemCountLabel + u":"_s, u"4"_s);
    paper.twoSided(cols.totalTitle + u":"_s, money.format(220.5, true), 11, QFont::Bold);
    paper.heavyRule();
    paper.line(u"Paid by Cash"_s, 9, QFont::Normal, ThemeColors::receiptMuted);
    // Footer lines are resolved from the profile; blank ones add nothing.
    for (const QString &f : footer)
        paper.line(f, 9);
}
