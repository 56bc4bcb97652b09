/*
 * Holds an estimate's lines as a list of cart items and draws them as cards with − and + buttons,
 * followed by subtotal, discount, tax and total rows. Every change works the same way: seeding
 * from the register, adding a catalogue item, stepping a quantity or adding a custom line first
 * updates the list, then calls renderLines. renderLines rebuilds every card and the totals, then
 * emits rendered. Lines are priced by the estimate draft functions, and the shop profile's
 * pricesIncludeTax flag is read only when a line is made.
 */
#include "features/quotations/presentation/estimatelineeditor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/pageoverlay.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Its text is left empty here; renderLines fills it on each redraw.
QLabel *summaryRow(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}
} // namespace

EstimateLineEditor::EstimateLineEditor(std::shared_ptr<CurrencyNotifier> currency,
                                       std::shared_ptr<ThemeModeNotifier> themeMode,
                                       std::shared_ptr<ShopProfileNotifier> shopProfile,
                                       std::function<qint64()> customCategory, QWidget *page, QVBoxLayout *column)
    : QObject(page), m_currency(std::move(currency)), m_themeMode(std::move(themeMode)),
      m_shopProfile(std::move(shopProfile)), m_customCategory(std::move(customCategory)), m_page(page)
{
    auto *linesHeading = new QHBoxLayout;
    auto *linesTitle = new QLabel(u"Line items"_s, page);
    linesTitle->setStyleSheet(u"font-weight: 600;"_s);
    m_customLine = makeButton(u"Custom"_s, u"estimateCustom"_s, page);
    linesHeading->addWidget(linesTitle, 1);
    linesHeading->addWidget(m_customLine);
    column->addLayout(linesHeading);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    auto *linesHost = new QWidget(scroll);
    m_lineCards = new QVBoxLayout(linesHost);
    // The card layout always holds this label first and a stretch last, and the cards sit between
    // them. renderLines depends on that order to clear and insert cards.
    m_noLines = new QLabel(u"No items yet"_s, linesHost);
    m_noLines->setObjectName(u"estimateNoLines"_s);
    m_lineCards->addWidget(m_noLines);
    m_lineCards->addStretch(1);
    scroll->setWidget(linesHost);
    column->addWidget(scroll, 1);
    m_subtotal = summaryRow(u"estimateSubtotal"_s, page);
    m_discountRow = summaryRow(u"estimateDiscount"_s, page);
    m_discountRow->setStyleSheet(u"color: %1;"_s.arg(MessageColors::successText.name()));
    m_tax = summaryRow(u"estimateTax"_s, page);
    m_total = summaryRow(u"estimateTotal"_s, page);
    m_total->setStyleSheet(u"font-weight: 600;"_s);
    for (QLabel *row : {m_subtotal, m_discountRow, m_tax, m_total})
        column->addWidget(row);
    // The returned task is discarded, so the dialog runs on its own and adds its line when it
    // closes.
    connect(m_customLine, &QPushButton::clicked, this, [this] { addCustom(); });
}

QString EstimateLineEditor::money(double amount) const
{
    return formatCurrencyAmount(m_currency->state(), amount);
}

void EstimateLineEditor::startFrom(const EstimateSeed &seed)
{
    for (const CartItem &line : seed.lines)
        m_lines.append(estimateLine(line.item, line.quantity, m_shopProfile->state().pricesIncludeTax));
    // The seed's discount replaces any earlier discount rather than adding to it.
    m_discount = seed.discount;
    renderLines();
}

void EstimateLineEditor::addItem(const Item &item)
{
    m_lines = addCatalogueItem(m_lines, item, m_shopProfile->state().pricesIncludeTax);
    renderLines();
}

void EstimateLineEditor::changeQuantity(qsizetype line, qint64 delta)
{
    // The global qualifier calls the free draft function, not this member of the same name.
    m_lines = ::changeQuantity(m_lines, line, delta);
    renderLines();
}

void EstimateLineEditor::addCustomLine(const CustomEstimateLine &line)
{
    const qint64 categoryId = m_customCategory();
    // Custom ids count down from -1 (-1, -2, -3, and so on), so each custom line made by this
    // editor gets its own negative id.
    const qint64 id = m_nextCustomId--;
    const Item custom = customCartItem(categoryId, id, line.name, line.price, line.taxPercent);
    m_lines.append(estimateLine(custom, line.quantity, m_shopProfile->state().pricesIncludeTax));
    renderLines();
}

QCoro::Task<> EstimateLineEditor::addCustom()
{
    // The editor may be destroyed while the dialog is open. The pointer is checked after the await
    // before the editor is touched.
    QPointer self(this);
    const bool dark = m_themeMode->state();
    const std::optional<CustomEstimateLine> line = co_await showAddCustomEstimateLineDialog(m_page, dark);
    if (!self || !line)
        co_return;
    addCustomLine(*line);
}

void EstimateLineEditor::renderLines()
{
    // Removes every card but keeps the label and the stretch (a count of 2) by always taking index
    // 1. For example, with three cards the count goes 5 → 4 → 3 → 2.
    while (m_lineCards->count() > 2) {
        QLayoutItem *item = m_lineCards->takeAt(1);
        // The stretch is never taken because it stays last, so every taken item here has a card
        // widget to delete.
        delete item->widget();
        delete item;
    }
    m_noLines->setVisible(m_lines.isEmpty());
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const CartItem &line = m_lines[i];
        auto *card = new QFrame;
        card->setObjectName(u"estimateLine"_s);
        card->setFrameShape(QFrame::StyledPanel);
        auto *row = new QHBoxLayout(card);
        auto *text = new QVBoxLayout;
        if (isCustomCartLine(line))
            text->addWidget(new QLabel(u"Custom"_s, card));
        auto *name = new QLabel(line.item.name, card);
        name->setWordWrap(true);
        name->setTextFormat(Qt::PlainText);
        text->addWidget(name);
        text->addWidget(new QLabel(money(line.item.price), card));
        row->addLayout(text, 1);
        auto *minus = makeButton(u"−"_s, u"estimateLineMinus"_s, card, u"Decrease quantity"_s);
        minus->setAccessibleName(u"Decrease quantity"_s);
        auto *quantity = new QLabel(QString::number(line.quantity), card);
        quantity->setObjectName(u"estimateLineQuantity"_s);
        auto *plus = makeButton(u"+"_s, u"estimateLinePlus"_s, card, u"Increase quantity"_s);
        plus->setAccessibleName(u"Increase quantity"_s);
        auto *total = new QLabel(money(line.total()), card);
        total->setObjectName(u"estimateLineTotal"_s);
        row->addWidget(minus);
        row->addWidget(quantity);
        row->addWidget(plus);
        row->addWidget(total);
        // The captured index is correct because every change rebuilds all cards, so index i always
        // refers to the current m_lines[i].
        connect(minus, &QPushButton::clicked, this, [this, i] { changeQuantity(i, -1); });
        connect(plus, &QPushButton::clicked, this, [this, i] { changeQuantity(i, 1); });
        // The offset of one places the card after the "No items yet" label and before the trailing
        // stretch.
        m_lineCards->insertWidget(int(i) + 1, card);
    }
    const EstimateDraftTotals totals(m_lines, m_discount);
    // Subtotal, discount and tax are shown as magnitudes, while the total keeps its sign.
    m_subtotal->setText(u"Subtotal  "_s + money(std::abs(totals.subtotal())));
    m_discountRow->setText(u"Discount  "_s + money(std::abs(totals.totalDiscount())));
    // The discount row appears only when the total discount is above zero.
    m_discountRow->setVisible(totals.totalDiscount() > 0);
    m_tax->setText(u"Tax  "_s + money(std::abs(totals.taxAmount())));
    m_total->setText(u"Total  "_s + money(totals.total()));
    emit rendered();
}
