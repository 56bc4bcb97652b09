/*
 * Checks how the picture store re-encodes, names and saves images. It uses images built in memory:
 * noise that compresses badly and a gradient that compresses well. encodeForStorage turns any
 * readable picture into a JPEG capped at 1280 pixels on its longer side. It lowers quality and
 * then shrinks the sides toward maxBytes, and applies the EXIF orientation. The storage tests then
 * run saveImageBytes, saveImageFile and installFromUrl against a temporary data folder and count
 * the files each leaves.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include "fakehttpserver.h"
#include "features/inventory/data/itemimagestorage.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Noise compresses badly, so the size steps have work to do.
QImage noise(int w, int h, quint32 seed = 7)
{
    // Random pixels leave the JPEG encoder little to gain, so the quality and size steps are
    // really exercised.
    QImage img(w, h, QImage::Format_RGB32);
    // A fixed seed makes the noise, and so the encoded sizes, the same on every run.
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = rng.generate() | 0xff000000u;
    }
    return img;
}

QImage smooth(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, Qt::red);
    g.setColorAt(1, Qt::blue);
    p.fillRect(img.rect(), g);
    return img;
}

QByteArray encoded(const QImage &img, const char *format, int quality = 90)
{
    // Encodes into memory with the given format and quality; a failed save leaves the result
    // empty.
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format, quality);
    return out;
}

// A JPEG whose EXIF orientation tag says "turn 90° clockwise to show".
QByteArray withOrientation6(const QByteArray &jpeg)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                              // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12); // Orientation, SHORT, 1, 6
    tiff += QByteArray(4, '\0');                                  // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // The length field counts its own two bytes plus the payload and is written high byte first.
    const quint16 len = quint16(payload.size() + 2);
    segment += char(len >> 8);
    segment += char(len & 0xff);
    segment += payload;
    // The segment goes right after the two-byte start-of-image marker, ahead of the rest of the
    // file.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

struct StorageWorld
{
    TestEnv env;
    // The storage folder is the test data folder; files land in its item_images subfolder.
    ItemImageStorage storage{[this]() -> QCoro::Task<QString> { co_return env.dataDir(); }};
    QString folder() const { return env.dataDir() + u"/item_images"_s; }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
};
} // namespace

TEST(ItemImageStorage, BoundsTheLongerSideAndNeverEnlarges)
{
    struct Case
    {
        QSize source;
        QSize stored;
    };
    const std::vector<Case> cases{
        {{4000, 3000}, {1280, 960}}, {{3000, 4000}, {960, 1280}}, {{300, 300}, {300, 300}}, {{1280, 10}, {1280, 10}}};
    for (const Case &c : cases) {
        const QByteArray jpeg =
            ItemImageStorage::encodeForStorage(encoded(smooth(c.source.width(), c.source.height()), "png"));
        EXPECT_EQ(QImage::fromData(jpeg).size(), c.stored) << c.source.width() << "x" << c.source.height();
        EXPECT_LE(jpeg.size(), ItemImageStorage::maxBytes);
        // Every result starts with the JPEG start marker, whatever format went in.
        EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    }
}

TEST(ItemImageStorage, SizeStepsShrinkUntilSmallEnoughButNotBelow240)
{
    // Noise at 1280 cannot reach 100 KB by quality alone: sides shrink by 10 % steps.
    const QByteArray big = ItemImageStorage::encodeForStorage(encoded(noise(1280, 1280), "png"));
    const QImage stored = QImage::fromData(big);
    EXPECT_LE(big.size(), ItemImageStorage::maxBytes);
    EXPECT_LT(stored.width(), 1280);
    EXPECT_GE(stored.width(), 240);
    // Equal width and height show that both sides shrink by the same factor.
    EXPECT_EQ(stored.width(), stored.height());

    // Tiny but incompressible stays as it is at 240 × 240 and over the target.
    const QByteArray small = ItemImageStorage::encodeForStorage(encoded(noise(240, 240), "png"));
    // At 240 the shrinking stops even if the bytes are still over maxBytes.
    EXPECT_EQ(QImage::fromData(small).size(), QSize(240, 240));
}

TEST(ItemImageStorage, TurnsThePictureUprightByItsOrientationTag)
{
    const QByteArray tagged = withOrientation6(encoded(smooth(400, 200), "jpeg"));
    QBuffer raw;
    raw.setData(tagged);
    raw.open(QIODevice::ReadOnly);
    // A plain reader reports the stored 400×200, which proves the tag is only a note that the
    // storage must act on.
    ASSERT_EQ(QImageReader(&raw).size(), QSize(400, 200));
    const QByteArray stored = ItemImageStorage::encodeForStorage(tagged);
    // Orientation 6 swaps the sides, so the stored picture is 200×400.
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(200, 400));
}

TEST(ItemImageStorage, RefusesWhatIsNoPicture)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        ItemImageStorage::EncodeError error;
    };
    const std::vector<Case> cases{
        {"empty", {}, ItemImageStorage::EncodeError::UnknownFormat},
        {"text", "hello, this is not a picture", ItemImageStorage::EncodeError::UnknownFormat},
        {"damaged png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'),
         ItemImageStorage::EncodeError::Damaged},
    };
    for (const Case &c : cases) {
        // The error is zeroed first so the check sees what encodeForStorage wrote.
        ItemImageStorage::EncodeError error{};
        EXPECT_TRUE(ItemImageStorage::encodeForStorage(c.bytes, &error).isEmpty()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(ItemImageStorage, StoresUnderTheCodeAndNeverOverwrites)
{
    StorageWorld w;
    // Characters other than letters, digits, '-', '.' and '_' become '_', and the timestamp
    // follows an underscore: "A/B 12" becomes "A_B_12_1700000000123.jpg".
    EXPECT_EQ(ItemImageStorage::fileNameFor(u"A/B 12"_s, 1700000000123), u"A_B_12_1700000000123.jpg"_s);
    EXPECT_EQ(ItemImageStorage::fileNameFor(u"ok-._x"_s, 5), u"ok-._x_5.jpg"_s);

    const QByteArray png = encoded(smooth(50, 40), "png");
    const auto first = await(w.storage.saveImageBytes(png, u"A/B 12"_s));
    const auto second = await(w.storage.saveImageBytes(png, u"A/B 12"_s));
    ASSERT_TRUE(first && second);
    // Saving the same bytes under the same code twice gives two files, so nothing is overwritten.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(QFileInfo(*first).fileName().startsWith(u"A_B_12_"_s));
    EXPECT_EQ(QFileInfo(*first).absolutePath(), w.folder());
    // A 50×40 picture is under the 1280 bound, so it keeps its size.
    EXPECT_EQ(QImage(*first).size(), QSize(50, 40));
    EXPECT_EQ(w.files().size(), 2);

    // Bad input stores nothing.
    EXPECT_FALSE(await(w.storage.saveImageBytes("nope", u"X"_s)).has_value());
    // A missing source file fails like bad bytes, and the file count stays at two.
    EXPECT_FALSE(await(w.storage.saveImageFile(w.env.dataDir() + u"/missing.png"_s, u"X"_s)).has_value());
    EXPECT_EQ(w.files().size(), 2);
}

TEST(ItemImageStorage, SavingAFileLeavesTheSourceAlone)
{
    StorageWorld w;
    const QString source = w.env.dataDir() + u"/picked.png"_s;
    const QByteArray png = encoded(smooth(64, 64), "png");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();
    const auto stored = await(w.storage.saveImageFile(source, u"SKU1"_s));
    ASSERT_TRUE(stored);
    QFile again(source);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The source bytes are compared after saving, showing the store reads the picture and writes a
    // copy elsewhere.
    EXPECT_EQ(again.readAll(), png);
    EXPECT_TRUE(QFileInfo(*stored).fileName().startsWith(u"SKU1_"_s));
}

TEST(ItemImageStorage, DownloadsOnlyAnsweredPictures)
{
    StorageWorld w;
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeHttpResponse picture;
    picture.body = encoded(smooth(30, 30), "jpeg");
    picture.contentType = "image/jpeg";
    server.route("GET", u"/ok.jpg"_s, picture);
    // A 404 and a text body both count as no picture, and so does an address that cannot be
    // parsed; only the ok.jpg download becomes a file.
    server.route("GET", u"/missing.jpg"_s, FakeHttpResponse::text("no", 404));
    server.route("GET", u"/text"_s, FakeHttpResponse::text("not a picture"));
    const QString base = server.baseUrl().toString();

    EXPECT_TRUE(await(w.storage.installFromUrl(base + u"/ok.jpg"_s, u"C1"_s)).has_value());
    EXPECT_FALSE(await(w.storage.installFromUrl(base + u"/missing.jpg"_s, u"C2"_s)).has_value());
    EXPECT_FALSE(await(w.storage.installFromUrl(base + u"/text"_s, u"C3"_s)).has_value());
    EXPECT_FALSE(await(w.storage.installFromUrl(u"::not an address"_s, u"C4"_s)).has_value());
    EXPECT_EQ(w.files().size(), 1);
}
