#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/platform/http.h"
#include "core/providers/providercontainer.h"

// Turns picture bytes from any source (a picked file, a download, the sample assets) into a small
// upright JPEG in the "item_images" folder of the documents directory, named after the item code.
// Decoding and encoding run on a worker thread. Never throws: failures log a warning and give none.
// Stored files are never overwritten and never deleted here.
class ItemImageStorage
{
public:
    using FolderSource = std::function<QCoro::Task<QString>()>;
    // `documents` answers the documents directory.
    explicit ItemImageStorage(FolderSource documents);
    virtual ~ItemImageStorage() = default;

    QCoro::Task<std::optional<QString>> saveImageBytes(QByteArray bytes, QString code);
    QCoro::Task<std::optional<QString>> saveImageFile(QString path, QString code);
    virtual QCoro::Task<std::optional<QString>> installFromUrl(QString url, QString code);
    QCoro::Task<std::optional<QString>> installFromAsset(QString assetPath, QString code);
    // The image folder, created with its parents when missing.
    QCoro::Task<QString> itemsDir();

    static constexpr qsizetype maxBytes = 102400;
    static constexpr int maxSide = 1280;

    enum class EncodeError { None, UnknownFormat, Damaged };
    // Decodes, turns upright, bounds the longer side to 1280 and encodes a JPEG aimed at 102400
    // bytes (qualities 85, 80 … 30, then 10 % smaller steps at 55, no side below 240). Empty on
    // failure, with the reason.
    static QByteArray encodeForStorage(const QByteArray &bytes, EncodeError *error = nullptr,
                                       QString *message = nullptr);
    // The file name for a code written at the given time: unsafe characters become "_".
    static QString fileNameFor(const QString &code, qint64 msecsSinceEpoch);

private:
    FolderSource m_documents;
    HttpClient m_network;
};

extern const Provider<ItemImageStorage> itemImageStorageProvider;
