#include "features/quotations/presentation/createestimatescreen.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/analytics/appanalytics.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/messagecolors.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/providerwatch.h"
#include "core/widgets/rowtap.h"
#include "features/customers/domain/customermodule.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/presentation/itemthumbnail.h"
#include "features/inventory/presentation/thumbnailcache.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/presentation/estimatedates.h"

using namespace Qt::Literals::StringLiterals;

namespace {
void say(const QString &text, const QColor &colour = MessageColors::neutral)
{
    showAppSnackBar(text, colour, std::chrono::seconds(4));
}

// Keeps the leading match of ^\d*\.?\d* of whatever is typed or pasted.
class LeadingDecimalValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        static const QRegularExpression leading(u"^\\d*\\.?\\d*"_s);
        const QString kept = leading.match(input).captured(0);
        if (kept != input) {
            input = kept;
            pos = std::min<int>(pos, int(kept.size()));
        }
        return Acceptable;
    }
};

// A picker row: a thumbnail placeholder, the name over the code, the price at the end.
class PickerDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {260, 48}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, QModelIndex());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF thumb(option.rect.left() + 6, option.rect.center().y() - 18, 36, 36);
        const QVariant path = index.data(EstimatePickerModel::ImagePathRole);
        ItemThumbnail::paint(*p, thumb, path.isNull() ? std::nullopt : std::optional(path.toString()), 8,
                             AppTheme::appliedDark());
        const QRect text = option.rect.adjusted(50, 4, -90, -4);
        p->setPen(option.palette.text().color());
        const QString code = index.data(Qt::UserRole + 1).toString();
        p->drawText(text, Qt::AlignLeft | (code.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop),
                    index.data(Qt::DisplayRole).toString());
        p->setPen(QColor(0xFF757575));
        if (!code.isEmpty())
            p->drawText(text, Qt::AlignLeft | Qt::AlignBottom, code);
        p->setPen(option.palette.text().color());
        p->drawText(option.rect.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                    index.data(Qt::UserRole + 2).toString());
        p->restore();
    }
};

QLabel *summaryRow(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}
} // namespace

int EstimatePickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant EstimatePickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name;
    case Qt::UserRole + 1:
        return item.code.value_or(QString());
    case Qt::UserRole + 2:
        return formatCurrencyAmount(m_symbol, item.price);
    case ImagePathRole:
        return item.imagePath ? QVariant(*item.imagePath) : QVariant();
    default:
        return {};
    }
}

void EstimatePickerModel::reset(QList<Item> items, QString currencySymbol)
{
    beginResetModel();
    m_items = std::move(items);
    m_symbol = std::move(currencySymbol);
    endResetModel();
}

QCoro::Task<std::optional<CustomEstimateLine>> showAddCustomEstimateLineDialog(QWidget *parent, bool)
{
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(u"customLineDialog"_s);
    dialog->setWindowTitle(u"Custom line item"_s);
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Custom line item"_s, dialog);
    title->setStyleSheet(u"font-size: 18px; font-weight: 600;"_s);
    column->addWidget(title);
    column->addWidget(new QLabel(u"Not added to inventory — for this estimate only."_s, dialog));
    auto *form = new QFormLayout;
    const auto field = [&](const QString &label, const QString &name, const QString &initial) {
        auto *edit = new QLineEdit(initial, dialog);
        edit->setObjectName(name);
        edit->setAccessibleName(label);
        form->addRow(label, edit);
        return edit;
    };
    auto *description = field(u"Description"_s, u"customLineDescription"_s, {});
    auto *price = field(u"Unit price"_s, u"customLinePrice"_s, {});
    price->setValidator(new LeadingDecimalValidator(price));
    auto *tax = field(u"Tax %"_s, u"customLineTax"_s, u"0"_s);
    tax->setValidator(new LeadingDecimalValidator(tax));
    auto *quantity = field(u"Qty"_s, u"customLineQuantity"_s, u"1"_s);
    quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), quantity));
    column->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(u"Cancel"_s, u"customLineCancel"_s, dialog);
    auto *add = makeButton(u"Add"_s, u"customLineAdd"_s, dialog);
    add->setDefault(true); // Enter in a field adds the line
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    column->addLayout(buttons);

    std::optional<CustomEstimateLine> result;
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(add, &QPushButton::clicked, dialog, [&result, dialog, description, price, tax, quantity] {
        const QString name = description->text().trimmed();
        bool priceOk = false;
        const double unitPrice = price->text().trimmed().toDouble(&priceOk);
        bool taxOk = false;
        double taxPercent = tax->text().trimmed().toDouble(&taxOk);
        if (!taxOk)
            taxPercent = 0;
        bool qtyOk = false;
        qint64 qty = quantity->text().trimmed().toLongLong(&qtyOk);
        if (!qtyOk)
            qty = 0;
        if (name.isEmpty())
            return say(u"Enter a description"_s);
        if (!priceOk || unitPrice < 0)
            return say(u"Enter a valid price"_s);
        if (qty < 1)
            return say(u"Enter a valid quantity"_s);
        result = CustomEstimateLine{name, unitPrice, qty, taxPercent};
        dialog->accept();
    });
    dialog->open();
    description->setFocus();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return result;
}

CreateEstimateScreen::CreateEstimateScreen(ProviderContainer &container, std::optional<EstimateSeed> fromCart,
                                           QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(u"createEstimateScreen"_s);
    setProperty("fromCart", fromCart.has_value());
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *closeButton = makeButton(QString(), u"estimateClose"_s, this, u"Close"_s);
    closeButton->setText(u"✕"_s);
    closeButton->setAccessibleName(u"Close"_s);
    auto *title = new QLabel(u"New estimate"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 22px; font-weight: 600;"_s);
    m_save = makeButton(u"Save"_s, u"estimateSave"_s, this);
    bar->addWidget(closeButton);
    bar->addWidget(title, 1);
    bar->addWidget(m_save);
    column->addLayout(bar);

    auto *panes = new QHBoxLayout;
    // The picker.
    auto *left = new QVBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"estimateSearch"_s);
    m_search->setPlaceholderText(u"Search products…"_s);
    m_search->setAccessibleName(u"Search products"_s);
    auto *pickerHintRow = new QHBoxLayout;
    pickerHintRow->addWidget(new QLabel(u"Tap a product to add, or add a custom line"_s, this), 1);
    auto *customItem = makeButton(u"Custom item"_s, u"estimateCustomItem"_s, this);
    pickerHintRow->addWidget(customItem);
    m_pickerView = new QListView(this);
    m_pickerView->setObjectName(u"estimatePicker"_s);
    m_pickerView->setAccessibleName(u"Products"_s);
    m_pickerView->setUniformItemSizes(true);
    m_pickerView->setItemDelegate(new PickerDelegate(m_pickerView));
    m_pickerView->setModel(&m_picker);
    m_pickerEmpty = new QLabel(this);
    m_pickerEmpty->setObjectName(u"estimatePickerEmpty"_s);
    left->addWidget(m_search);
    left->addLayout(pickerHintRow);
    left->addWidget(m_pickerView, 1);
    left->addWidget(m_pickerEmpty);
    panes->addLayout(left, 1);

    // The estimate.
    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_title = new QLineEdit(u"Estimate "_s + estimateDateText(QDateTime::currentDateTime()), this);
    m_title->setObjectName(u"estimateTitle"_s);
    m_title->setAccessibleName(u"Estimate title"_s);
    form->addRow(u"Estimate title"_s, m_title);
    auto *dateRow = new QHBoxLayout;
    m_date = makeButton(u"No expiry"_s, u"estimateValidUntil"_s, this);
    m_date->setAccessibleName(u"Valid until (optional)"_s);
    m_clearDate = makeButton(QString(), u"estimateClearDate"_s, this, u"Clear"_s);
    m_clearDate->setText(u"✕"_s);
    dateRow->addWidget(m_date, 1);
    dateRow->addWidget(m_clearDate);
    form->addRow(u"Valid until (optional)"_s, dateRow);
    right->addLayout(form);
    m_customerFields = new QWidget(this);
    auto *customerForm = new QFormLayout(m_customerFields);
    customerForm->setContentsMargins(0, 0, 0, 0);
    m_customerName = new QLineEdit(m_customerFields);
    m_customerName->setObjectName(u"estimateCustomerName"_s);
    m_customerName->setAccessibleName(u"Customer name (optional)"_s);
    m_customerPhone = new QLineEdit(m_customerFields);
    m_customerPhone->setObjectName(u"estimateCustomerPhone"_s);
    m_customerPhone->setAccessibleName(u"Customer phone (optional)"_s);
    m_customerPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    customerForm->addRow(u"Customer name (optional)"_s, m_customerName);
    customerForm->addRow(u"Customer phone (optional)"_s, m_customerPhone);
    right->addWidget(m_customerFields);
    auto *linesHeading = new QHBoxLayout;
    auto *linesTitle = new QLabel(u"Line items"_s, this);
    linesTitle->setStyleSheet(u"font-weight: 600;"_s);
    auto *custom = makeButton(u"Custom"_s, u"estimateCustom"_s, this);
    linesHeading->addWidget(linesTitle, 1);
    linesHeading->addWidget(custom);
    right->addLayout(linesHeading);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *linesHost = new QWidget(scroll);
    m_lineCards = new QVBoxLayout(linesHost);
    m_noLines = new QLabel(u"No items yet"_s, linesHost);
    m_noLines->setObjectName(u"estimateNoLines"_s);
    m_lineCards->addWidget(m_noLines);
    m_lineCards->addStretch(1);
    scroll->setWidget(linesHost);
    right->addWidget(scroll, 1);
    m_subtotal = summaryRow(u"estimateSubtotal"_s, this);
    m_discountRow = summaryRow(u"estimateDiscount"_s, this);
    m_discountRow->setStyleSheet(u"color: #2E7D32;"_s);
    m_tax = summaryRow(u"estimateTax"_s, this);
    m_total = summaryRow(u"estimateTotal"_s, this);
    m_total->setStyleSheet(u"font-weight: 600;"_s);
    for (QLabel *row : {m_subtotal, m_discountRow, m_tax, m_total})
        right->addWidget(row);
    panes->addLayout(right, 1);
    column->addLayout(panes, 1);

    setTabOrder(closeButton, m_save);
    setTabOrder(m_save, m_search);
    setTabOrder(m_search, customItem);
    setTabOrder(customItem, m_pickerView);
    setTabOrder(m_pickerView, m_title);
    setTabOrder(m_title, m_date);
    setTabOrder(m_date, m_clearDate);
    setTabOrder(m_clearDate, m_customerName);
    setTabOrder(m_customerName, m_customerPhone);
    setTabOrder(m_customerPhone, custom);

    connect(closeButton, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(customItem, &QPushButton::clicked, this, [this] { addCustom(); });
    connect(custom, &QPushButton::clicked, this, [this] { addCustom(); });
    connect(m_date, &QPushButton::clicked, this, [this] { pickDate(); });
    connect(m_clearDate, &QPushButton::clicked, this, [this] { setValidUntil(std::nullopt); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { refreshPicker(); });
    onRowTapped(m_pickerView, [this](const QModelIndex &i) { addItem(m_picker.item(i.row())); });
    // A picture decoded off the UI thread shows as soon as it is ready.
    connect(&ThumbnailCache::instance(), &ThumbnailCache::ready, m_pickerView->viewport(),
            qOverload<>(&QWidget::update));
    watchNotifier(m_container, customerModuleVisibleProvider, this,
                  [this] { m_customerFields->setVisible(m_container.read(customerModuleVisibleProvider)->state()); });
    m_customerFields->setVisible(m_container.read(customerModuleVisibleProvider)->state());
    setValidUntil(std::nullopt);
    refreshPicker();
    renderLines();
    start(std::move(fromCart));
}

QString CreateEstimateScreen::money(double amount) const
{
    return formatCurrencyAmount(m_container.read(currencyProvider)->state(), amount);
}

QCoro::Task<> CreateEstimateScreen::start(std::optional<EstimateSeed> fromCart)
{
    QPointer self(this);
    if (fromCart && !fromCart->lines.isEmpty()) {
        for (const CartItem &line : fromCart->lines)
            m_lines.append(estimateLine(line.item, line.quantity));
        m_discount = fromCart->discount;
        renderLines();
    }
    try {
        auto repo = m_container.read(itemLookupRepositoryProvider);
        const QList<Item> items = co_await repo->allItems();
        if (!self)
            co_return;
        m_catalogue = EstimateCatalogue(items);
        m_catalogueLoaded = true;
        refreshPicker();
    } catch (const std::exception &) {
        // The picker stays empty; custom lines still work.
    }
}

void CreateEstimateScreen::refreshPicker()
{
    const QString query = m_search->text().trimmed().toLower();
    m_picker.reset(m_catalogue.match(query), m_container.read(currencyProvider)->state());
    const bool none = m_picker.rowCount() == 0;
    m_pickerEmpty->setVisible(none);
    m_pickerEmpty->setText(query.isEmpty() ? u"No products in inventory"_s : u"No matches"_s);
}

void CreateEstimateScreen::addItem(const Item &item)
{
    m_lines = addCatalogueItem(m_lines, item);
    renderLines();
}

void CreateEstimateScreen::changeQuantity(qsizetype line, qint64 delta)
{
    m_lines = ::changeQuantity(m_lines, line, delta);
    renderLines();
}

void CreateEstimateScreen::addCustomLine(const CustomEstimateLine &line)
{
    const qint64 categoryId = m_catalogue.items().isEmpty() ? 1 : m_catalogue.items().first().categoryId;
    const qint64 id = m_nextCustomId--;
    m_lines.append(estimateLine(customCartItem(categoryId, id, line.name, line.price, line.taxPercent), line.quantity));
    renderLines();
}

QCoro::Task<> CreateEstimateScreen::addCustom()
{
    QPointer self(this);
    const bool dark = m_container.read(themeModeProvider)->state();
    const std::optional<CustomEstimateLine> line = co_await showAddCustomEstimateLineDialog(this, dark);
    if (!self || !line)
        co_return;
    addCustomLine(*line);
}

void CreateEstimateScreen::setValidUntil(std::optional<QDateTime> date)
{
    m_validUntil = std::move(date);
    m_date->setText(m_validUntil ? estimateDateText(*m_validUntil) : u"No expiry"_s);
    m_clearDate->setVisible(m_validUntil.has_value());
}

QCoro::Task<> CreateEstimateScreen::pickDate()
{
    const QDate today = QDate::currentDate();
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(u"validUntilDialog"_s);
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(u"validUntilCalendar"_s);
    calendar->setMinimumDate(today);
    calendar->setMaximumDate(QDateTime::currentDateTime().addSecs(31536000).date());
    calendar->setSelectedDate(m_validUntil ? m_validUntil->date()
                                           : QDateTime::currentDateTime().addSecs(604800).date());
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(u"Cancel"_s, u"validUntilCancel"_s, dialog);
    auto *ok = makeButton(u"OK"_s, u"validUntilOk"_s, dialog);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addWidget(calendar);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    QPointer self(this);
    dialog->open();
    calendar->setFocus();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return;
    const QDate picked = calendar->selectedDate();
    dialog->deleteLater();
    if (self && result == QDialog::Accepted)
        setValidUntil(QDateTime(picked, QTime(0, 0)));
}

void CreateEstimateScreen::renderLines()
{
    while (m_lineCards->count() > 2) {
        QLayoutItem *item = m_lineCards->takeAt(1);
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
        connect(minus, &QPushButton::clicked, this, [this, i] { changeQuantity(i, -1); });
        connect(plus, &QPushButton::clicked, this, [this, i] { changeQuantity(i, 1); });
        m_lineCards->insertWidget(int(i) + 1, card);
    }
    const EstimateDraftTotals totals(m_lines, m_discount);
    m_subtotal->setText(u"Subtotal  "_s + money(std::abs(totals.subtotal())));
    m_discountRow->setText(u"Discount  "_s + money(std::abs(totals.totalDiscount())));
    m_discountRow->setVisible(totals.totalDiscount() > 0);
    m_tax->setText(u"Tax  "_s + money(std::abs(totals.taxAmount())));
    m_total->setText(u"Total  "_s + money(totals.total()));
    m_save->setEnabled(!m_saving && !m_lines.isEmpty());
}

void CreateEstimateScreen::close(bool saved)
{
    if (auto *router = AppRouter::of(this)) {
        if (router->canPop())
            router->pop(saved ? QVariant(true) : QVariant());
        else
            router->go(u"/quotations"_s);
    }
}

QCoro::Task<> CreateEstimateScreen::save()
{
    if (m_saving)
        co_return;
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        say(u"Enter an estimate title"_s);
        co_return;
    }
    if (m_lines.isEmpty()) {
        say(u"Add at least one product"_s);
        co_return;
    }
    m_saving = true;
    m_save->setText(u"Saving…"_s);
    renderLines();
    QPointer self(this);
    const EstimateDraftTotals totals(m_lines, m_discount);
    const QString name = m_customerName->text().trimmed();
    const QString phone = m_customerPhone->text().trimmed();
    const std::optional<QString> nameOrNone = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    const std::optional<QString> phoneOrNone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
    try {
        QList<QuotationItemRow> rows;
        for (const CartItem &line : m_lines) {
            rows.append(QuotationItemRow{line.item.id < 1 ? std::nullopt : std::optional(line.item.id), line.item.name,
                                         line.item.price, line.item.taxPercent, line.item.discountPercent,
                                         line.item.discountAmount, line.item.hsnCode, line.quantity, line.total()});
        }
        auto repo = m_container.read(quotationRepositoryProvider);
        const qint64 id =
            co_await repo->insertQuotation(title, m_validUntil, nameOrNone, phoneOrNone, totals.total(),
                                           totals.taxAmount(), totals.totalDiscount(), rows);
        co_await AppAnalytics::logQuotationSaved(int(rows.size()), totals.total());
        if (!self)
            co_return;
        say(u"Estimate #%1 saved"_s.arg(id), MessageColors::successText);
        m_saving = false;
        close(true);
        co_return;
    } catch (const std::exception &e) {
        if (self)
            say(u"Could not save: "_s + QString::fromUtf8(e.what()), MessageColors::errorText);
    }
    if (!self)
        co_return;
    m_saving = false;
    m_save->setText(u"Save"_s);
    renderLines();
}
