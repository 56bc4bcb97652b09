/*
 * Builds the scrollable Support page: a title, the update card (reparented into the page) and one
 * card per contact. Each contact card copies its value to the clipboard or opens its link through
 * UrlLauncher, which is asked canLaunch before launch. The cards are kept in m_cards so that a
 * theme change can restyle them all in place, without rebuilding the page.
 */
#include "features/support/presentation/supportscreen.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/platform/urllauncher.h"
#include "core/state/thememode.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/responsivelayout.h"
#include "features/support/domain/supportcontacts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The transparent background keeps the label from painting a block over the page colour.
QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-weight: 700; font-size: 14px; background: transparent;"_s);
    return label;
}

// The selector targets frames carrying the contactCard property. QLabel is itself a QFrame, so
// without the selector the card's border and background would cascade onto its labels.
void styleContactCard(QFrame *card, bool dark)
{
    const AppColors colors = AppTheme::colors(dark);
    card->setStyleSheet(
        u"QFrame[contactCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
            colors.surface.name(), colors.cardBorder.name(QColor::HexArgb)));
}
} // namespace

SupportScreen::SupportScreen(std::shared_ptr<ThemeModeNotifier> themeMode, std::shared_ptr<UrlLauncher> urlLauncher,
                             QWidget *updateCard, QWidget *parent, QString chatNumber, QString email)
    : QWidget(parent), m_themeMode(std::move(themeMode)), m_urlLauncher(std::move(urlLauncher))
{
    setObjectName(u"supportScreen"_s);
    setAccessibleName(u"Support"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"supportScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    // Padding is taken for a fixed width of 1200 and is not recomputed when the window resizes.
    column->setContentsMargins(ResponsiveLayout::screenPaddingForWidth(1200));
    column->setSpacing(12);
    scroll->setWidget(content);

    auto *title = new QLabel(u"Support"_s, content);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 26px; font-weight: 600; background: transparent;"_s);
    column->addWidget(title);
    auto *subtitle = new QLabel(u"App version, updates and ways to reach us, in one place."_s, content);
    subtitle->setStyleSheet(u"color: palette(placeholder-text); background: transparent;"_s);
    column->addWidget(subtitle);

    column->addSpacing(8);
    column->addWidget(sectionLabel(u"App version & updates"_s, content));
    // Without an update card, the section label stands alone.
    if (updateCard) {
        updateCard->setParent(content);
        column->addWidget(updateCard);
    }

    column->addSpacing(8);
    column->addWidget(sectionLabel(u"Contact support"_s, content));
    // Without a number there is nobody to chat with: a made-up one would send the shop to a stranger.
    const QString phone = chatNumber.trimmed();
    if (!phone.isEmpty())
        column->addWidget(contactCard(u"whatsApp"_s, ThemeColors::chatGreen, u"💬"_s, u"WhatsApp"_s, phone,
                                      SupportContacts::chatLink(phone)));
    column->addWidget(contactCard(u"email"_s, AppTheme::primaryOf(this), u"✉"_s, u"Email"_s, email,
                                  SupportContacts::mailLink(email)));
    column->addStretch(1);

    // Only the contact cards depend on the theme. The connection ends with this widget.
    connect(m_themeMode.get(), &Notifier::changed, this, &SupportScreen::renderLook);
}

QFrame *SupportScreen::contactCard(const QString &name, const QColor &accent, const QString &glyph,
                                   const QString &label, const QString &value, const QUrl &link)
{
    auto *card = new QFrame(this);
    card->setObjectName(name + u"Card"_s);
    card->setProperty("contactCard", true);
    // Styled for the theme mode in effect at creation; renderLook handles later changes.
    styleContactCard(card, m_themeMode->state());
    // Recorded so that renderLook can restyle this card.
    m_cards << card;
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto *tile = new QLabel(glyph, card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    QColor tint = accent;
    // An alpha of 0.15 becomes 38 of 255, so the tile's HexArgb background starts "#26".
    tint.setAlphaF(0.15);
    tile->setStyleSheet(u"background: %1; color: %2; border-radius: 10px; font-size: 20px; border: none;"_s.arg(
        tint.name(QColor::HexArgb), accent.name()));
    row->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *small = new QLabel(label.toUpper(), card);
    small->setStyleSheet(
        u"font-size: 11px; color: palette(placeholder-text); background: transparent; border: none;"_s);
    auto *shown = new QLabel(value, card);
    shown->setObjectName(name + u"Value"_s);
    shown->setStyleSheet(u"font-weight: 700; background: transparent; border: none;"_s);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(small);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    auto *copy = makeButton(u"Copy"_s, name + u"Copy"_s, card);
    copy->setAccessibleName(u"Copy "_s + label);
    auto *open = makeButton(u"Open"_s, name + u"Open"_s, card);
    open->setAccessibleName(u"Open "_s + label);
    // The value is captured by copy, so the button copies the text the card shows.
    connect(copy, &QPushButton::clicked, this, [this, value] { copyValue(value); });
    connect(open, &QPushButton::clicked, this, [this, link] { openUrl(link); });
    row->addWidget(copy);
    row->addWidget(open);
    return card;
}

void SupportScreen::copyValue(const QString &value)
{
    QApplication::clipboard()->setText(value);
    showAppSnackBar(u"Copied"_s, MessageColors::neutral, std::chrono::seconds(4));
}

QCoro::Task<> SupportScreen::openUrl(QUrl url)
{
    // Taken before the wait: the page may be left while the system answers.
    const std::shared_ptr<UrlLauncher> launcher = m_urlLauncher;
    try {
        // When the system says it cannot open the link, nothing happens and no message is shown.
        // The result of launch is not checked either.
        const bool can = co_await launcher->canLaunch(url);
        if (can)
            co_await launcher->launch(url);
    } catch (const std::exception &e) {
        // A link the system cannot open is ignored, as when it answers that it cannot.
        AppLog::w(LogTag::support, u"Could not open a contact link"_s, AppLog::describe(e));
    }
}

void SupportScreen::renderLook()
{
    // One theme reading is applied to every card, so all cards always match.
    const bool dark = m_themeMode->state();
    for (QFrame *card : std::as_const(m_cards))
        styleContactCard(card, dark);
}
