#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

// Item pictures for the register's cards: each file is decoded and scaled once on a pool thread,
// then kept; the UI thread only draws the cached pixmap. Emits ready when a picture arrives.
class ItemCardPictures : public QObject
{
    Q_OBJECT
public:
    explicit ItemCardPictures(QSize size, QObject *parent = nullptr);
    // The cached picture, or a null pixmap while it loads (a load is started) or when the file
    // cannot be read.
    QPixmap picture(const QString &path);

signals:
    void ready(const QString &path);

private:
    QSize m_size;
    QHash<QString, QPixmap> m_cache;
    QSet<QString> m_pending;
};
