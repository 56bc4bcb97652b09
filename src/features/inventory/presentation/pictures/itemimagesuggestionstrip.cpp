/*
 * Shows image suggestions as one horizontal row of square tiles, each painted by a delegate that
 * puts the picture above an elided label and frames the tile marked as selected. setSuggestions
 * stores the list and the selected key, rebuilds the model from them in order, and asks pictureFor
 * for each tile's image. Bundled pictures come from the pixmap cache or are loaded and scaled on
 * first use. Remote ones are fetched in the background; when the fetch answers, the image goes
 * into m_remote and the model is rebuilt so the tile shows it. Clicks and Enter, Return or Space
 * emit selected with the suggestion at the tile's row, so model rows must stay in step with
 * m_suggestions.
 */
#include "features/inventory/presentation/pictures/itemimagesuggestionstrip.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/platform/http.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/data/itemsampleassets.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Tile edge in pixels; the delegate's size hint, the strip's fixed height (tile + 24) and the
// asset scaling (twice this) all derive from it.
constexpr int tile = 84;
// Model roles for the tile's QImage and for whether its key matches the selected key.
constexpr int pictureRole = Qt::UserRole + 1;
constexpr int selectedRole = Qt::UserRole + 2;

class TileDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {tile, tile}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // A 2-pixel inset keeps the rounded outline inside the cell: an 84×84 cell gives an 80×80
        // frame.
        const QRectF r = QRectF(option.rect).adjusted(2, 2, -2, -2);
        const bool dark = AppTheme::appliedDark();
        // The picture takes the frame minus a 20-pixel band at the bottom for the label, 80×60 in
        // a standard tile.
        const QRectF pic(r.left(), r.top(), r.width(), r.height() - 20);
        const QImage img = index.data(pictureRole).value<QImage>();
        if (img.isNull()) {
            p->fillRect(pic, AppTheme::primaryTint(dark));
            p->setPen(dark ? AppTheme::darkPrimary : AppTheme::lightPrimary);
            p->drawText(pic, Qt::AlignCenter, u"🖼"_s);
        } else {
            // Fitted and centred with the aspect kept: a 200×100 image in the 80×60 area becomes
            // 80×40, drawn 10 pixels below the area's top.
            const QSizeF s = QSizeF(img.size()).scaled(pic.size(), Qt::KeepAspectRatio);
            p->drawImage(
                QRectF(pic.center().x() - s.width() / 2, pic.center().y() - s.height() / 2, s.width(), s.height()),
                img);
        }
        p->setPen(option.palette.color(QPalette::Text));
        const QRectF label(r.left(), r.bottom() - 18, r.width(), 18);
        p->drawText(
            label, Qt::AlignCenter,
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(label.width())));
        const bool marked = index.data(selectedRole).toBool();
        const bool focused = option.state & QStyle::State_HasFocus;
        // A marked tile gets a 2.5-pixel accent outline; any other tile gets a 1-pixel neutral
        // one.
        QPen border(marked ? (dark ? AppTheme::darkPrimary : AppTheme::lightPrimary) : ThemeColors::unmarkedOutline,
                    marked ? 2.5 : 1.0);
        // The dashed focus outline applies only to an unmarked tile, so a marked tile keeps its
        // accent frame while focused.
        if (focused && !marked)
            border = QPen(option.palette.color(QPalette::Highlight), 1.5, Qt::DashLine);
        p->setPen(border);
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(r, 8, 8);
        // Restores the pen, brush and antialiasing hint saved above before the view paints the
        // next item.
        p->restore();
    }
};
} // namespace

ItemImageSuggestionStrip::ItemImageSuggestionStrip(QWidget *parent)
    : QListView(parent), m_model(new QStandardItemModel(this))
{
    setObjectName(u"suggestionStrip"_s);
    setAccessibleName(u"Suggested images"_s);
    setModel(m_model);
    setItemDelegate(new TileDelegate(this));
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setSpacing(5);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One row of tiles with vertical scrolling off, so the strip never grows taller.
    setFixedHeight(tile + 24);
    // The row is used as an index into m_suggestions, which works because setSuggestions appends
    // exactly one row per suggestion, in order.
    connect(this, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && i.row() < m_suggestions.size())
            emit selected(m_suggestions.at(i.row()));
    });
}

void ItemImageSuggestionStrip::keyPressEvent(QKeyEvent *event)
{
    // Enter, Return or Space on the current tile picks it and is not passed on; every other key
    // goes to QListView for arrow navigation.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        emit selected(m_suggestions.at(currentIndex().row()));
        return;
    }
    QListView::keyPressEvent(event);
}

QImage ItemImageSuggestionStrip::pictureFor(const ItemImageSuggestion &s)
{
    // A remote picture already fetched is returned from m_remote. Otherwise a fetch starts and a
    // null image shows the placeholder until the answer rebuilds the strip. A failed fetch stores
    // a null image, so contains() is then true and the placeholder stays with no new request.
    if (s.isRemote()) {
        if (m_remote.contains(*s.imageUrl))
            return m_remote.value(*s.imageUrl);
        fetchRemote(*s.imageUrl);
        return {};
    }
    if (!s.assetPath)
        return {};
    // Runs before the resource path below is read.
    ensureItemSampleAssets();
    // The prefix keeps these entries apart from other pixmap-cache entries under the same path.
    const QString key = u"suggestion:"_s + *s.assetPath;
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
        QImage img(u":/"_s + *s.assetPath);
        if (img.isNull())
            return {};
        // Scaled once to fit 168×168 (twice the tile) with the aspect kept, and cached at that
        // size.
        pm = QPixmap::fromImage(img.scaled(tile * 2, tile * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, pm);
    }
    return pm.toImage();
}

QCoro::Task<> ItemImageSuggestionStrip::fetchRemote(QString url)
{
    // m_fetching only ever grows, so each address is requested at most once per strip, even after
    // its answer came.
    if (m_fetching.contains(url))
        co_return;
    m_fetching.insert(url);
    auto fetching = httpGet(m_http, QUrl(url), HttpDeadline::idle, std::chrono::seconds(15));
    auto answered = answerView(this, std::move(fetching), [this, url](const HttpAnswer &a) {
        // Stores the image (null if the answer failed), then rebuilds with the list and key
        // current now, not those from when the fetch began.
        m_remote.insert(url, a.ok() ? QImage::fromData(a.body) : QImage());
        setSuggestions(m_suggestions, m_selectedKey);
    });
    co_await std::move(answered);
}

void ItemImageSuggestionStrip::setSuggestions(const QList<ItemImageSuggestion> &suggestions,
                                              const std::optional<QString> &selectedKey)
{
    m_suggestions = suggestions;
    m_selectedKey = selectedKey;
    // The current row is saved before clear() so keyboard position survives the rebuild; it is
    // restored only if the new list still has that row.
    const int current = currentIndex().row();
    m_model->clear();
    for (const ItemImageSuggestion &s : suggestions) {
        auto *item = new QStandardItem(s.label);
        item->setData(s.label, Qt::AccessibleTextRole);
        item->setData(pictureFor(s), pictureRole);
        item->setData(selectedKey && *selectedKey == s.selectionKey(), selectedRole);
        m_model->appendRow(item);
    }
    if (current >= 0 && current < m_model->rowCount())
        setCurrentIndex(m_model->index(current, 0));
    // An empty list hides the whole strip.
    setVisible(!suggestions.isEmpty());
}
