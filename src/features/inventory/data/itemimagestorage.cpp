/*
 * Turns picture bytes into a stored JPEG. Each entry point (bytes, a file path, a URL, a bundled
 * asset) ends in saveImageBytes. saveImageBytes runs encodeForStorage on a worker thread, then
 * asks itemsDir for the folder and writes the result under a fresh time-stamped name in a second
 * worker run. encodeForStorage decodes upright, caps the longer side, then lowers the JPEG quality
 * and finally the size until the bytes fit maxBytes. An unrecognised format gives none silently;
 * other failures are logged and give none.
 */
#include "features/inventory/data/itemimagestorage.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <unistd.h>

#include <cmath>

#include "core/logging/applog.h"
#include "core/platform/http.h"
#include "core/platform/pathprovider.h"
#include "features/inventory/data/itemsampleassets.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Encodes into memory through a QBuffer. A writer failure throws, and encodeForStorage's catch
// turns that into a Damaged result.
QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());
    return out;
}

// Rounds halves away from zero, so 640.5 becomes 641. Every computed side goes through this.
int roundHalfAway(double v)
{
    return int(std::lround(v));
}

// What the worker hands back: the encoded bytes, or why there are none.
struct Encoded
{
    QByteArray jpeg;
    ItemImageStorage::EncodeError error = ItemImageStorage::EncodeError::None;
    QString message;
};

// Writes the bytes under a new name in the folder; never replaces an existing file.
QString writeNewFile(const QString &folder, const QString &code, const QByteArray &bytes)
{
    // Starts from the current millisecond stamp. A taken name moves on to the next millisecond, so
    // there are up to 1000 tries before it gives up.
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    for (int attempt = 0; attempt < 1000; ++attempt, ++stamp) {
        const QString path = folder + u'/' + ItemImageStorage::fileNameFor(code, stamp);
        QFile file(path);
        // NewOnly makes open fail when the file already exists, so an existing picture is never
        // replaced. An open that fails while no file exists throws instead of retrying.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            throw std::runtime_error(file.errorString().toStdString());
        }
        // A short write, a failed flush or a failed fsync removes the partial file, so no
        // half-written picture is left under the name.
        if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
            const std::string why = file.errorString().toStdString();
            file.close();
            file.remove();
            throw std::runtime_error("write failed: " + why);
        }
        file.close();
        return path;
    }
    throw std::runtime_error("no free file name");
}
} // namespace

// The folder source captures the shared path provider, which keeps it alive as long as the
// storage.
const Provider<ItemImageStorage> itemImageStorageProvider(u"itemImageStorageProvider"_s, [](ProviderContainer &c) {
    std::shared_ptr<PathProvider> paths = c.read(pathProviderProvider);
    return std::make_shared<ItemImageStorage>(
        [paths]() -> QCoro::Task<QString> { co_return co_await paths->applicationDocumentsDirectory(); });
});

ItemImageStorage::ItemImageStorage(FolderSource documents) : m_documents(std::move(documents))
{
}

QString ItemImageStorage::fileNameFor(const QString &code, qint64 msecsSinceEpoch)
{
    // Every character other than ASCII letters, digits, "_", "-" and "." becomes "_". Code "A/B 1"
    // with stamp 1700 gives "A_B_1_1700.jpg".
    static const QRegularExpression unsafe(u"[^a-zA-Z0-9_\\-.]"_s);
    QString safe = code;
    safe.replace(unsafe, u"_"_s);
    return safe + u'_' + QString::number(msecsSinceEpoch) + u".jpg"_s;
}

QByteArray ItemImageStorage::encodeForStorage(const QByteArray &bytes, EncodeError *error, QString *message)
{
    // Sets whichever out-parameters were given and returns empty bytes, so callers may pass null
    // for either one.
    auto fail = [&](EncodeError e, const QString &why) {
        if (error)
            *error = e;
        if (message)
            *message = why;
        return QByteArray();
    };
    if (error)
        *error = EncodeError::None;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the content, and auto-transform applies the orientation the file
    // records, so the stored picture is upright.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Empty input or an undetected format is UnknownFormat; a detected format that fails to decode
    // is Damaged.
    if (bytes.isEmpty() || reader.format().isEmpty())
        return fail(EncodeError::UnknownFormat, u"unknown picture format"_s);
    QImage image = reader.read();
    if (image.isNull())
        return fail(EncodeError::Damaged, reader.errorString());

    try {
        int w = image.width();
        int h = image.height();
        const int longer = std::max(w, h);
        // Both sides scale by the same factor: 4000×3000 gives 1280×960 (3000·1280/4000 = 960).
        if (longer > maxSide) {
            w = roundHalfAway(double(image.width()) * maxSide / longer);
            h = roundHalfAway(double(image.height()) * maxSide / longer);
            image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // JPEG keeps no alpha, so anything not already RGB32 is converted to opaque RGB32 first.
        if (image.hasAlphaChannel() || image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);

        QByteArray out = encodeJpeg(image, 85);
        // Qualities 80, 75 … 30 are tried only while the result is over maxBytes, and the first
        // one that fits is kept.
        for (int q = 80; out.size() > maxBytes && q >= 30; q -= 5)
            out = encodeJpeg(image, q);
        // Still too large at quality 30: both sides shrink by 10 % per round and are re-encoded at
        // 55, so 1280×960 becomes 1152×864. The loop stops once both sides are at most 240 or the
        // clamped sides stop changing. The last encoding is returned either way.
        while (out.size() > maxBytes) {
            if (w <= 240 && h <= 240)
                break;
            const int nw = std::clamp(roundHalfAway(w * 0.9), 240, 10000);
            const int nh = std::clamp(roundHalfAway(h * 0.9), 240, 10000);
            if (nw == w && nh == h)
                break;
            w = nw;
            h = nh;
            image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            out = encodeJpeg(image, 55);
        }
        return out;
    } catch (const std::exception &e) {
        return fail(EncodeError::Damaged, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QString> ItemImageStorage::itemsDir()
{
    // The documents directory is asked for again on each call. mkpath succeeds when the folder
    // already exists; any other failure throws.
    const QString documents = co_await m_documents();
    const QString dir = QDir(documents).filePath(u"item_images"_s);
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create " + dir.toStdString());
    co_return dir;
}

QCoro::Task<std::optional<QString>> ItemImageStorage::saveImageBytes(QByteArray bytes, QString code)
{
    try {
        // The bytes move into the worker lambda, so decoding and encoding run off the calling
        // thread.
        auto encode = [bytes = std::move(bytes)]() {
            Encoded e;
            e.jpeg = encodeForStorage(bytes, &e.error, &e.message);
            return e;
        };
        const Encoded encoded = co_await QtConcurrent::run(std::move(encode));
        // An unrecognised format gives none without a warning. Damaged throws into the catch below
        // and is logged.
        if (encoded.error == EncodeError::UnknownFormat)
            co_return std::nullopt;
        if (encoded.error != EncodeError::None)
            throw std::runtime_error(encoded.message.toStdString());
        // The folder is resolved only after encoding succeeds, so a bad picture creates no folder.
        const QString folder = co_await itemsDir();
        // The write, including its fsync, also runs on a worker thread.
        auto write = [folder, code, jpeg = encoded.jpeg]() { return writeNewFile(folder, code, jpeg); };
        QString path = co_await QtConcurrent::run(std::move(write));
        co_return path;
    } catch (const std::exception &e) {
        AppLog::w(LogTag::inventory, u"saveImageBytes failed"_s, QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> ItemImageStorage::saveImageFile(QString path, QString code)
{
    // Only read failures are caught here, and they are logged under this method's name.
    // saveImageBytes logs its own failures.
    std::optional<QByteArray> bytes;
    try {
        auto read = [path]() -> QByteArray {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error(f.errorString().toStdString());
            return f.readAll();
        };
        bytes = co_await QtConcurrent::run(std::move(read));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::inventory, u"saveImageFile failed"_s, QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    co_return co_await saveImageBytes(std::move(*bytes), std::move(code));
}

QCoro::Task<std::optional<QString>> ItemImageStorage::installFromUrl(QString url, QString code)
{
    HttpAnswer answer;
    try {
        // StrictMode rejects malformed text, and an address without a scheme is refused before any
        // request is made.
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.scheme().isEmpty())
            throw std::runtime_error("not an address");
        answer = co_await httpGet(m_network, parsed, HttpDeadline::idle, std::chrono::seconds(15));
        if (!answer.error.isEmpty())
            throw std::runtime_error(answer.error.toStdString());
    } catch (const std::exception &e) {
        AppLog::w(LogTag::inventory, u"installFromUrl failed: "_s + url, QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    // A non-200 status gives none without a log entry; only transport errors are logged.
    if (answer.status != 200)
        co_return std::nullopt;
    co_return co_await saveImageBytes(std::move(answer.body), std::move(code));
}

QCoro::Task<std::optional<QString>> ItemImageStorage::installFromAsset(QString assetPath, QString code)
{
    // Registers the sample resources first so the ":/" path resolves; assetPath is relative to the
    // resource root.
    ensureItemSampleAssets();
    QFile asset(u":/"_s + assetPath);
    if (!asset.open(QIODevice::ReadOnly)) {
        AppLog::w(LogTag::inventory, u"installFromAsset failed: "_s + assetPath, asset.errorString());
        co_return std::nullopt;
    }
    QByteArray bytes = asset.readAll();
    co_return co_await saveImageBytes(std::move(bytes), std::move(code));
}
