#include "core/widgets/focusring.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>

#include <algorithm>


using namespace Qt::Literals::StringLiterals;

namespace {
QPointer<FocusRing> g_focusRing;
// The look's colours of the ring, as the last install gave them.
QColor g_ringColour;
QColor g_contrastColour;

// Room the ring takes around a control, and its strokes: the look's primary colour, with a line
// of the page's lightest (light look) or darkest (dark look) colour beside it, so that the ring also
// shows on a control or row filled with the primary colour.
constexpr int kOutset = 3;
constexpr qreal kStroke = 2;

// The ring itself: paints nothing but the ring and lets every click through.
class RingWidget : public QWidget
{
public:
    explicit RingWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"focusRing"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    // Inside: the ring lies within its rectangle (a row or tile); otherwise around a control that
    // stands kOutset pixels within it.
    void setInside(bool inside)
    {
        if (inside == m_inside)
            return;
        m_inside = inside;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor contrast = g_contrastColour;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        const QRectF r = QRectF(rect());
        const qreal radius = m_inside ? 8 : std::min<qreal>(14, r.height() / 2);
        auto stroke = [&](qreal inset, qreal width, const QColor &colour) {
            p.setPen(QPen(colour, width));
            const QRectF at = r.adjusted(inset + width / 2, inset + width / 2, -inset - width / 2, -inset - width / 2);
            p.drawRoundedRect(at, std::max<qreal>(0, radius - inset), std::max<qreal>(0, radius - inset));
        };
        if (m_inside) {
            stroke(0, 1, contrast);
            stroke(1, kStroke, g_ringColour);
            stroke(1 + kStroke, 1, contrast);
        } else {
            stroke(0, kStroke, g_ringColour);
            stroke(kStroke, 1, contrast);
        }
    }

private:
    bool m_inside = false;
};

// The control the ring goes round for the widget that has the focus: the spin box or drop-down
// whose own field took it.
QWidget *controlOf(QWidget *focus)
{
    QWidget *parent = focus->parentWidget();
    if (parent && (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent)))
        return parent;
    return focus;
}

// Whether the ring is the last widget among its host's children, drawn over its siblings.
bool isTopmost(const QWidget *host, const QWidget *ring)
{
    const QObjectList &children = host->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->isWidgetType())
            return *it == ring;
    return false;
}

bool isPopup(const QWidget *w)
{
    return w->window()->windowType() == Qt::Popup;
}

// A page that takes the keys for its shortcuts is not a control: its controls show the ring.
bool isPageSized(const QWidget *w)
{
    const QWidget *window = w->window();
    return w->width() > window->width() / 2 && w->height() > window->height() / 2;
}
} // namespace

void FocusRing::install(const QColor &ring, const QColor &contrast)
{
    g_ringColour = ring;
    g_contrastColour = contrast;
    if (g_focusRing) {
        if (g_focusRing->m_ring)
            g_focusRing->m_ring->update();
        return;
    }
    auto *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app))
        return;
    g_focusRing = new FocusRing(app);
    app->installEventFilter(g_focusRing);
    if (QWidget *focus = QApplication::focusWidget())
        g_focusRing->follow(focus);
}

QWidget *FocusRing::shownRing()
{
    if (!g_focusRing || !g_focusRing->m_ring || g_focusRing->m_ring->isHidden())
        return nullptr;
    return g_focusRing->m_ring;
}

FocusRing::FocusRing(QObject *parent) : QObject(parent)
{
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (auto *w = qobject_cast<QWidget *>(watched); w && w == QApplication::focusWidget()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Coming back to a window or from a popup keeps what the ring showed before.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_byMouse = reason == Qt::MouseFocusReason;
            follow(w);
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_target)
            place();
        break;
    case QEvent::KeyPress:
        if (m_byMouse) {
            m_byMouse = false;
            place();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Paint:
        // A list repaints when it scrolls or its current row moves; the ring follows after the frame.
        if (!m_placing && isWatched(watched)) {
            m_placing = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_placing = false;
                    place();
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::ParentChange:
        if (watched == m_target)
            follow(m_target);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool FocusRing::isWatched(const QObject *object) const
{
    return std::any_of(m_watched.cbegin(), m_watched.cend(),
                       [object](const QPointer<QObject> &o) { return o.data() == object; });
}

void FocusRing::watch(QObject *object)
{
    if (object && !isWatched(object))
        m_watched << object;
}

void FocusRing::unwatchAll()
{
    for (const QPointer<QObject> &o : std::as_const(m_watched))
        if (o)
            disconnect(o, nullptr, this, nullptr);
    m_watched.clear();
}

void FocusRing::follow(QWidget *focus)
{
    unwatchAll();
    m_target = controlOf(focus);
    m_view = qobject_cast<QAbstractItemView *>(m_target);
    m_tabBar = qobject_cast<QTabBar *>(m_target);
    watch(m_target);
    connect(m_target, &QObject::destroyed, this, &FocusRing::hideRing);
    if (m_view) {
        watch(m_view->viewport());
        if (QItemSelectionModel *selection = m_view->selectionModel()) {
            watch(selection);
            connect(selection, &QItemSelectionModel::currentChanged, this, &FocusRing::place);
        }
    }
    if (m_tabBar)
        connect(m_tabBar, &QTabBar::currentChanged, this, &FocusRing::place);
    place();
}

void FocusRing::hideRing()
{
    if (m_ring && !m_ring->isHidden())
        m_ring->hide();
}

void FocusRing::place()
{
    QWidget *target = m_target;
    QWidget *focus = QApplication::focusWidget();
    if (!target || !focus || controlOf(focus) != target || m_byMouse || !target->isVisible() || target->isWindow() ||
        isPopup(target)) {
        hideRing();
        return;
    }
    QWidget *host = nullptr;
    QRect at;
    bool inside = true;
    if (m_view && m_view->currentIndex().isValid()) {
        host = m_view->viewport();
        const QModelIndex current = m_view->currentIndex();
        at = m_view->visualRect(current);
        if (m_view->selectionBehavior() == QAbstractItemView::SelectRows && current.model()) {
            const int last = current.model()->columnCount(current.parent()) - 1;
            at = at.united(m_view->visualRect(current.siblingAtColumn(0)))
                     .united(m_view->visualRect(current.siblingAtColumn(last)));
        }
        at = at.intersected(host->rect());
    } else if (m_tabBar && m_tabBar->currentIndex() >= 0) {
        host = m_tabBar;
        at = m_tabBar->tabRect(m_tabBar->currentIndex());
    } else if (!isPageSized(target) && !qobject_cast<QSplitter *>(target->parentWidget())) {
        // (A splitter would take the ring in as one of its panes.)
        host = target->parentWidget();
        at = target->geometry().adjusted(-kOutset, -kOutset, kOutset, kOutset);
        inside = false;
    }
    if (!host || at.isEmpty()) {
        hideRing();
        return;
    }
    auto *ring = static_cast<RingWidget *>(m_ring.data());
    if (!ring) {
        ring = new RingWidget(host);
        m_ring = ring;
    } else if (ring->parentWidget() != host) {
        ring->setParent(host);
    }
    ring->setInside(inside);
    if (ring->geometry() != at)
        ring->setGeometry(at);
    if (!isTopmost(host, ring))
        ring->raise();
    if (ring->isHidden())
        ring->show();
}
