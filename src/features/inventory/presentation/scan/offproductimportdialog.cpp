/*
 * A modal form that turns a product found online into the fields needed to save it: name, price,
 * category and unlimited stock. Its picture is downloaded in the background. The constructor
 * builds the sections from top to bottom, fills the category box, keeps it refilled whenever the
 * live category list changes, and puts focus on the price. confirm validates the fields and stores
 * the result before accepting. showOffProductImportDialog opens the dialog, waits for finished and
 * returns that result.
 */
#include "features/inventory/presentation/scan/offproductimportdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cmath>

#include "core/look/messagecolors.h"
#include "core/platform/http.h"
#include "core/state/currency.h"
#include "core/widgets/dialogheader.h"
#include "core/widgets/plainlabel.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/domain/posvalidators.h"

using namespace Qt::Literals::StringLiterals;

OffProductImportDialog::OffProductImportDialog(OffImportDialogDeps deps, qint64 defaultCategoryId, OffProduct product,
                                               QWidget *parent)
    : QDialog(parent), m_deps(std::move(deps)), m_product(std::move(product))
{
    setObjectName(u"offProductImportDialog"_s);
    setWindowTitle(u"Product found online"_s);
    setAccessibleName(u"Product found online"_s);
    setModal(true);
    setMaximumWidth(480);
    // A default of 0 or below leaves no category chosen, so confirm asks for one until the cashier
    // picks it.
    if (defaultCategoryId > 0)
        m_categoryId = defaultCategoryId;

    auto *column = new QVBoxLayout(this);
    addDialogHeader(this, column, u"🌐 Product found online"_s, u"Open Food Facts · saved locally after you confirm"_s,
                    u"offImportClose"_s);
    buildProduct(column);
    buildNameAndPrice(column);
    buildCategoryAndStock(column);
    column->addLayout(buildButtons());

    // Rebuilds the box whenever the live category list changes; the call below fills it once right
    // away.
    m_deps.categories.onChange(this, [this] { renderCategories(); });
    renderCategories();
    m_price->setFocus(Qt::OtherFocusReason);
    if (m_product.imageUrl)
        loadPicture(*m_product.imageUrl);
}

// What was found: its picture (once read), its barcode and the line under its name.
void OffProductImportDialog::buildProduct(QVBoxLayout *column)
{
    m_picture = new QLabel(this);
    m_picture->setObjectName(u"offImportPicture"_s);
    m_picture->setAlignment(Qt::AlignCenter);
    // Stays hidden until loadPicture decodes an image, so a product without one, or a failed
    // download, takes no room.
    m_picture->setVisible(false);
    column->addWidget(m_picture, 0, Qt::AlignCenter);

    auto *barcode = new QLabel(u"Barcode: "_s + m_product.barcode, this);
    barcode->setObjectName(u"offImportBarcode"_s);
    barcode->setStyleSheet(u"font-size: 11px;"_s);
    column->addWidget(barcode);
    const QString subtitle = m_product.displaySubtitle();
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle, this);
        sub->setObjectName(u"offImportSubtitle"_s);
        column->addWidget(sub);
    }
}

// The name with its count of characters, and the shop's price, which Enter confirms.
void OffProductImportDialog::buildNameAndPrice(QVBoxLayout *column)
{
    auto *nameLabel = new QLabel(u"Product name"_s, this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"offImportName"_s);
    m_name->setAccessibleName(u"Product name"_s);
    m_name->setMaxLength(nameLimit);
    m_name->setText(m_product.name);
    nameLabel->setBuddy(m_name);
    m_nameCount = new QLabel(this);
    m_nameCount->setAlignment(Qt::AlignRight);
    // Shows the current length over nameLimit; it is refreshed on every edit and once now for the
    // name found online.
    auto updateCount = [this] { m_nameCount->setText(u"%1/%2"_s.arg(m_name->text().size()).arg(nameLimit)); };
    connect(m_name, &QLineEdit::textChanged, this, updateCount);
    updateCount();
    column->addWidget(nameLabel);
    column->addWidget(m_name);
    column->addWidget(m_nameCount);

    auto *priceLabel = new QLabel(u"Selling price *"_s, this);
    auto *priceRow = new QHBoxLayout;
    auto *symbol = new QLabel(m_deps.currency->state() + u" "_s, this);
    m_price = new QLineEdit(this);
    m_price->setObjectName(u"offImportPrice"_s);
    m_price->setAccessibleName(u"Selling price"_s);
    m_price->setPlaceholderText(u"Enter your shop price (MRP)"_s);
    // Only a hint for on-screen keyboards; the text is checked as a number in confirm alone.
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    priceLabel->setBuddy(m_price);
    connect(m_price, &QLineEdit::returnPressed, this, &OffProductImportDialog::confirm);
    priceRow->addWidget(symbol);
    priceRow->addWidget(m_price, 1);
    column->addWidget(priceLabel);
    column->addLayout(priceRow);
}

// The category, unlimited stock, and the line that says what is wrong with the price.
void OffProductImportDialog::buildCategoryAndStock(QVBoxLayout *column)
{
    auto *categoryLabel = new QLabel(u"Category"_s, this);
    m_category = new QComboBox(this);
    m_category->setObjectName(u"offImportCategory"_s);
    m_category->setAccessibleName(u"Category"_s);
    categoryLabel->setBuddy(m_category);
    // activated fires only on the cashier's own choice, not when renderCategories refills the box,
    // so a rebuild never overwrites m_categoryId. Entries without data are ignored.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_category->itemData(index);
        if (id.isValid())
            m_categoryId = id.toLongLong();
    });
    column->addWidget(categoryLabel);
    column->addWidget(m_category);

    m_unlimited = new QCheckBox(u"Unlimited stock"_s, this);
    m_unlimited->setObjectName(u"offImportUnlimited"_s);
    m_unlimited->setChecked(true);
    column->addWidget(m_unlimited);
    auto *hint = new QLabel(u"Typical for packaged retail goods"_s, this);
    hint->setStyleSheet(u"font-size: 11px;"_s);
    column->addWidget(hint);

    // Hidden until confirm finds a problem, and then it shows only the first problem found.
    m_error = new QLabel(this);
    m_error->setObjectName(u"offImportError"_s);
    m_error->setStyleSheet(u"color: %1;"_s.arg(MessageColors::danger.name()));
    m_error->setVisible(false);
    column->addWidget(m_error);
}

// Cancel, and Save & add to bill.
QLayout *OffProductImportDialog::buildButtons()
{
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(u"Cancel"_s, this);
    cancel->setObjectName(u"offImportCancel"_s);
    auto *save = new QPushButton(plainLabel(u"Save & add to bill"_s), this);
    save->setObjectName(u"offImportSave"_s);
    // Enter belongs to the price field (it confirms there); buttons take Space.
    for (QPushButton *b : {cancel, save})
        b->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &OffProductImportDialog::confirm);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(save, 2);
    return buttons;
}

void OffProductImportDialog::renderCategories()
{
    const auto &value = m_deps.categories()->value();
    // The box is rebuilt from scratch. While the list has no data the box stays empty, but
    // m_categoryId keeps its value.
    m_category->clear();
    if (!value.hasData())
        return;
    for (const Category &c : *value.value)
        m_category->addItem(c.name, c.id);
    // Reselects the remembered id; with no id, or one no longer in the list, nothing shows as
    // selected (index -1).
    m_category->setCurrentIndex(m_categoryId ? m_category->findData(*m_categoryId) : -1);
}

QCoro::Task<> OffProductImportDialog::loadPicture(QString url)
{
    QCoro::Task<HttpAnswer> fetching = httpGet(m_http, QUrl(url), HttpDeadline::idle, std::chrono::seconds(12));
    auto answered = answerView(this, std::move(fetching), [this](const HttpAnswer &answer) {
        // A failed answer, or bytes QImage cannot decode, leaves the picture hidden and the dialog
        // fully usable.
        if (!answer.ok())
            return;
        QImage image;
        if (!image.loadFromData(answer.body))
            return;
        // Only larger pictures are shrunk, to fit a pictureSize square with the aspect ratio kept.
        // A picture twice as wide as it is tall ends up pictureSize wide and half that high;
        // smaller pictures keep their size.
        if (image.width() > pictureSize || image.height() > pictureSize)
            image = image.scaled(pictureSize, pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_picture->setPixmap(QPixmap::fromImage(image));
        m_picture->setVisible(true);
    });
    co_await std::move(answered);
}

void OffProductImportDialog::confirm()
{
    auto fail = [this](const QString &message) {
        m_error->setText(message);
        m_error->setVisible(true);
    };
    // The checks run in the order price, category, name, and the dialog stays open on the first
    // one that fails.
    bool ok = false;
    const double price = m_price->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(price) || price < 0 || price > PosValidators::maxPrice)
        return fail(u"Enter a valid selling price"_s);
    if (!m_categoryId)
        return fail(u"Select a category"_s);
    // Trimmed and cut to nameLimit, so surrounding spaces never count and a name of spaces alone
    // is refused.
    const QString name = m_name->text().trimmed().left(nameLimit);
    if (name.isEmpty())
        return fail(u"Product name is required"_s);
    // Stored before accept so the result is already in place when finished is emitted and the
    // waiting coroutine reads it.
    m_result = OffImportResult{name, price, *m_categoryId, m_unlimited->isChecked()};
    accept();
}

QCoro::Task<std::optional<OffImportResult>> showOffProductImportDialog(OffImportDialogDeps deps, QWidget *parent,
                                                                       qint64 defaultCategoryId, OffProduct product)
{
    QPointer<OffProductImportDialog> dialog =
        new OffProductImportDialog(std::move(deps), defaultCategoryId, std::move(product), parent);
    // open shows the dialog window-modal and returns at once; the coroutine then waits for
    // finished, which comes whether the dialog is accepted or rejected.
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog may already be gone when the wait resumes, for instance together with its parent;
    // in that case there is no result.
    if (!dialog)
        co_return std::nullopt;
    // Deleted only now: the wait above resumes through the event loop, after the dialog closed.
    dialog->deleteLater();
    co_return dialog->importResult();
}
