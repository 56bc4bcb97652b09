/*
 * Builds the shop settings section widgets and the logo helpers behind them. The branding card
 * lays out the BrandingFields the caller owns and shows the logo tile from the profile's logoPath.
 * It also installs a focus-out saver that queues only edited fields through the shared
 * ShopProfileSaver. Picking a logo copies the chosen file into the documents folder and queues a
 * logoPath change the same way. The currency card reads three notifiers in one render function,
 * reruns it on each of their changes, and writes user choices to the notifiers rather than keeping
 * them in the widgets.
 */
#include "features/settings/presentation/generalsections.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QCheckBox>

#include <chrono>

#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/platform/filepicker.h"
#include "core/platform/pathprovider.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appicons.h"
#include "core/widgets/settingssectioncard.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/settings/presentation/settingsdeps.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Through the one save queue, applied to the profile as it is when the change's turn comes: a
// branding save and a Shop Profile page save made together keep each other's fields.
QCoro::Task<> queueProfileChange(std::shared_ptr<ShopProfileSaver> saver, ShopProfileChanges changes)
{
    // changes is copied into the closure, so the change carries its own data whenever the saver
    // gets to it.
    ShopProfileSaver::Change change = [changes](const ShopProfile &p) { return p.copyWith(changes); };
    // pickLogo awaits this and finishes only after the save; the focus saver starts it without
    // awaiting.
    co_await saver->save(std::move(change));
}

// Puts a bold caption above the field in a new box. The field is reparented into the box and
// shown, because BrandingFields::create makes it hidden. The caption's buddy is the field, so the
// label is linked to it.
QWidget *labelled(const QString &label, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = new QLabel(label, box);
    // Long captions wrap, so the two fields of a row can share a narrow card.
    caption->setWordWrap(true);
    QFont font = AppTheme::font(TextStyle::labelLarge);
    font.setBold(true);
    caption->setFont(font);
    caption->setBuddy(field);
    column->addWidget(caption);
    // While the field is a child of this box, deleting the box deletes the field too;
    // BrandingFields::park exists to hand it back to its owner first.
    field->setParent(box);
    field->show();
    column->addWidget(field);
    return box;
}

// Whenever any branding field loses focus, saves the fields edited since they were last filled.
// Only those: a field not edited here must not put back a value saved elsewhere meanwhile (the Shop
// Profile page edits the name, tax id and address too).
class BrandingFocusSaver : public QObject
{
public:
    // Keeps a copy of BrandingFields. Copies share the m_filled record, so edits() here sees the
    // values the section last filled.
    BrandingFocusSaver(std::shared_ptr<ShopProfileSaver> saver, const BrandingFields &fields, QObject *parent)
        : QObject(parent), m_saver(std::move(saver)), m_fields(fields)
    {
        // The filter sits on all five fields, so leaving any one of them saves the edits of every
        // field, not just the one left.
        for (QWidget *w : std::initializer_list<QWidget *>{fields.businessName, fields.taxId, fields.storeAddress,
                                                           fields.footerLine1, fields.footerLine2})
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            // Nothing is queued when no field differs from its last fill. The filter never
            // consumes the event, so the field still loses focus normally.
            if (std::optional<ShopProfileChanges> edits = m_fields.edits())
                queueProfileChange(m_saver, std::move(*edits));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::shared_ptr<ShopProfileSaver> m_saver;
    BrandingFields m_fields;
};

// The closed drop-down shows the chosen symbol alone; the open list shows symbol and label.
class CurrencyComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // Draws the closed box by hand with currentText replaced by the item's data, which is the
    // symbol alone. The list items keep their full "symbol — label" text.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText = currentData().toString();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// Records the chosen look as the tile's "look" property, then sets the icon: the logo scaled to
// 112 pixels inside the 120-pixel tile for an image, otherwise a 48-pixel broken-image or store
// icon.
void renderLogoTile(QPushButton *tile, const std::optional<QString> &logoPath, bool dark)
{
    const GeneralSections::LogoLook look = GeneralSections::logoLookFor(logoPath);
    const AppColors colours = AppTheme::colors(dark);
    tile->setProperty("look", look == GeneralSections::LogoLook::image    ? u"image"_s
                              : look == GeneralSections::LogoLook::broken ? u"broken"_s
                                                                          : u"placeholder"_s);
    if (look == GeneralSections::LogoLook::image) {
        QImageReader reader(*logoPath);
        reader.setScaledSize(QSize(112, 112));
        tile->setIconSize(QSize(112, 112));
        tile->setIcon(QIcon(QPixmap::fromImage(reader.read())));
        return;
    }
    // The two icon looks stand centred on the tinted tile at a readable size.
    tile->setIconSize(QSize(48, 48));
    if (look == GeneralSections::LogoLook::broken)
        tile->setIcon(AppIcons::icon(u"broken_image"_s, colours.secondaryText));
    else
        tile->setIcon(AppIcons::icon(u"storefront"_s, colours.primary));
}

} // namespace

namespace GeneralSections {

// Example: no path, or a path that is not a file or is zero bytes, gives placeholder. A non-empty
// file that QImageReader cannot read as an image gives broken. Anything else gives image.
LogoLook logoLookFor(const std::optional<QString> &logoPath)
{
    if (!logoPath)
        return LogoLook::placeholder;
    const QFileInfo info(*logoPath);
    if (!info.isFile() || info.size() < 1)
        return LogoLook::placeholder;
    QImageReader reader(*logoPath);
    return reader.canRead() ? LogoLook::image : LogoLook::broken;
}

// Example: documentsDir "/d", source "/x/shop.logo.png" and 123 ms give
// "/d/branding/logo_123.png". A source named ".hidden" gets no extension. The timestamp keeps
// successive logos apart as long as two picks differ by a millisecond.
QString logoTargetPath(const QString &documentsDir, const QString &sourcePath, qint64 msSinceEpoch)
{
    const QString name = QFileInfo(sourcePath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return documentsDir + u"/branding/logo_"_s + QString::number(msSinceEpoch) + extension;
}

QCoro::Task<> pickLogo(BrandingDeps deps)
{
    const std::shared_ptr<FilePicker> picker = deps.picker;
    const std::shared_ptr<PathProvider> paths = deps.paths;
    std::shared_ptr<ShopProfileSaver> saver = deps.saver;
    const QString title = QStringLiteral("Choose a logo");
    const QStringList filters{QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)")};
    std::optional<QString> source;
    try {
        // A picker failure is logged and then treated like a cancel.
        source = co_await picker->pickFile(title, filters);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Logo picker error"_s, AppLog::describe(e));
        source.reset();
    }
    if (!source)
        co_return;
    const QString documents = co_await paths->applicationDocumentsDirectory();
    // mkpath also returns true when the folder already exists, so only a failed creation stops
    // here.
    if (!QDir().mkpath(documents + u"/branding"_s)) {
        AppLog::w(LogTag::settings, u"Logo copy failed"_s, u"cannot create the branding folder"_s);
        co_return;
    }
    const QString target = logoTargetPath(documents, *source, QDateTime::currentMSecsSinceEpoch());
    // QFile::copy does not overwrite an existing target, so a name clash also fails here and logs
    // the source path.
    if (!QFile::copy(*source, target)) {
        AppLog::w(LogTag::settings, u"Logo copy failed"_s, *source);
        co_return;
    }
    // Only logoPath is set in the change; no earlier logo file is removed here.
    ShopProfileChanges changes;
    changes.logoPath = target;
    co_await queueProfileChange(std::move(saver), std::move(changes));
}

// The fields are owned by the caller. The grid below reparents them into labelled boxes inside
// this card, with placeholders and the address height set on each call.
QWidget *branding(const BrandingDeps &deps, const BrandingFields &fields, bool dark, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(u"brandingSection"_s);
    const AppColors colours = AppTheme::colors(dark);
    card->setStyleSheet(u"#brandingSection { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
        colours.surface.name(), colours.cardBorder.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);

    auto *tile = new QPushButton(card);
    tile->setObjectName(u"logoTile"_s);
    tile->setAccessibleName(u"Shop logo"_s);
    tile->setToolTip(u"Choose a logo"_s);
    tile->setFixedSize(120, 120);
    // The edit badge says the tile can be tapped.
    auto *badge = new QLabel(tile);
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(AppIcons::pixmap(u"edit"_s, colours.onPrimary, 16));
    badge->setStyleSheet(u"background: %1; border-radius: 14px;"_s.arg(colours.primary.name()));
    // Puts the 28-pixel badge 4 pixels in from the tile's bottom-right corner: 120 - 28 - 4 = 88
    // on both axes.
    badge->move(120 - 28 - 4, 120 - 28 - 4);
    // Clicks pass through the badge to the tile underneath.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tinted tile, not the app's filled button, so the store icon and the logo show on it.
    tile->setStyleSheet(u"QPushButton { background: %1; border: 1px solid %2; border-radius: 14px; padding: 0; }"
                        " QPushButton:hover, QPushButton:focus { border: 2px solid %3; }"_s.arg(
                            AppTheme::primaryTint(dark, 0.12, 0.06).name(QColor::HexArgb),
                            colours.cardBorder.name(QColor::HexArgb), colours.primary.name()));
    row->addWidget(tile, 0, Qt::AlignTop);
    // deps is copied into the lambda, and pickLogo takes it by value, so each click's task holds
    // its own shared pointers.
    QObject::connect(tile, &QPushButton::clicked, card, [deps] { pickLogo(deps); });
    const std::shared_ptr<ShopProfileNotifier> profile = deps.profile;
    // The tile is redrawn from the profile on every profile change, so a logo saved by pickLogo
    // shows once the profile reports it.
    auto render = [profile, tile, dark] { renderLogoTile(tile, profile->state().logoPath, dark); };
    render();
    QObject::connect(profile.get(), &Notifier::changed, card, render);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    fields.taxId->setPlaceholderText(u"TX-998822-XP"_s);
    fields.footerLine1->setPlaceholderText(u"Thank you for visiting!"_s);
    fields.footerLine2->setPlaceholderText(u"Please come again"_s);
    // The height fits two lines of the field's current font plus 16 pixels.
    fields.storeAddress->setFixedHeight(fields.storeAddress->fontMetrics().lineSpacing() * 2 + 16);
    grid->addWidget(labelled(u"Business Name"_s, fields.businessName, card), 0, 0);
    grid->addWidget(labelled(u"Tax Registration ID (VAT/GST)"_s, fields.taxId, card), 0, 1);
    // The address, the footer captions and both footer lines span both columns; the name and the
    // tax id share row 0.
    grid->addWidget(labelled(u"Store Address"_s, fields.storeAddress, card), 1, 0, 1, 2);
    grid->addWidget(SettingsSection::boldLabel(u"Receipt bottom text"_s, TextStyle::bodyLarge, card), 2, 0, 1, 2);
    grid->addWidget(
        SettingsSection::mutedLabel(u"Printed centered at the bottom of each bill (after payment)."_s, dark, card), 3,
        0, 1, 2);
    grid->addWidget(labelled(u"Footer line 1"_s, fields.footerLine1, card), 4, 0, 1, 2);
    grid->addWidget(labelled(u"Footer line 2"_s, fields.footerLine2, card), 5, 0, 1, 2);
    row->addLayout(grid, 1);

    // The saver is parented to the card and is deleted with it, which also removes its event
    // filters from the fields.
    new BrandingFocusSaver(deps.saver, fields, card);
    return card;
}

QWidget *currency(const CurrencySectionDeps &deps, bool dark, QWidget *parent)
{
    auto *card = new SettingsSectionCard(u"receipt_long"_s, u"Active Currency"_s, QString(), dark, parent);
    auto *dropdown = new CurrencyComboBox;
    dropdown->setObjectName(u"currencyDropdown"_s);
    dropdown->setAccessibleName(u"Active Currency"_s);
    dropdown->setFixedSize(168, 40);
    dropdown->setMaxVisibleItems(8);
    // Each item shows symbol and label and stores the symbol as data. findData, the activated
    // handler and the closed-box paint all use that data.
    for (const auto &[symbol, label] : supportedCurrencies())
        dropdown->addItem(symbol + u"  —  "_s + label, symbol);
    card->setTrailing(dropdown);

    auto *systemDefault = new QPushButton(u"Use system default"_s);
    systemDefault->setObjectName(u"useSystemDefaultButton"_s);
    // The app's unfilled button look; setFlat means nothing under the app's style sheet.
    systemDefault->setProperty("textButton", true);
    systemDefault->setIcon(AppIcons::icon(u"settings"_s, AppTheme::colors(dark).primary));
    card->contentLayout()->addWidget(systemDefault, 0, Qt::AlignLeft);

    card->contentLayout()->addWidget(SettingsSection::divider(dark));
    // The subtitle follows the switch (render below).
    const SettingsSection::SwitchRow totalOnly =
        SettingsSection::switchRow(u"Currency symbol on total only"_s, u" "_s, dark, u"symbolTotalOnlySwitch"_s);
    card->contentLayout()->addWidget(totalOnly.row);

    auto render = [deps, card, dropdown, systemDefault, totalOnly] {
        const QString symbol = deps.currency->state();
        const bool usesSystem = deps.usesSystemDefault->state();
        const bool onTotal = deps.symbolTotalOnly->state();
        card->subtitleLabel()->setText(usesSystem ? u"Set automatically from your device region and timezone"_s
                                                  : u"Manual selection — changes apply to all screens"_s);
        // A stored symbol that is not supported selects the "$" item instead. If no item has that
        // data, findData gives -1 and the box shows no selection.
        const int index = dropdown->findData(isSupportedCurrencySymbol(symbol) ? symbol : u"$"_s);
        // The blocker stops setCurrentIndex from emitting change signals while render syncs the
        // box.
        const QSignalBlocker block(dropdown);
        dropdown->setCurrentIndex(index);
        // update repaints the closed box, whose text comes from CurrencyComboBox::paintEvent.
        dropdown->update();
        systemDefault->setVisible(!usesSystem);
        // Without this blocker, setChecked would emit toggled and the handler below would write
        // the value back to the holder.
        const QSignalBlocker blockSwitch(totalOnly.toggle);
        totalOnly.toggle->setChecked(onTotal);
        totalOnly.subtitle->setText(onTotal
                                        ? u"Line items, subtotal, and tax show numbers only; symbol on grand total"_s
                                        : u"Currency symbol appears before every amount on bills and receipts"_s);
    };
    render();
    QObject::connect(deps.currency.get(), &Notifier::changed, card, render);
    QObject::connect(deps.usesSystemDefault.get(), &Notifier::changed, card, render);
    QObject::connect(deps.symbolTotalOnly.get(), &Notifier::changed, card, render);

    const std::shared_ptr<CurrencyNotifier> currency = deps.currency;
    // activated fires only on a user choice. An item whose data is empty is ignored.
    QObject::connect(dropdown, &QComboBox::activated, card, [currency, dropdown](int index) {
        const QString symbol = dropdown->itemData(index).toString();
        if (!symbol.isEmpty())
            currency->setCurrency(symbol);
    });
    // Nothing in the view changes here; render shows whatever the notifiers report afterwards.
    QObject::connect(systemDefault, &QPushButton::clicked, card, [currency] { currency->resetToSystemDefault(); });
    QObject::connect(totalOnly.toggle, &QCheckBox::toggled, card, [totalOnlyHolder = deps.symbolTotalOnly](bool on) {
        // Same captureless coroutine pattern as the tour replay: the holder and the value are
        // parameters, so they live in the frame after this handler returns.
        [](std::shared_ptr<CurrencySymbolTotalOnlyNotifier> holder, bool on) -> QCoro::Task<> {
            try {
                co_await holder->setEnabled(on);
            } catch (const std::exception &e) {
                // The switch already shows the choice; the stored value returns at the next start.
                AppLog::w(LogTag::settings, u"Could not store the currency-on-total setting"_s, AppLog::describe(e));
            }
        }(totalOnlyHolder, on);
    });
    return card;
}

// Builds a card of two link rows. Each row captures its own route by value; a click when no router
// is found does nothing.
QWidget *shopProfileAndPayments(bool dark, QWidget *parent)
{
    auto *card =
        new SettingsSectionCard(u"storefront"_s, u"Shop profile & payments"_s,
                                u"Details printed on bills, tax and stock, and how customers pay."_s, dark, parent);
    const struct
    {
        QString title;
        QString subtitle;
        QString name;
        QString location;
    } links[] = {
        {u"Shop Profile"_s, u"Phone, e-mail, country, UPI ID, tax and stock management"_s, u"shopProfileRow"_s,
         u"/shop-profile"_s},
        {u"Payment Settings"_s, u"Payment methods offered at checkout and in Quick pay"_s, u"paymentSettingsRow"_s,
         u"/payment-settings"_s},
    };
    for (const auto &link : links) {
        QPushButton *row = SettingsSection::linkRow(link.title, link.subtitle, dark, card);
        row->setObjectName(link.name);
        card->contentLayout()->addWidget(row);
        QObject::connect(row, &QPushButton::clicked, card, [card, location = link.location] {
            if (AppRouter *router = AppRouter::of(card))
                router->push(location);
        });
    }
    return card;
}
} // namespace GeneralSections
