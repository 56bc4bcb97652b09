#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

// Decodes product pictures off the UI thread at the size they are shown, and keeps them by path,
// file time, file size and shown size, so that a replaced file is decoded again and an unchanged
// one never twice. Views ask for what they paint and repaint when `ready` says it came.
class ThumbnailCache : public QObject
{
    Q_OBJECT
public:
    static ThumbnailCache &instance();

    enum class State { Missing, Pending, Ready, Failed };
    struct Result
    {
        State state;
        QImage image;
    };

    // The picture of `path` at `side` pixels (longer side), starting its decoding when needed.
    // Missing: no such file or an empty one (shown as the placeholder, like a failure).
    Result request(const QString &path, int side);

signals:
    void ready(const QString &path);

private:
    explicit ThumbnailCache(QObject *parent = nullptr);
    QCache<QString, QImage> m_images;
    QSet<QString> m_failed;
    QSet<QString> m_pending;
};
