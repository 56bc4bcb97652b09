/*
 * Builds the receipt layout settings: switches and name fields for the shop profile's receipt
 * options, placed beside or above a live ReceiptLayoutPreview. User edits go out through the saver
 * as a function that copies the current profile and changes one member; the controls never write
 * the profile themselves. refresh() runs on each profile or paper-width change and sets every
 * control from the stored values, enabling the tax column only on wide paper. Switches save on
 * clicked, which setChecked does not emit, so refresh() cannot trigger a save.
 */
#include "features/printing/presentation/receiptlayoutsection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/state/shopprofile.h"
#include "core/widgets/optioncard.h"
#include "core/widgets/settingssectioncard.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/receiptlayoutpreview.h"

using namespace Qt::Literals::StringLiterals;
using namespace PreferencesUi;

namespace {

// The tax column needs a roll of 80 mm or wider.
bool isWidePaper(int mm)
{
    // 80 mm and wider counts as wide: 80 gives true, 58 gives false.
    return mm >= 80;
}

} // namespace

// A column-name box that saves its trimmed text on Return and, while editable, when it loses
// focus. The callback does the saving.
ReceiptColumnNameField::ReceiptColumnNameField(const QString &label, const QString &objectName,
                                               std::function<void(QString)> onCommit, QWidget *parent)
    : QLineEdit(parent), m_onCommit(std::move(onCommit))
{
    setObjectName(objectName);
    setAccessibleName(label);
    setPlaceholderText(label);
    setToolTip(label);
    connect(this, &QLineEdit::returnPressed, this, &ReceiptColumnNameField::commit);
}

// Skips a value equal to the last one set, so a refresh carrying an unchanged name leaves the
// user's unsaved typing alone; the first call always applies. setText is skipped when the box
// already shows the value, which keeps the cursor where it is.
void ReceiptColumnNameField::setValue(const QString &value)
{
    if (m_hasValue && value == m_value)
        return;
    m_hasValue = true;
    m_value = value;
    if (text() != value)
        setText(value);
}

void ReceiptColumnNameField::commit()
{
    // A blank or all-space name is never saved.
    const QString name = text().trimmed();
    if (!name.isEmpty())
        m_onCommit(name);
}

void ReceiptColumnNameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Disabled boxes, such as the name of a hidden column, do not save when they lose focus.
    if (isEnabled() && !isReadOnly())
        commit();
}

// Copies the preview's values before moving the saver out of deps. It then builds the controls and
// the preview, arranges them and fills them in.
ReceiptLayoutSection::ReceiptLayoutSection(ReceiptLayoutDeps deps, bool dark, QWidget *parent)
    : QWidget(parent), m_values(deps.preview), m_dark(dark), m_saver(std::move(deps.saver))
{
    setObjectName(u"receiptPrintPreferencesSection"_s);

    auto *controls = new QWidget;
    controls->setObjectName(u"receiptLayoutControls"_s);
    auto *rows = new QVBoxLayout(controls);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);

    // Each switch is added to the column in order, and the returned box is kept so refresh() can
    // set it.
    m_categoryWise =
        addProfileSwitch(rows, u"Print category-wise"_s, u"Group items under category headings on printed bills."_s,
                         u"printCategoryWiseSwitch"_s, &ShopProfile::printCategoryWise);
    rows->addWidget(SettingsSection::divider(dark));
    m_billModification = addProfileSwitch(rows, u"Bill information modification"_s,
                                          u"Show customer name and phone on checkout; edit before reprinting a bill."_s,
                                          u"billModificationSwitch"_s, &ShopProfile::allowBillModification);
    rows->addWidget(SettingsSection::divider(dark));

    rows->addWidget(SettingsSection::boldLabel(u"Receipt columns"_s, TextStyle::bodyMedium));
    rows->addWidget(SettingsSection::mutedLabel(
        u"Rename column headers. Total is always printed; quantity, unit price, and tax lines are optional."_s, dark));
    auto *names = new QGridLayout;
    names->setColumnStretch(0, 1);
    names->setColumnStretch(1, 1);
    m_itemCol = nameField(u"Item column"_s, u"itemColumnField"_s, &ShopProfile::receiptColItem);
    m_totalCol = nameField(u"Total column"_s, u"totalColumnField"_s, &ShopProfile::receiptColTotal);
    m_qtyCol = nameField(u"Qty column"_s, u"qtyColumnField"_s, &ShopProfile::receiptColQty);
    m_priceCol = nameField(u"Price column"_s, u"priceColumnField"_s, &ShopProfile::receiptColPrice);
    m_taxCol = nameField(u"Tax column"_s, u"taxColumnField"_s, &ShopProfile::receiptColTax);
    // Two captions and boxes per grid row: cell/2 picks the row and cell%2 the column. Item and
    // total share row 0, qty and price share row 1, and tax sits alone in row 2.
    const std::pair<QWidget *, QString> cells[] = {{m_itemCol, u"Item column"_s},
                                                   {m_totalCol, u"Total column"_s},
                                                   {m_qtyCol, u"Qty column"_s},
                                                   {m_priceCol, u"Price column"_s},
                                                   {m_taxCol, u"Tax column"_s}};
    int cell = 0;
    for (const auto &[field, label] : cells) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        auto *caption = new QLabel(label);
        // Ties the caption to its box for keyboard focus and accessibility.
        caption->setBuddy(field);
        box->addWidget(caption);
        box->addWidget(field);
        names->addLayout(box, cell / 2, cell % 2);
        ++cell;
    }
    rows->addLayout(names);

    m_showQty =
        addProfileSwitch(rows, u"Show quantity column"_s, {}, u"showQtySwitch"_s, &ShopProfile::receiptShowQtyColumn);
    m_showPrice = addProfileSwitch(rows, u"Show unit price column"_s, u"Shows per-item price and HSN when set."_s,
                                   u"showPriceSwitch"_s, &ShopProfile::receiptShowPriceColumn);
    // Also hands back the explanation label so refresh() can swap its text on narrow paper.
    m_showTaxColumn =
        addProfileSwitch(rows, u"Show tax column (80mm+)"_s, u"Adds per-line tax as a separate column."_s,
                         u"showTaxColumnSwitch"_s, &ShopProfile::receiptShowTaxColumn, &m_taxColumnExplanation);
    m_showTaxLine =
        addProfileSwitch(rows, u"Show tax & breakdown"_s, u"Subtotal, discount, and tax lines before grand total."_s,
                         u"showTaxLineSwitch"_s, &ShopProfile::receiptShowTaxLine);
    m_showItemCount = addProfileSwitch(rows, u"Show item count on receipt"_s,
                                       u"Prints total units in the bill (sum of quantities) before grand total."_s,
                                       u"showItemCountSwitch"_s, &ShopProfile::receiptShowItemCount);
    // Sits directly under its switch; refresh() shows it only while the count is on.
    m_itemCountLabel = nameField(u"Item count label"_s, u"itemCountLabelField"_s, &ShopProfile::receiptItemCountLabel);
    rows->addWidget(m_itemCountLabel);
    m_pricesIncludeTax = addProfileSwitch(rows, u"Price includes tax"_s,
                                          u"When enabled, entered item prices are treated as tax-inclusive."_s,
                                          u"pricesIncludeTaxSwitch"_s, &ShopProfile::pricesIncludeTax);
    m_itemDecimals = addProfileSwitch(
        rows, u"Show decimals on item prices"_s,
        u"On: item prices print as 10.00, 25.50. Off: whole-number prices drop the .00 (e.g. 10, 150). The grand total always shows two decimal places."_s,
        u"itemDecimalsSwitch"_s, &ShopProfile::receiptShowItemDecimals);
    rows->addStretch(1);

    m_previewPanel = new QWidget;
    m_previewPanel->setObjectName(u"receiptPreviewPanel"_s);
    auto *previewLayout = new QVBoxLayout(m_previewPanel);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // The preview gets its own copy of the values and watches them itself.
    previewLayout->addWidget(new ReceiptLayoutPreview(m_values, m_previewPanel));

    // Bottom-to-top puts the preview, added second, above the controls on narrow screens.
    m_arrangement = new QBoxLayout(QBoxLayout::BottomToTop, this);
    m_arrangement->setContentsMargins(0, 0, 0, 0);
    m_arrangement->setSpacing(16);
    m_arrangement->addWidget(controls, 1);
    m_arrangement->addWidget(m_previewPanel, 0);
    // Sets the direction for the width at construction; resizeEvent keeps it in step afterwards.
    arrange(width());

    // The controls follow the profile and the paper width. The call below sets them from the
    // current values.
    const auto refreshThis = [this] { refresh(); };
    connect(m_values.profile.get(), &Notifier::changed, this, refreshThis);
    connect(m_values.paperWidth.get(), &Notifier::changed, this, refreshThis);
    refresh();
}

ReceiptLayoutSection::~ReceiptLayoutSection() = default;

QCheckBox *ReceiptLayoutSection::addProfileSwitch(QBoxLayout *layout, const QString &titleText,
                                                  const QString &explanationText, const QString &objectName,
                                                  bool ShopProfile::*field, QLabel **explanationLabel)
{
    // switchRow builds the title, explanation and toggle; only the row itself is added to the
    // layout here.
    const SettingsSection::SwitchRow row = SettingsSection::switchRow(titleText, explanationText, m_dark, objectName);
    layout->addWidget(row.row);
    if (explanationLabel)
        *explanationLabel = row.subtitle;
    QCheckBox *box = row.toggle;
    // clicked fires on user action only, not on refresh()'s setChecked, so a refresh never saves.
    // The save function copies whatever profile it is given and sets the one member, leaving every
    // other field untouched.
    connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
        m_saver->save([field, on](const ShopProfile &p) {
            ShopProfile next = p;
            next.*field = on;
            return next;
        });
    });
    return box;
}

ReceiptColumnNameField *ReceiptLayoutSection::nameField(const QString &label, const QString &objectName,
                                                        QString ShopProfile::*field)
{
    // The box is not added to any layout here; the caller places it. A commit sets one string
    // member on a copy of the profile.
    return new ReceiptColumnNameField(label, objectName, [this, field](QString name) {
        m_saver->save([field, name](const ShopProfile &p) {
            ShopProfile next = p;
            next.*field = name;
            return next;
        });
    });
}

void ReceiptLayoutSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rearranges from the new width carried by the event, not from width() as it was before the
    // event.
    arrange(event->size().width());
}

void ReceiptLayoutSection::arrange(int available)
{
    // Only crossing kWideFrom does anything; every other resize returns at once.
    const bool beside = available >= kWideFrom;
    if (beside == m_beside)
        return;
    m_beside = beside;
    m_arrangement->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
    if (beside) {
        // Beside: the preview column is a fixed 300 px, pinned to the top of the row.
        m_previewPanel->setFixedWidth(300);
        m_arrangement->setAlignment(m_previewPanel, Qt::AlignTop);
    } else {
        // Stacked: setFixedWidth set both limits, so both are cleared to let the preview take the
        // full width.
        m_previewPanel->setMinimumWidth(0);
        m_previewPanel->setMaximumWidth(QWIDGETSIZE_MAX);
        m_arrangement->setAlignment(m_previewPanel, {});
    }
}

void ReceiptLayoutSection::refresh()
{
    // Reads the profile and paper width once; every control below is set from them.
    const ShopProfile profile = m_values.profile->state();
    const bool wide = isWidePaper(m_values.paperWidth->state());

    m_categoryWise->setChecked(profile.printCategoryWise);
    m_billModification->setChecked(profile.allowBillModification);
    m_itemCol->setValue(profile.receiptColItem);
    m_totalCol->setValue(profile.receiptColTotal);
    m_qtyCol->setValue(profile.receiptColQty);
    // A column's name box is editable only while that column is shown.
    m_qtyCol->setEnabled(profile.receiptShowQtyColumn);
    m_priceCol->setValue(profile.receiptColPrice);
    m_priceCol->setEnabled(profile.receiptShowPriceColumn);
    m_taxCol->setValue(profile.receiptColTax);
    // The tax name needs both the tax column on and paper of 80 mm or wider.
    m_taxCol->setEnabled(profile.receiptShowTaxColumn && wide);
    m_showQty->setChecked(profile.receiptShowQtyColumn);
    m_showPrice->setChecked(profile.receiptShowPriceColumn);
    // On a narrow roll the stored switch (say from an imported snapshot) is not in force.
    m_showTaxColumn->setChecked(wide && profile.receiptShowTaxColumn);
    // Disabled on narrow paper so it can't be clicked, while the explanation tells the user to
    // widen the roll.
    m_showTaxColumn->setEnabled(wide);
    m_taxColumnExplanation->setText(wide ? u"Adds per-line tax as a separate column."_s
                                         : u"Switch paper width to 80mm or wider to enable this."_s);
    m_showTaxLine->setChecked(profile.receiptShowTaxLine);
    m_showItemCount->setChecked(profile.receiptShowItemCount);
    // The label field is dropped while the count is off, and starts again from the stored label.
    if (!profile.receiptShowItemCount)
        m_itemCountLabel->setText(profile.receiptItemCountLabel);
    // The setText just above resets the box while the count is off. It is needed because this
    // setValue returns early when the stored label is unchanged, which would leave unsaved typing
    // in place.
    m_itemCountLabel->setValue(profile.receiptItemCountLabel);
    // Hidden while the count is off.
    m_itemCountLabel->setVisible(profile.receiptShowItemCount);
    m_pricesIncludeTax->setChecked(profile.pricesIncludeTax);
    m_itemDecimals->setChecked(profile.receiptShowItemDecimals);
}
