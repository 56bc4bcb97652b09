/*
 * Builds the quick entry lookup panel and the message line under the entry. The panel is a stack
 * of three panes: pane 0 is itself a stack of a message label, the catalogue list and an error
 * pane with Retry; pane 1 shows the found item; pane 2 shows a code that found nothing, with "Try
 * another code". The show methods only fill labels and switch the current pane, so the caller
 * picks the pane on each render. The feedback label sets its own colour per message and clears
 * itself on a timer.
 */
#include "features/billing/presentation/register/quickentrypanes.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/widgets/errorretrypane.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// How long a feedback message stands before its timer clears the line, in milliseconds.
constexpr int feedbackMs = 3000;

// Every pane label is centred and wraps; `bold` only changes the weight of the theme font chosen
// by `style`.
QLabel *panelLabel(QWidget *parent, const QString &name, TextStyle style, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = AppTheme::font(style);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

QuickEntryLookupPanes::QuickEntryLookupPanes(QListView *list, QWidget *parent) : QStackedWidget(parent)
{
    // Pane 0: the list, or its loading / no-match text.
    m_listPane = new QStackedWidget(this);
    m_listPane->setObjectName(u"quickEntryListPane"_s);
    m_listMessage = panelLabel(m_listPane, u"quickEntryListMessage"_s, TextStyle::bodyMedium);
    m_listMessage->setText(u"Loading…"_s);
    m_listPane->addWidget(m_listMessage);
    // The list is added after the message, so it sits at index 1 of the inner stack; showList
    // relies on that when it picks 0 or 1.
    m_listPane->addWidget(list);
    m_listError = new ErrorRetryPane(u"quickEntryListError"_s, u"quickEntryListRetry"_s, m_listPane);
    m_listPane->addWidget(m_listError);
    connect(m_listError, &ErrorRetryPane::retryClicked, this, &QuickEntryLookupPanes::readRetryClicked);
    list->setParent(m_listPane);
    // The list shows first; showList and showListFailure switch away from it later.
    m_listPane->setCurrentWidget(list);
    addWidget(m_listPane);

    // Pane 1: the item found for the code.
    auto *found = new QWidget(this);
    auto *foundColumn = new QVBoxLayout(found);
    foundColumn->addStretch(1);
    auto *caption = panelLabel(found, u"quickEntryFoundCaption"_s, TextStyle::labelLarge);
    caption->setText(u"✔ Item found"_s);
    foundColumn->addWidget(caption);
    m_foundName = panelLabel(found, u"quickEntryFoundName"_s, TextStyle::displayMedium, true);
    m_foundCode = panelLabel(found, u"quickEntryFoundCode"_s, TextStyle::bodyMedium);
    m_foundPrice = panelLabel(found, u"quickEntryFoundPrice"_s, TextStyle::titleLarge, true);
    m_foundHint = panelLabel(found, u"quickEntryFoundHint"_s, TextStyle::bodyMedium);
    for (QLabel *l : {m_foundName, m_foundCode, m_foundPrice, m_foundHint})
        foundColumn->addWidget(l);
    foundColumn->addStretch(1);
    addWidget(found);

    // Pane 2: nothing found.
    auto *missing = new QWidget(this);
    auto *missingColumn = new QVBoxLayout(missing);
    missingColumn->addStretch(1);
    auto *missingTitle = panelLabel(missing, u"quickEntryNotFoundTitle"_s, TextStyle::titleLarge, true);
    missingTitle->setText(u"Item not found"_s);
    missingTitle->setStyleSheet(u"color: %1;"_s.arg(MessageColors::danger.name()));
    m_notFoundCode = panelLabel(missing, u"quickEntryNotFoundCode"_s, TextStyle::bodyLarge);
    auto *missingHint = panelLabel(missing, u"quickEntryNotFoundHint"_s, TextStyle::bodyMedium);
    missingHint->setText(u"Check the code or pick an item from the list after clearing the field."_s);
    auto *retry = new QPushButton(u"Try another code"_s, missing);
    retry->setObjectName(u"quickEntryRetry"_s);
    // Not an auto-default, so the button does not become the default just by taking the focus.
    retry->setAutoDefault(false);
    for (QWidget *w : {static_cast<QWidget *>(missingTitle), static_cast<QWidget *>(m_notFoundCode),
                       static_cast<QWidget *>(missingHint)})
        missingColumn->addWidget(w);
    missingColumn->addWidget(retry, 0, Qt::AlignHCenter);
    missingColumn->addStretch(1);
    addWidget(missing);
    connect(retry, &QPushButton::clicked, this, &QuickEntryLookupPanes::retryClicked);
}

void QuickEntryLookupPanes::showList(const std::optional<QString> &message)
{
    // Brings pane 0 forward first, then chooses inside it: a message shows the label at index 0,
    // and no message shows the list at index 1.
    setCurrentIndex(0);
    if (message)
        m_listMessage->setText(*message);
    m_listPane->setCurrentIndex(message ? 0 : 1);
}

void QuickEntryLookupPanes::showListFailure(const QString &failure)
{
    // Pane 0 comes forward with the error pane in place of the list, so Retry stands where the
    // items would be.
    setCurrentIndex(0);
    m_listError->setFailure(failure);
    m_listPane->setCurrentWidget(m_listError);
}

void QuickEntryLookupPanes::showFound(const Item &item, const QString &symbol, bool askingQuantity)
{
    m_foundName->setText(item.name);
    // A code that is absent or empty hides its label instead of leaving a blank line.
    m_foundCode->setVisible(item.code && !item.code->isEmpty());
    m_foundCode->setText(item.code.value_or(QString()));
    // Two decimals after the symbol: symbol "$" and price 4.5 give "$4.50".
    m_foundPrice->setText(symbol + QString::number(item.price, 'f', 2));
    m_foundHint->setText(askingQuantity ? u"Enter quantity below (Enter = 1)"_s
                                        : u"Press Enter to confirm and enter quantity"_s);
    // The warning colour marks the quantity step; an empty style sheet returns the hint to the
    // default colour.
    m_foundHint->setStyleSheet(askingQuantity ? u"color: %1;"_s.arg(MessageColors::warning.name()) : QString());
    setCurrentIndex(1);
}

void QuickEntryLookupPanes::showMissing(const QString &code)
{
    m_notFoundCode->setText(code);
    setCurrentIndex(2);
}

QuickEntryFeedback::QuickEntryFeedback(QWidget *parent) : QLabel(parent)
{
    setObjectName(u"quickEntryFeedback"_s);
    // A cause the database gives can be longer than the line is wide.
    setWordWrap(true);
}

void QuickEntryFeedback::say(const QString &message, bool success)
{
    setText(message);
    // Green for success and red otherwise; the colour is set on each message, so a red line never
    // stays red for a later success.
    setStyleSheet(u"color: %1;"_s.arg((success ? MessageColors::success : MessageColors::danger).name()));
    // Each message clears the line 3 s after it appeared, whatever stands there by then.
    QTimer::singleShot(feedbackMs, this, [this] { clear(); });
}
