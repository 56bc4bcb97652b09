/*
 * A dialog that prints one item's labels. Every widget is derived from four fields: symbol type,
 * size, copy count and a printing flag. Clicks change those fields and call refresh, which
 * restyles the type tiles, rewrites the price, count and Print button, and redraws the preview.
 * Currency and theme notifiers trigger refresh too. printLabels refuses a code that EAN-13 cannot
 * carry, marks the dialog busy and hands the run to a LabelRunPrinter; the answer either leaves
 * the dialog open for another try or accepts it and reports how many labels went out.
 */
#include "features/inventory/presentation/labels/labelprintdialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/presentation/dialogparts.h"
#include "features/inventory/presentation/labels/labelprinter.h"
#include "features/printing/domain/labelcodes.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Every section heading uses the same 0.85 scale.
QLabel *heading(const QString &text, QWidget *parent)
{
    return DialogParts::heading(text, parent, 0.85);
}

// Preview size for each symbol type: QR is square, the linear codes are wide and short; code128
// breaks out to the shared 180 by 60 default.
QSize previewSize(LabelBarcodeType type)
{
    switch (type) {
    case LabelBarcodeType::qrCode:
        return {100, 100};
    case LabelBarcodeType::ean13:
        return {160, 60};
    case LabelBarcodeType::code128:
        break;
    }
    return {180, 60};
}
} // namespace

LabelPrintDialog::LabelPrintDialog(LabelPrintDeps deps, Item item, QWidget *parent)
    : QDialog(parent), m_deps(std::move(deps)), m_item(std::move(item))
{
    setObjectName(u"labelPrintDialog"_s);
    setWindowTitle(u"Print Label"_s);
    resize(560, 640);

    // Everything is laid out in content, which goes into a scroll area at the end, so a dialog
    // smaller than the form still scrolls.
    auto *content = new QWidget;
    content->setMaximumWidth(520);
    auto *body = new QVBoxLayout(content);

    // Title bar.
    auto *icon = new QLabel(content);
    icon->setPixmap(AppIcons::pixmap(u"label"_s, AppTheme::lightPrimary, 24));
    QLabel *title = DialogParts::heading(u"Print Label"_s, content, 1.2);
    auto *itemName = new QLabel(content);
    itemName->setObjectName(u"labelItemName"_s);
    // Elided to 380 px in the label's own font, so a long name cannot widen the title bar.
    itemName->setText(itemName->fontMetrics().elidedText(m_item.name, Qt::ElideRight, 380));
    QToolButton *close = DialogParts::closeButton(u"labelCloseButton"_s, this, content);
    auto *titleText = new QVBoxLayout;
    titleText->addWidget(title);
    titleText->addWidget(itemName);
    auto *head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addLayout(titleText, 1);
    head->addWidget(close, 0, Qt::AlignTop);
    body->addLayout(head);

    body->addWidget(buildPreviewCard(content));

    // Must run before the tab order and refresh below, which use the tiles, combo and stepper
    // buttons it creates.
    buildOptions(content, body);

    // Actions.
    auto *cancel = new QPushButton(u"Cancel"_s, content);
    cancel->setObjectName(u"labelCancelButton"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The Print button's text and icon are set by refresh, not here.
    m_print = new QPushButton(content);
    m_print->setObjectName(u"labelPrintButton"_s);
    m_print->setDefault(true);
    // The returned task is not awaited; the run goes on by itself, and the m_printing check in
    // printLabels keeps a second click from starting another.
    connect(m_print, &QPushButton::clicked, this, [this] { printLabels(); });
    // The spinner is a child of the Print button, placed at its left, and is shown only while
    // printing.
    m_spinner = new ProgressSpinner(16, 2, ThemeColors::onFill, m_print);
    m_spinner->move(10, 10);
    m_spinner->hide();
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(m_print);
    body->addLayout(actions);
    body->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Tab in reading order: the close button, the tiles, size, stepper, Cancel, Print.
    QList<QWidget *> order{close};
    for (QAbstractButton *b : m_types->buttons())
        order << b;
    order << m_sizeCombo << m_minus << m_plus << cancel << m_print;
    // Chains neighbouring pairs: close to the first tile, and so on through Cancel to Print.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Currency and look changes redraw the price and colours while the dialog is open.
    connect(m_deps.currency.get(), &Notifier::changed, this, &LabelPrintDialog::refresh);
    connect(m_deps.theme.get(), &Notifier::changed, this, &LabelPrintDialog::refresh);
    // refresh fills what the builders left empty (price, count, Print text) and draws the first
    // preview.
    refresh();
    // Focus starts on the chosen tile, code128 unless m_type was changed before this line.
    m_types->button(int(m_type))->setFocus();
}

// The preview card: dark on white in both looks, like the printed label.
QFrame *LabelPrintDialog::buildPreviewCard(QWidget *content)
{
    auto *card = new QFrame(content);
    card->setObjectName(u"labelPreviewCard"_s);
    // Fixed paper, border and ink colours, the same in light and dark looks.
    card->setStyleSheet(
        u"QFrame#labelPreviewCard { background: %1; border: 1px solid %2; "
        "border-radius: 8px; } QLabel { color: %3; background: transparent; }"_s.arg(
            ThemeColors::labelPaper.name(), ThemeColors::labelPaperBorder.name(), ThemeColors::labelInk.name()));
    auto *cardLayout = new QVBoxLayout(card);
    auto *name = new QLabel(m_item.name, card);
    name->setObjectName(u"labelPreviewName"_s);
    name->setAlignment(Qt::AlignCenter);
    QFont nf = name->font();
    nf.setBold(true);
    name->setFont(nf);
    m_price = new QLabel(card);
    m_price->setObjectName(u"labelPreviewPrice"_s);
    m_price->setAlignment(Qt::AlignCenter);
    QFont pf = m_price->font();
    pf.setWeight(QFont::Black);
    pf = AppTheme::scaledFont(pf, 1.8);
    m_price->setFont(pf);
    m_symbol = new QLabel(card);
    m_symbol->setObjectName(u"labelPreviewSymbol"_s);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbolError = new QFrame(card);
    m_symbolError->setObjectName(u"labelPreviewError"_s);
    m_symbolErrorText = DialogParts::errorBox(m_symbolError, u"labelPreviewErrorText"_s);
    cardLayout->addWidget(name);
    cardLayout->addWidget(m_price);
    cardLayout->addWidget(m_symbol);
    cardLayout->addWidget(m_symbolError);
    // The code line appears only for a non-empty code.
    if (m_item.code && !m_item.code->isEmpty()) {
        auto *code = new QLabel(*m_item.code, card);
        code->setObjectName(u"labelPreviewCode"_s);
        code->setAlignment(Qt::AlignCenter);
        QFont cf = AppTheme::scaledFont(name->font(), 0.8);
        cf.setFamily(u"monospace"_s);
        code->setFont(cf);
        code->setStyleSheet(u"color: %1;"_s.arg(ThemeColors::labelCodeText.name()));
        cardLayout->addWidget(code);
    }
    return card;
}

// The symbol type tiles, then size and quantity side by side.
void LabelPrintDialog::buildOptions(QWidget *content, QVBoxLayout *body)
{
    body->addWidget(heading(u"BARCODE TYPE"_s, content));
    auto *tiles = new QHBoxLayout;
    m_types = new QButtonGroup(this);
    m_types->setExclusive(true);
    // Each tile's group id is its enum value, which idClicked turns back into m_type.
    for (const LabelBarcodeType type : kLabelBarcodeTypes) {
        const QString label = labelBarcodeTypeLabel(type);
        auto *tile = new QPushButton(content);
        tile->setObjectName(u"labelType_"_s + QString::number(int(type)));
        // One glyph marks the QR tile and another the linear types, ahead of the type's label.
        tile->setText((type == LabelBarcodeType::qrCode ? u"▦  "_s : u"▥  "_s) + label);
        tile->setAccessibleName(label);
        tile->setCheckable(true);
        tile->setChecked(type == m_type);
        tile->setMinimumHeight(56);
        m_types->addButton(tile, int(type));
        tiles->addWidget(tile, 1);
    }
    connect(m_types, &QButtonGroup::idClicked, this, [this](int id) {
        m_type = LabelBarcodeType(id);
        refresh();
    });
    body->addLayout(tiles);

    // Size and quantity side by side.
    auto *options = new QGridLayout;
    auto *sizeHeading = heading(u"LABEL SIZE"_s, content);
    options->addWidget(sizeHeading, 0, 0);
    options->addWidget(heading(u"QUANTITY"_s, content), 0, 1);
    m_sizeCombo = new QComboBox(content);
    m_sizeCombo->setObjectName(u"labelSizeCombo"_s);
    m_sizeCombo->setAccessibleName(u"Label size"_s);
    // Each entry carries its LabelSize as item data, which the activated handler reads back.
    for (const LabelSize size : kLabelSizes)
        m_sizeCombo->addItem(labelSizeLabel(size), int(size));
    m_sizeCombo->setCurrentIndex(int(m_size));
    sizeHeading->setBuddy(m_sizeCombo);
    // activated fires only on a user's choice, not on the setCurrentIndex above; nothing redraws,
    // since neither the preview nor the button text depends on size.
    connect(m_sizeCombo, &QComboBox::activated, this,
            [this](int index) { m_size = LabelSize(m_sizeCombo->itemData(index).toInt()); });
    options->addWidget(m_sizeCombo, 1, 0);
    auto *stepper = new QHBoxLayout;
    m_minus = new QToolButton(content);
    m_minus->setObjectName(u"labelQtyMinus"_s);
    m_minus->setText(u"−"_s);
    m_minus->setToolTip(u"Fewer labels"_s);
    m_minus->setAccessibleName(u"Fewer labels"_s);
    // Both buttons go through setCopies, which clamps; refresh also disables the button at each
    // limit.
    connect(m_minus, &QToolButton::clicked, this, [this] { setCopies(m_copies - 1); });
    m_copiesLabel = new QLabel(content);
    m_copiesLabel->setObjectName(u"labelQtyValue"_s);
    m_copiesLabel->setAlignment(Qt::AlignCenter);
    m_copiesLabel->setMinimumWidth(40);
    m_plus = new QToolButton(content);
    m_plus->setObjectName(u"labelQtyPlus"_s);
    m_plus->setText(u"+"_s);
    m_plus->setToolTip(u"More labels"_s);
    m_plus->setAccessibleName(u"More labels"_s);
    connect(m_plus, &QToolButton::clicked, this, [this] { setCopies(m_copies + 1); });
    stepper->addWidget(m_minus);
    stepper->addWidget(m_copiesLabel);
    stepper->addWidget(m_plus);
    stepper->addStretch(1);
    options->addLayout(stepper, 1, 1);
    body->addLayout(options);
}

LabelPrintDialog::~LabelPrintDialog() = default;

QCoro::Task<> LabelPrintDialog::present(LabelPrintDeps deps, Item item, QWidget *parent)
{
    // The task finishes when DialogParts::showUntilClosed does.
    auto *dialog = new LabelPrintDialog(std::move(deps), std::move(item), parent);
    co_await DialogParts::showUntilClosed(dialog);
}

void LabelPrintDialog::setCopies(int copies)
{
    // Keeps 1 to maxCopies: 0 becomes 1 and 101 becomes 100.
    m_copies = std::clamp(copies, 1, maxCopies);
    refresh();
}

void LabelPrintDialog::refresh()
{
    const bool dark = m_deps.theme->state();
    const AppColors colors = AppTheme::colors(dark);
    const QColor accent = dark ? AppTheme::darkPrimary : AppTheme::lightPrimary;
    // Tiles are outlined, the chosen one tinted: their text is the page's own, which reads on the
    // look's faint tint as on the page (the filled buttons' white would not).
    for (QAbstractButton *b : m_types->buttons()) {
        // Checked state is set again from m_type here, so every path that changes m_type and calls
        // refresh keeps tiles and field in step.
        const bool chosen = m_types->id(b) == int(m_type);
        b->setChecked(chosen);
        b->setStyleSheet(chosen ? u"QPushButton { background: %1; color: %2; border: 2px solid %3; border-radius: 8px; "
                                  "font-weight: bold; }"_s.arg(AppTheme::primaryTint(dark).name(QColor::HexArgb),
                                                               colors.onSurface.name(), accent.name())
                                : u"QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                  "border-radius: 8px; }"_s.arg(colors.onSurface.name(), colors.cardBorder.name()));
    }
    // Same format as the list rows: symbol first, then two decimals.
    m_price->setText(m_deps.currency->state() + QString::number(m_item.price, 'f', 2));
    m_copiesLabel->setText(QString::number(m_copies));
    // Disabled at the limits and during a run, so the count cannot change while printing.
    m_minus->setEnabled(m_copies > 1 && !m_printing);
    m_plus->setEnabled(m_copies < maxCopies && !m_printing);
    m_print->setEnabled(!m_printing);
    m_spinner->setVisible(m_printing);
    // While busy the button shows the spinner in place of its icon.
    if (m_printing) {
        m_print->setIcon({});
        m_print->setText(u"Printing..."_s);
    } else {
        m_print->setIcon(AppIcons::icon(u"print"_s, palette().buttonText().color()));
        // 1 gives "Print 1 Label", 3 gives "Print 3 Labels".
        m_print->setText(u"Print "_s + QString::number(m_copies) + (m_copies > 1 ? u" Labels"_s : u" Label"_s));
    }
    refreshPreview();
}

void LabelPrintDialog::refreshPreview()
{
    // A code that is no EAN-13 code shows why in place of a symbol, as printing it says.
    std::optional<QString> problem = eanRefusal();
    if (!problem) {
        // An item with a code, even an empty one, shows its code; otherwise its name.
        const QString data = m_item.code ? *m_item.code : m_item.name;
        // barcodeImage may throw for data the chosen type cannot encode; the throw turns into
        // "Invalid data for " plus the type's label, shown where the symbol would be.
        try {
            const QImage image =
                LabelPrintService::barcodeImage(m_type, data, previewSize(m_type), ThemeColors::labelBarcodeInk);
            m_symbol->setPixmap(QPixmap::fromImage(image));
            m_symbol->show();
            m_symbolError->hide();
            return;
        } catch (const std::exception &) {
            problem = u"Invalid data for "_s + labelBarcodeTypeLabel(m_type);
        }
    }
    // Each path leaves exactly one of the symbol and the error box visible.
    m_symbol->clear();
    m_symbol->hide();
    m_symbolErrorText->setText(*problem);
    m_symbolError->show();
}

std::optional<QString> LabelPrintDialog::eanRefusal() const
{
    // Only EAN-13 is checked ahead; the other types count on the encoder throwing in
    // refreshPreview.
    if (m_type != LabelBarcodeType::ean13)
        return std::nullopt;
    return LabelCodes::eanRefusal(m_item.name, m_item.code);
}

void LabelPrintDialog::showMessage(const QString &text, const QColor &background)
{
    // The snack bar stays for 3 seconds; messageShown carries the same text.
    showAppSnackBar(text, background, std::chrono::seconds(3));
    emit messageShown(text);
}

QCoro::Task<> LabelPrintDialog::printLabels()
{
    // A second Print during a run does nothing.
    if (m_printing)
        co_return;
    // A refused EAN code is shown as an error and nothing is sent; the dialog keeps its choices.
    if (const std::optional<QString> refusal = eanRefusal()) {
        showMessage(*refusal, MessageColors::danger);
        co_return;
    }
    m_printing = true;
    refresh();
    // The currency is read once, when the run starts; copies is kept for the success message.
    const QString currency = m_deps.currency->state();
    // A new LabelRunPrinter for each run takes its printer from m_deps at this moment.
    const LabelRunPrinter printer(m_deps);
    const int copies = m_copies;
    auto job = printer.print(m_item, m_size, m_type, currency, copies);
    // m_printing is cleared before the branches, so each outcome leaves the dialog usable; failure
    // and cancel refresh and stay open.
    auto answered = answerView(this, std::move(job), [this, copies](const LabelRunAnswer &answer) {
        m_printing = false;
        if (answer.failure) {
            refresh();
            showMessage(u"Print failed: "_s + *answer.failure, MessageColors::danger);
            return;
        }
        // Nothing went out: the dialog stays with its choices for another try.
        if (answer.outcome == LabelPrintOutcome::cancelled) {
            refresh();
            showMessage(kLabelPrintCancelled, MessageColors::neutral);
            return;
        }
        // Success closes the dialog, then reports, e.g. "3 labels sent to printer".
        accept();
        showMessage(QString::number(copies) + (copies > 1 ? u" labels"_s : u" label"_s) + u" sent to printer"_s,
                    MessageColors::success);
    });
    co_await std::move(answered);
}
