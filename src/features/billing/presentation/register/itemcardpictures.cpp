/*
 * Loads item pictures off the UI thread and keeps them by path. picture answers from the cache, or
 * starts one pool job per path and returns a null pixmap. The job decodes and scales the file, and
 * the UI thread then caches the result and emits ready so callers ask again.
 */
#include "features/billing/presentation/register/itemcardpictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

ItemCardPictures::ItemCardPictures(QSize size, QObject *parent) : QObject(parent), m_size(size)
{
}

QPixmap ItemCardPictures::picture(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (auto it = m_cache.constFind(path); it != m_cache.constEnd())
        return it.value();
    if (m_pending.contains(path))
        return {};
    m_pending.insert(path);
    QPointer<ItemCardPictures> self(this);
    const QSize size = m_size;
    QThreadPool::globalInstance()->start([self, path, size] {
        QImage image;
        if (QFileInfo::exists(path)) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            image = reader.read();
            if (!image.isNull())
                image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        }
        // Back on the UI thread through the application object, which outlives this cache.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, image] {
                // The cache may be destroyed before the job ends; the QPointer is null then.
                if (!self)
                    return;
                self->m_pending.remove(path);
                // An unreadable file is cached as a null pixmap too, so it is not read again and
                // no ready follows.
                self->m_cache.insert(path, QPixmap::fromImage(image));
                if (!image.isNull())
                    emit self->ready(path);
            },
            Qt::QueuedConnection);
    });
    return {};
}
