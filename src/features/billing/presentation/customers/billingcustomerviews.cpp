/*
 * Shows a bottom sheet over the window to tag a customer on the bill, and lets the caller await
 * its closing. The constructor builds the panel, header, choice row and results, then loads the
 * first page of customers. Each edit of the search field starts `load`, whose answer is kept only
 * if it still matches the field. `m_loading`, `m_error` and `m_customers` decide what `renderList`
 * shows. A tapped row, Clear, Close or Escape ends in `closeSheet`; `m_closing` keeps late answers
 * and the new-customer form from touching a closed sheet.
 */
#include "features/billing/presentation/customers/billingcustomerviews.h"

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/rowtap.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/secondclickguard.h"
#include "core/widgets/viewjob.h"
#include "core/providers/live.h"
#include "features/customers/data/customerrepository.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Role holding each row's customer id; a tapped row reads it back to find the matching `Customer`
// in `m_customers`.
constexpr int kCustomerIdRole = Qt::UserRole + 1;

// The round avatar of a list row: the name's first letter, "?" for an empty name. Drawn once per
// letter and colour: the list is rebuilt on every keystroke of the search.
QIcon avatar(const QString &name, const QColor &accent)
{
    // "  anita " gives "A"; an empty or all-space name gives "?".
    const QString letter = name.trimmed().isEmpty() ? u"?"_s : name.trimmed().left(1).toUpper();
    // Cache shared by every sheet for the program's life; it only grows, one entry per letter and
    // accent.
    static QHash<QString, QIcon> drawn;
    // Keyed by letter plus "#rrggbb", so a change of look draws fresh icons instead of reusing old
    // colours.
    const QString key = letter + accent.name();
    if (const auto it = drawn.constFind(key); it != drawn.constEnd())
        return it.value();
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = accent;
    // A faint disc, so the letter in full accent reads on it.
    tint.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(pixmap.rect());
    p.setPen(accent);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, letter);
    // The painter must finish with the pixmap before the pixmap is copied into the icon.
    p.end();
    return drawn[key] = QIcon(pixmap);
}
} // namespace

// Gives "name · phone", the text of the selected chip.
QString billingCustomerLine(const Customer &customer)
{
    return customer.name + u" · "_s + customer.phone;
}

// ---- Picker sheet ---------------------------------------------------------------------------

BillingCustomerPickerSheet::BillingCustomerPickerSheet(BillingCustomerDeps deps, QWidget *context)
    : QWidget(context->window()), m_deps(std::move(deps)), m_window(context->window()), m_context(context)
{
    setObjectName(u"customerPickerSheet"_s);
    setAccessibleName(u"Tag customer on bill"_s);
    // The shade over the rest of the window.
    setAttribute(Qt::WA_StyledBackground);
    // The sheet covers the whole window (see `place`), so this shade dims everything outside the
    // panel.
    setStyleSheet(u"#customerPickerSheet { background: %1; }"_s.arg(ThemeColors::sheetRgba(ThemeColors::scrim, 0.35)));

    // The panel is built first: the header, search and results are all created as its children.
    QVBoxLayout *column = buildPanel();
    column->addLayout(buildHeader());
    buildChoice(column);
    column->addWidget(buildResults(), 1);

    // The trimmed text is both the query and what `load` compares later answers against.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { load(text.trimmed()); });
    // A change of customer, from here or elsewhere, updates the chip and the tick in the list.
    connect(m_deps.selected.get(), &Notifier::changed, this, [this] {
        renderSelected();
        renderList();
    });
    // Window resizes reach `eventFilter`, which re-places the sheet and panel.
    m_window->installEventFilter(this);
    SecondClickGuard::watch();
    // What the application says while the sheet is open (a code scanned over it) shows on it.
    AppMessenger::treatAsPage(this);
    place();
    renderSelected();
    renderList();
    show();
    raise();
    m_search->setFocus(Qt::OtherFocusReason);
    // Not awaited; an empty query asks for the first page of all customers.
    load(QString());
}

// Only direct children are searched, as each sheet is a child of the window. `closeSheet` hides
// before `deleteLater`, so a sheet being closed no longer counts as open.
bool BillingCustomerPickerSheet::isOpenOver(const QWidget *widget)
{
    // A closing sheet hides at once.
    const auto sheets = widget->window()->findChildren<BillingCustomerPickerSheet *>(Qt::FindDirectChildrenOnly);
    return std::ranges::any_of(sheets, [](const QWidget *sheet) { return sheet->isVisible(); });
}

// The panel over the lower part of the window, with the handle that drags its top; answers the
// panel's column.
QVBoxLayout *BillingCustomerPickerSheet::buildPanel()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(u"customerPickerPanel"_s);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setAutoFillBackground(true);
    m_panel->setStyleSheet(u"#customerPickerPanel { background: palette(window); border-top-left-radius: 16px;"
                           u" border-top-right-radius: 16px; }"_s);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(16, 6, 16, 12);

    // The drag strip; its press, move and release go to `eventFilter`, which turns them into a
    // height.
    m_handle = new QWidget(m_panel);
    m_handle->setObjectName(u"customerPickerHandle"_s);
    m_handle->setFixedHeight(14);
    m_handle->setCursor(Qt::SizeVerCursor);
    m_handle->installEventFilter(this);
    auto *grip = new QFrame(m_handle);
    grip->setFixedSize(40, 4);
    grip->setStyleSheet(u"background: palette(mid); border-radius: 2px;"_s);
    auto *handleRow = new QHBoxLayout(m_handle);
    handleRow->setContentsMargins(0, 5, 0, 5);
    handleRow->addWidget(grip, 0, Qt::AlignCenter);
    column->addWidget(m_handle);
    return column;
}

// The title, Clear and Close.
QLayout *BillingCustomerPickerSheet::buildHeader()
{
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(u"Tag customer on bill"_s, m_panel);
    title->setObjectName(u"customerPickerTitle"_s);
    title->setStyleSheet(u"font-size: 17px; font-weight: 700;"_s);
    header->addWidget(title, 1);
    auto *clearButton = new QPushButton(u"Clear"_s, m_panel);
    clearButton->setObjectName(u"customerPickerClear"_s);
    connect(clearButton, &QPushButton::clicked, this, &BillingCustomerPickerSheet::clear);
    header->addWidget(clearButton);
    auto *closeButton = new QToolButton(m_panel);
    closeButton->setObjectName(u"customerPickerClose"_s);
    closeButton->setText(u"✕"_s);
    closeButton->setToolTip(u"Close"_s);
    closeButton->setAccessibleName(u"Close"_s);
    closeButton->setFocusPolicy(Qt::StrongFocus);
    connect(closeButton, &QToolButton::clicked, this, &BillingCustomerPickerSheet::closeSheet);
    header->addWidget(closeButton);
    return header;
}

// The search field, the customer on the bill with its remove button, and "Add new customer".
void BillingCustomerPickerSheet::buildChoice(QVBoxLayout *column)
{
    // The field starts with focus, so typing or a scan goes straight into the search.
    m_search = new QLineEdit(m_panel);
    m_search->setObjectName(u"customerPickerSearch"_s);
    m_search->setPlaceholderText(u"Search name or phone"_s);
    m_search->setAccessibleName(u"Search name or phone"_s);
    m_search->setClearButtonEnabled(true);
    ScannerListener::letScansInto(m_search);
    column->addWidget(m_search);

    // Hidden by `renderSelected` while the bill has no customer.
    m_selectedChip = new QWidget(m_panel);
    m_selectedChip->setObjectName(u"customerPickerSelected"_s);
    auto *chipRow = new QHBoxLayout(m_selectedChip);
    chipRow->setContentsMargins(0, 0, 0, 0);
    m_selectedText = new QLabel(m_selectedChip);
    m_selectedText->setObjectName(u"customerPickerSelectedText"_s);
    auto *chipDelete = new QToolButton(m_selectedChip);
    chipDelete->setObjectName(u"customerPickerSelectedDelete"_s);
    chipDelete->setText(u"✕"_s);
    chipDelete->setToolTip(u"Remove contact"_s);
    chipDelete->setAccessibleName(u"Remove contact"_s);
    chipDelete->setFocusPolicy(Qt::StrongFocus);
    // Same as Clear: drops the customer and closes the sheet.
    connect(chipDelete, &QToolButton::clicked, this, &BillingCustomerPickerSheet::clear);
    chipRow->addWidget(m_selectedText);
    chipRow->addWidget(chipDelete);
    chipRow->addStretch(1);
    column->addWidget(m_selectedChip);

    auto *addButton = new QPushButton(u"Add new customer"_s, m_panel);
    addButton->setObjectName(u"customerPickerAddNew"_s);
    connect(addButton, &QPushButton::clicked, this, [this] { addNew(); });
    column->addWidget(addButton, 0, Qt::AlignLeft);
}

// The customers found, or the line in their place.
QWidget *BillingCustomerPickerSheet::buildResults()
{
    m_results = new QStackedWidget(m_panel);
    m_message = new QLabel(m_results);
    m_message->setObjectName(u"customerPickerMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // Owned by the sheet and refilled from `m_customers` on each `renderList`.
    m_model = new QStandardItemModel(this);
    m_list = new QListView(m_results);
    m_list->setObjectName(u"customerPickerList"_s);
    m_list->setAccessibleName(u"Customers"_s);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(32, 32));
    m_list->setUniformItemSizes(true);
    // One tap picks the row, as Enter on it does.
    onRowTapped(m_list, [this](const QModelIndex &index) {
        // If the id is no longer among the loaded customers, the tap does nothing.
        const qint64 id = index.data(kCustomerIdRole).toLongLong();
        for (const Customer &c : m_customers)
            if (c.id == id)
                return select(c);
    });
    m_results->addWidget(m_message);
    m_results->addWidget(m_list);
    return m_results;
}

void BillingCustomerPickerSheet::setHeightFraction(double fraction)
{
    // Keeps the panel within `minHeight` and `maxHeight` of the window, however far it is dragged.
    m_fraction = std::clamp(fraction, minHeight, maxHeight);
    place();
}

void BillingCustomerPickerSheet::place()
{
    setGeometry(m_window->rect());
    // A window 800 high at fraction 0.6 gives a panel 480 high, placed at y 320 and full width.
    const int h = int(m_window->height() * m_fraction);
    m_panel->setGeometry(0, m_window->height() - h, m_window->width(), h);
}

// The query is taken by value because the coroutine outlives the caller's string. Only the first
// page, of `pageSize` rows, is asked for.
QCoro::Task<> BillingCustomerPickerSheet::load(QString query)
{
    // Clears the last error and shows "Loading…" until an answer arrives.
    m_loading = true;
    m_error.reset();
    renderList();
    auto customers = m_deps.customers();
    auto listing = customers->listCustomersPage(pageSize, query, 0);
    // Answers may arrive out of order: only the one for the text in the field now is shown.
    const auto shown = [this, query](QList<Customer> found, std::optional<QString> error) {
        // Type "an" then "ann": if the "an" answer comes last, the field reads "ann", so it is
        // dropped and the sheet waits for the "ann" answer.
        if (m_closing || m_search->text().trimmed() != query)
            return;
        m_loading = false;
        if (error)
            m_error = error;
        else
            m_customers = std::move(found);
        renderList();
    };
    auto answered = answerView(
        this, std::move(listing), [shown](QList<Customer> found) { shown(std::move(found), std::nullopt); },
        [shown](const QString &error) { shown({}, error); });
    // Waiting keeps the coroutine, and the callbacks above, alive until the listing answers.
    co_await std::move(answered);
}

void BillingCustomerPickerSheet::renderSelected()
{
    const auto selected = m_deps.selected->state();
    m_selectedChip->setVisible(selected.has_value());
    if (selected)
        m_selectedText->setText(u"👤 "_s + billingCustomerLine(*selected));
}

void BillingCustomerPickerSheet::renderList()
{
    // The order decides the case: loading, then error, then "No customers found", then the list.
    if (m_loading) {
        m_message->setText(u"Loading…"_s);
        m_results->setCurrentWidget(m_message);
        return;
    }
    if (m_error) {
        m_message->setText(*m_error);
        m_results->setCurrentWidget(m_message);
        return;
    }
    if (m_customers.isEmpty()) {
        m_message->setText(u"No customers found"_s);
        m_results->setCurrentWidget(m_message);
        return;
    }
    const auto selected = m_deps.selected->state();
    const QColor accent = AppTheme::primaryOf(this);
    // The model is rebuilt on every render; the avatar cache keeps this cheap.
    m_model->clear();
    for (const Customer &c : m_customers) {
        const bool isSelected = selected && selected->id == c.id;
        auto *item =
            new QStandardItem(avatar(c.name, accent), c.name + u"\n"_s + c.phone + (isSelected ? u"  ✔"_s : u""_s));
        item->setData(c.id, kCustomerIdRole);
        item->setData(isSelected ? c.name + u", selected"_s : c.name, Qt::AccessibleTextRole);
        m_model->appendRow(item);
    }
    m_results->setCurrentWidget(m_list);
}

void BillingCustomerPickerSheet::select(const Customer &customer)
{
    // Setting the state fires `changed`, which re-renders the chip and list before the sheet
    // closes.
    m_deps.selected->setState(customer);
    closeSheet();
}

void BillingCustomerPickerSheet::clear()
{
    m_deps.selected->setState(std::nullopt);
    closeSheet();
}

QCoro::Task<> BillingCustomerPickerSheet::addNew()
{
    // The sheet may be deleted while the form is open, for example by `closeSheet`; the guard
    // tells us afterwards.
    QPointer<BillingCustomerPickerSheet> self = this;
    // The form is a page of the window under this sheet; the sheet steps aside meanwhile.
    hide();
    // The form is pushed by the router of the view that opened the sheet.
    QWidget *from = m_context ? m_context.data() : m_window;
    QCoro::Task<bool> opening = m_deps.newCustomerForm(from);
    const bool saved = co_await std::move(opening);
    // Nothing more is done if the sheet was deleted or closed during the form.
    if (!self || m_closing)
        co_return;
    show();
    raise();
    m_search->setFocus(Qt::OtherFocusReason);
    // After a save the same search is run again, so the new customer can appear in the list.
    if (saved)
        load(m_search->text().trimmed());
}

void BillingCustomerPickerSheet::closeSheet()
{
    // A second close, such as Escape after a click, would emit `closed` and delete the sheet
    // twice.
    if (m_closing)
        return;
    m_closing = true;
    // A closed sheet must not re-place itself on later resizes.
    m_window->removeEventFilter(this);
    // A row, Clear or Close picked with a double click closes the sheet on its first click; the
    // second must not act on the register the sheet uncovers.
    SecondClickGuard::swallowNext();
    hide();
    // Resumes `showBillingCustomerPicker`, which waits on this signal.
    emit closed();
    // Deferred deletion keeps the sheet valid while handlers of `closed` run.
    deleteLater();
}

bool BillingCustomerPickerSheet::focusNextPrevChild(bool next)
{
    // Tab stays inside the sheet: the page under the shade takes no input while it is open.
    QList<QWidget *> chain;
    for (QWidget *w : m_panel->findChildren<QWidget *>())
        if (w->isVisibleTo(m_panel) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            chain.append(w);
    if (chain.isEmpty())
        return false;
    // If focus is outside the chain, the first widget takes it. With 4 widgets and focus at index
    // 3, Tab goes to 0; Backtab uses step 3, so (3+3)%4 = 2.
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype step = next ? 1 : chain.size() - 1;
    chain.at(at < 0 ? 0 : (at + step) % chain.size())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void BillingCustomerPickerSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeSheet();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BillingCustomerPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The window's resize is not consumed, so the window still handles it.
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    if (watched == m_handle) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A drag starts from the press: the pointer's global y and the height fraction at that
            // moment.
            m_dragStartY = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().y();
            m_dragStartFraction = m_fraction;
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_dragStartY >= 0) {
            const int dy = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().y() - m_dragStartY;
            // Dragging up 80 px in an 800-high window from 0.5 gives 0.6; the `max` avoids a
            // division by zero on a window of no height.
            setHeightFraction(m_dragStartFraction - double(dy) / std::max(1, m_window->height()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Back to -1, so moves without a press are ignored.
            m_dragStartY = -1;
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> showBillingCustomerPicker(BillingCustomerDeps deps, QWidget *context)
{
    // Without a window there is nothing to cover, so the task ends at once.
    if (!context || !context->window())
        co_return;
    // The sheet is owned by the window. The guarded pointer lets the await see a sheet deleted
    // before `closed` is delivered.
    QPointer<BillingCustomerPickerSheet> sheet = new BillingCustomerPickerSheet(std::move(deps), context);
    co_await qCoro(sheet.data(), &BillingCustomerPickerSheet::closed);
}
