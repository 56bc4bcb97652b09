/*
 * Shows and edits the list of payment methods that the methods holder in deps keeps. A stack holds
 * three pages: a spinner while the holder loads, an error label, and the list. render picks one of
 * them each time the holder signals a change. Adding sends the text field's name to the holder.
 * Removing can start from a click on a row's delete area, reported by the delegate, or from Delete
 * or Backspace caught by the event filter; both reach removeMethod, which refuses Cash. The
 * delegate paints each row itself and reports deletes by name.
 */
#include "features/settings/presentation/paymentsettingsscreen.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/state/paymentmethods.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/progressspinner.h"
#include "features/settings/presentation/settingspagekit.h"

using namespace Qt::Literals::StringLiterals;
namespace Kit = SettingsPageKit;

namespace {
// Every row is rowHeight tall, set by sizeHint. Half of rowGap is used as list spacing, because
// QListView pads that space around each item, which leaves about rowGap between two rows.
constexpr int rowHeight = 52;
constexpr int rowGap = 12;
} // namespace

// A 32 px square, 10 px in from the right edge and centred vertically. Example: a row from x 0 to
// 399 gives a square from x 357 to 388. paint, editorEvent and helpEvent all use it, so the hit
// area matches what is drawn.
QRect PaymentMethodDelegate::deleteRect(const QRect &row)
{
    const int side = 32;
    return QRect(row.right() - side - 10, row.center().y() - side / 2, side, side);
}

void PaymentMethodDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    // Darkness is read from the palette's window colour on every paint, not taken from the theme
    // holder; a lightness below 128 counts as dark.
    const bool dark = option.palette.color(QPalette::Window).lightness() < 128;
    const AppColors colors = AppTheme::colors(dark);
    QColor border = colors.cardBorder;
    // A focused or selected row gets the primary colour border, so keyboard users can see which
    // row Delete will remove.
    if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected)
        border = colors.primary;
    painter->setPen(QPen(border, 1));
    painter->setBrush(colors.surface);
    // The half-pixel inset keeps the 1 px pen inside the row's rectangle.
    painter->drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    const int iconSide = 22;
    painter->drawPixmap(row.left() + 14, row.center().y() - iconSide / 2,
                        AppIcons::pixmap(u"point_of_sale"_s, colors.primary, iconSide));
    painter->setPen(colors.onSurface);
    QFont font = option.font;
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    // The text starts after the left margin, icon and gap (14 + 22 + 12 = 48 px) and stops 56 px
    // before the right edge, so it never runs under the delete button, which takes 42 px.
    const QRect textRect = row.adjusted(14 + iconSide + 12, 0, -56, 0);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    const QRect del = deleteRect(row);
    // The icon is inset 5 px on each side, so it is drawn at 22 px inside the 32 px square.
    painter->drawPixmap(del.adjusted(5, 5, -5, -5), AppIcons::pixmap(u"delete"_s, MessageColors::errorText, del.width() - 10));
    painter->restore();
}

QSize PaymentMethodDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Only the height is fixed; the width is whatever the view offers.
    return QSize(option.rect.width(), rowHeight);
}

bool PaymentMethodDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the delete area is taken. Every other event goes to
        // the base class, so a click elsewhere still selects the row.
        if (mouse->button() == Qt::LeftButton && deleteRect(option.rect).contains(mouse->position().toPoint())) {
            // The name goes out, not the row, because removal works by name.
            emit deleteRequested(index.data().toString());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool PaymentMethodDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // A tooltip is shown only over the delete button and names the method it would remove;
    // elsewhere the default tooltip handling applies.
    if (event->type() == QEvent::ToolTip && deleteRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), u"Delete "_s + index.data().toString(), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

PaymentSettingsScreen::PaymentSettingsScreen(PaymentSettingsDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"paymentSettingsScreen"_s);
    const Kit::PageFrame page = Kit::buildPage(this, u"Payment Settings"_s, Kit::BodyScroll::none);

    auto *caption = Kit::note(u"Configuration"_s, this);
    page.body->addWidget(caption);
    page.body->addWidget(Kit::heading(u"Payment Methods"_s, this));
    page.body->addWidget(Kit::note(u"These methods appear on the full checkout screen and in the cart (Quick pay). "
                                   u"Cash cannot be removed; you can add more (e.g. GPay, Wallet)."_s,
                                   this));

    auto *addRow = new QHBoxLayout;
    m_newMethod = new QLineEdit(this);
    m_newMethod->setObjectName(u"newMethodField"_s);
    m_newMethod->setPlaceholderText(u"Enter payment method (e.g., GPay)"_s);
    m_newMethod->setAccessibleName(u"New payment method"_s);
    m_newMethod->setMinimumHeight(40);
    m_add = makeButton(u"+ Add"_s, u"addMethodButton"_s, this);
    m_add->setAccessibleName(u"Add"_s);
    m_add->setMinimumHeight(40);
    connect(m_add, &QPushButton::clicked, this, &PaymentSettingsScreen::addMethod);
    addRow->addWidget(m_newMethod, 1);
    addRow->addWidget(m_add);
    page.body->addLayout(addRow);

    m_states = new QStackedWidget(this);
    m_states->setObjectName(u"methodStates"_s);
    auto *loading = new QWidget(m_states);
    loading->setObjectName(u"methodsLoading"_s);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressSpinner(32, 3, AppTheme::primaryOf(this), loading), 0, Qt::AlignCenter);
    m_error = new QLabel(m_states);
    m_error->setObjectName(u"methodsError"_s);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_model = new QStringListModel(this);
    m_list = new QListView(m_states);
    m_list->setObjectName(u"methodsList"_s);
    m_list->setAccessibleName(u"Payment methods"_s);
    m_list->setAccessibleDescription(u"Press Delete to remove the selected method"_s);
    m_list->setModel(m_model);
    // Names cannot be edited in place; the list changes only through the holder.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSpacing(rowGap / 2);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    auto *delegate = new PaymentMethodDelegate(m_list);
    m_list->setItemDelegate(delegate);
    connect(delegate, &PaymentMethodDelegate::deleteRequested, this, &PaymentSettingsScreen::removeMethod);
    // The screen sees key presses on the list before the list acts on them.
    m_list->installEventFilter(this);
    m_states->addWidget(loading);
    m_states->addWidget(m_error);
    // The order of adding sets the page indexes that render uses: 0 is loading, 1 is the error, 2
    // is the list.
    m_states->addWidget(m_list);
    page.body->addWidget(m_states, 1);

    connect(m_deps.methods.get(), &Notifier::changed, this, [this] { render(); });
    // A theme change only repaints the rows, because the delegate reads the colours again from the
    // palette on each paint.
    connect(m_deps.theme.get(), &Notifier::changed, this, [this] { m_list->viewport()->update(); });
    // The first render shows the current state before any change arrives.
    render();
}

bool PaymentSettingsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = m_list->currentIndex();
        // The key is consumed, so the list does not also act on Delete or Backspace.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && current.isValid()) {
            removeMethod(current.data().toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaymentSettingsScreen::addMethod()
{
    // Surrounding spaces are trimmed, and a name that is blank or only spaces is ignored.
    // Duplicates are not checked here.
    const QString name = m_newMethod->text().trimmed();
    if (name.isEmpty())
        return;
    // The holder waits for the stored list before it appends, so an early add never replaces it.
    m_deps.methods->addMethod(name);
    // The field is cleared as soon as the name is handed over, not when the holder has stored it.
    m_newMethod->clear();
}

void PaymentSettingsScreen::removeMethod(const QString &name)
{
    // The comparison ignores case, so "Cash" and "CASH" are both refused with a snackbar and the
    // holder is never asked.
    if (name.toLower() == u"cash") {
        showAppSnackBar(u"Cannot remove default payment method"_s, MessageColors::neutral, std::chrono::seconds(4));
        return;
    }
    m_deps.methods->removeMethod(name);
}

void PaymentSettingsScreen::render()
{
    const AsyncValue<QStringList> &value = m_deps.methods->state();
    if (value.isLoading()) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (value.hasError()) {
        m_error->setText(u"Error: "_s + value.error);
        m_states->setCurrentIndex(1);
        return;
    }
    // The current row is kept across a reload and clamped to the new length. Example: row 4
    // selected and only 3 names left selects row 2. With no selection (-1), nothing is selected.
    const int row = m_list->currentIndex().row();
    // A loaded state with no value shows an empty list rather than the error page.
    m_model->setStringList(value.value.value_or(QStringList()));
    if (m_model->rowCount() > 0 && row >= 0)
        m_list->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1)));
    m_states->setCurrentIndex(2);
}
