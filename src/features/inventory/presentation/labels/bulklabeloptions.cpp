/*
 * Builds the narrow options column of the bulk label dialog: barcode type and size radio groups, a
 * minus/plus stepper for the default count, a sample label preview and a summary grid. User
 * actions only emit typeChosen, sizeChosen or defaultStepped; apart from the radios' own check
 * marks the widget keeps no choices. The owner answers each change by calling showRun with fresh
 * numbers. showRun fills the labels and hands the type to refreshPreview, which redraws the sample
 * symbol only when the type differs from the last one drawn.
 */
#include "features/inventory/presentation/labels/bulklabeloptions.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "features/inventory/presentation/dialogparts.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The button text is only a sign, so the tooltip doubles as the accessible name. The 32 by 32
// minimum keeps both buttons that size whatever the glyph's width.
QToolButton *defaultStepButton(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setMinimumSize(32, 32);
    return b;
}
} // namespace

BulkLabelOptions::BulkLabelOptions(LabelBarcodeType chosenType, LabelSize chosenSize, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    // The panel is a fixed narrow column beside the list: no side margins of its own, so its
    // widest rows (the summary, the stepper) fit the column whole.
    layout->setContentsMargins(0, layout->contentsMargins().top(), 6, layout->contentsMargins().bottom());

    layout->addWidget(DialogParts::heading(u"Barcode Type"_s, this));
    m_types = new QButtonGroup(this);
    // Each button id is the enum's int value, so idClicked's id casts straight back to
    // LabelBarcodeType.
    for (const LabelBarcodeType type : kLabelBarcodeTypes) {
        auto *radio = new QRadioButton(labelBarcodeTypeLabel(type), this);
        // The name comes from the int value, so a type whose value is 2 is named
        // "bulkLabelType_2".
        radio->setObjectName(u"bulkLabelType_"_s + QString::number(int(type)));
        radio->setAccessibleDescription(labelBarcodeTypeDescription(type));
        // Radios are checked only here. showRun never touches the groups, so the check marks
        // follow the user's clicks, not the owner's state.
        radio->setChecked(type == chosenType);
        m_types->addButton(radio, int(type));
        auto *description = new QLabel(labelBarcodeTypeDescription(type), this);
        description->setIndent(24);
        description->setWordWrap(true);
        layout->addWidget(radio);
        layout->addWidget(description);
    }
    // idClicked fires on clicks, not on setChecked, so the initial checks above emit nothing.
    connect(m_types, &QButtonGroup::idClicked, this, [this](int id) { emit typeChosen(LabelBarcodeType(id)); });

    layout->addWidget(DialogParts::heading(u"Label Size"_s, this));
    m_sizes = new QButtonGroup(this);
    for (const LabelSize size : kLabelSizes) {
        auto *radio = new QRadioButton(labelSizeLabel(size), this);
        radio->setObjectName(u"bulkLabelSize_"_s + QString::number(int(size)));
        radio->setChecked(size == chosenSize);
        m_sizes->addButton(radio, int(size));
        layout->addWidget(radio);
    }
    connect(m_sizes, &QButtonGroup::idClicked, this, [this](int id) { emit sizeChosen(LabelSize(id)); });

    layout->addWidget(DialogParts::heading(u"Default Qty per Item"_s, this));
    auto *stepper = new QHBoxLayout;
    m_defaultMinus = defaultStepButton(u"bulkLabelDefaultMinus"_s, u"−"_s, u"Fewer labels per item"_s, this);
    // No lower bound is checked here: showRun disables this button once the default reaches 1.
    connect(m_defaultMinus, &QToolButton::clicked, this, [this] { emit defaultStepped(-1); });
    m_defaultQty = new QLabel(this);
    m_defaultQty->setObjectName(u"bulkLabelDefaultQty"_s);
    m_defaultQty->setAlignment(Qt::AlignCenter);
    QFont big = m_defaultQty->font();
    big.setBold(true);
    big = AppTheme::scaledFont(big, 1.8);
    m_defaultQty->setFont(big);
    m_defaultPlus = defaultStepButton(u"bulkLabelDefaultPlus"_s, u"+"_s, u"More labels per item"_s, this);
    connect(m_defaultPlus, &QToolButton::clicked, this, [this] { emit defaultStepped(1); });
    stepper->addWidget(m_defaultMinus);
    // Stretch 1 gives the count label all spare width between the two fixed-size buttons.
    stepper->addWidget(m_defaultQty, 1);
    stepper->addWidget(m_defaultPlus);
    layout->addLayout(stepper);
    layout->addWidget(new QLabel(u"Override per item using ±"_s, this));

    buildPreviewAndSummary(layout);
    // The trailing stretch keeps every section packed at the top when the scroll area is taller
    // than the content.
    layout->addStretch(1);
}

void BulkLabelOptions::buildPreviewAndSummary(QLayout *layout)
{
    layout->addWidget(DialogParts::heading(u"Label Preview"_s, this));
    auto *preview = new QFrame(this);
    preview->setObjectName(u"bulkLabelPreview"_s);
    // The paper, border and ink colours come from fixed ThemeColors values rather than the widget
    // palette. The QLabel rule makes labels transparent so they do not paint over the paper.
    preview->setStyleSheet(
        u"QFrame#bulkLabelPreview { background: %1; border: 1px solid %2; "
        "border-radius: 8px; } QLabel { color: %3; background: transparent; }"_s.arg(
            ThemeColors::labelPaper.name(), ThemeColors::labelPaperBorder.name(), ThemeColors::labelInk.name()));
    auto *previewLayout = new QVBoxLayout(preview);
    auto *sample = new QLabel(u"Sample Item"_s, preview);
    sample->setAlignment(Qt::AlignCenter);
    QFont bold = sample->font();
    bold.setBold(true);
    sample->setFont(bold);
    m_previewPrice = new QLabel(preview);
    m_previewPrice->setAlignment(Qt::AlignCenter);
    m_previewPrice->setFont(bold);
    m_previewSymbol = new QLabel(preview);
    m_previewSymbol->setObjectName(u"bulkLabelPreviewSymbol"_s);
    m_previewSymbol->setAlignment(Qt::AlignCenter);
    m_previewLeftOut = new QFrame(preview);
    m_previewLeftOut->setObjectName(u"bulkLabelPreviewLeftOut"_s);
    // The left-out box shares the symbol's slot and starts hidden; refreshPreview shows exactly
    // one of the two.
    m_previewLeftOutText = DialogParts::errorBox(m_previewLeftOut, u"bulkLabelPreviewLeftOutText"_s);
    m_previewLeftOut->hide();
    previewLayout->addWidget(sample);
    previewLayout->addWidget(m_previewPrice);
    previewLayout->addWidget(m_previewSymbol);
    previewLayout->addWidget(m_previewLeftOut);
    layout->addWidget(preview);

    auto *summary = new QFrame(this);
    summary->setObjectName(u"bulkLabelSummary"_s);
    summary->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(summary);
    // Adds a caption and an empty value label on grid row r. It returns the value label so showRun
    // can fill it later.
    auto row = [&](int r, const QString &label, const QString &name) {
        grid->addWidget(new QLabel(label, summary), r, 0);
        auto *value = new QLabel(summary);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The column is narrow: a long value ("Medium (60x40mm)") takes a second line rather than
        // widening the panel past its width.
        value->setWordWrap(true);
        grid->addWidget(value, r, 1);
        return value;
    };
    m_summaryItems = row(0, u"Items selected"_s, u"bulkLabelSummaryItems"_s);
    m_summaryLabels = row(1, u"Total labels"_s, u"bulkLabelSummaryLabels"_s);
    m_summarySize = row(2, u"Label size"_s, u"bulkLabelSummarySize"_s);
    m_summaryType = row(3, u"Barcode"_s, u"bulkLabelSummaryType"_s);
    layout->addWidget(summary);
}

// Type radios first, then size radios, then minus and plus. The count label, preview and summary
// are not included.
QList<QWidget *> BulkLabelOptions::tabChain() const
{
    QList<QWidget *> chain;
    for (QAbstractButton *b : m_types->buttons() + m_sizes->buttons())
        chain << b;
    chain << m_defaultMinus << m_defaultPlus;
    return chain;
}

void BulkLabelOptions::showRun(int defaultQuantity, int selectedItems, int totalLabels, LabelBarcodeType type,
                               LabelSize size, const QString &currencySymbol, const std::optional<QString> &leftOut)
{
    m_defaultQty->setText(QString::number(defaultQuantity));
    m_defaultMinus->setEnabled(defaultQuantity > 1);
    // The price is a fixed sample after the current symbol, so "$" shows "$99.00".
    m_previewPrice->setText(currencySymbol + u"99.00"_s);
    m_summaryItems->setText(QString::number(selectedItems));
    m_summaryLabels->setText(QString::number(totalLabels));
    m_summarySize->setText(labelSizeLabel(size));
    m_summaryType->setText(labelBarcodeTypeLabel(type));
    refreshPreview(type, leftOut);
}

void BulkLabelOptions::refreshPreview(LabelBarcodeType type, const std::optional<QString> &leftOut)
{
    // The box is visible exactly when leftOut is set, and the symbol exactly when it is not.
    m_previewLeftOut->setVisible(leftOut.has_value());
    m_previewSymbol->setVisible(!leftOut);
    if (leftOut)
        m_previewLeftOutText->setText(*leftOut);
    // m_previewType starts empty, so the first call always draws. After that, only a type change
    // redraws; size or currency changes leave the pixmap alone.
    if (m_previewType == type)
        return;
    // QR codes get a square 60 by 60 image; every other type gets a 120 by 36 strip.
    const QSize size = type == LabelBarcodeType::qrCode ? QSize(60, 60) : QSize(120, 36);
    // EAN-13 gets its own sample data; every other type shares one sample.
    const QString data = type == LabelBarcodeType::ean13 ? u"000000000000"_s : u"12345678"_s;
    m_previewSymbol->setPixmap(
        QPixmap::fromImage(LabelPrintService::barcodeImage(type, data, size, ThemeColors::labelBarcodeInk)));
    m_previewType = type;
}
