/*
 * Serves thumbnails from a shared cache bounded by byte cost. request answers at once with a
 * cached image, a remembered failure, or Pending while a background decode runs. When the decode
 * ends, its image is cached or its key is marked failed, and ready(path) is emitted so the caller
 * can ask again.
 */
#include "core/widgets/thumbnailcache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/widgets/viewjob.h"

namespace {
// The modification time and size are part of the key, so an edited file misses the cache and is
// decoded afresh. One file asked for at sides 80 and 160 makes two entries.
QString cacheKey(const QFileInfo &f, int side)
{
    return f.absoluteFilePath() + u'|' + QString::number(f.lastModified().toMSecsSinceEpoch()) + u'|' +
           QString::number(f.size()) + u'|' + QString::number(side);
}

QImage decode(const QString &path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Decoding only ever shrinks: a 4000 × 3000 photo at side 80 decodes as 80 × 60, and a 50 × 50
    // one stays 50 × 50.
    if (full.isValid() && std::max(full.width(), full.height()) > side)
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatio));
    return reader.read();
}

QCoro::Task<QImage> decoded(QString path, int side)
{
    co_return co_await QtConcurrent::run(decode, path, side);
}

QCoro::Task<> decodeInto(ThumbnailCache *cache, QString path, int side, QString key,
                         std::function<void(const QString &, QImage)> done)
{
    auto decoding = decoded(std::move(path), side);
    auto answered = answerView(cache, std::move(decoding), [done, key](QImage image) { done(key, std::move(image)); });
    co_await std::move(answered);
}
} // namespace

ThumbnailCache &ThumbnailCache::instance()
{
    static ThumbnailCache *cache = new ThumbnailCache;
    return *cache;
}

ThumbnailCache::ThumbnailCache(QObject *parent) : QObject(parent)
{
    // About 400 thumbnails of 80 × 80 pixels.
    m_images.setMaxCost(400 * 80 * 80 * 4);
}

ThumbnailCache::Result ThumbnailCache::request(const QString &path, int side)
{
    if (path.isEmpty())
        return {State::Missing, {}};
    const QFileInfo f(path);
    if (!f.exists() || f.size() <= 0)
        return {State::Missing, {}};
    const QString key = cacheKey(f, side);
    if (QImage *hit = m_images.object(key))
        return {State::Ready, *hit};
    if (m_failed.contains(key))
        return {State::Failed, {}};
    // One decode runs per key, however often that key is asked for while it is pending.
    if (!m_pending.contains(key)) {
        m_pending.insert(key);
        decodeInto(this, path, side, key, [this, path](const QString &k, QImage image) {
            m_pending.remove(k);
            if (image.isNull()) {
                m_failed.insert(k);
            } else {
                // The cost is the image's size in bytes, the same unit as the budget set in the
                // constructor.
                const qsizetype cost = image.sizeInBytes();
                m_images.insert(k, new QImage(std::move(image)), cost);
            }
            emit ready(path);
        });
    }
    return {State::Pending, {}};
}
