#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The images of the GS v 0 commands in a stream (black = 0, white = 255), in order; the offset
// of the first command after `from`.
inline QList<QImage> decodeGsV0(const QByteArray &bytes, qsizetype from = 0)
{
    QList<QImage> images;
    qsizetype at = bytes.indexOf(QByteArray("\x1D\x76\x30\x00", 4), from);
    while (at >= 0 && at + 8 <= bytes.size()) {
        const auto u = [&](qsizetype i) { return int(static_cast<unsigned char>(bytes[at + i])); };
        const int bytesPerRow = u(4) + 256 * u(5);
        const int rows = u(6) + 256 * u(7);
        QImage image(bytesPerRow * 8, rows, QImage::Format_Grayscale8);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < bytesPerRow * 8; ++x) {
                const auto b = static_cast<unsigned char>(bytes[at + 8 + qsizetype(y) * bytesPerRow + x / 8]);
                image.scanLine(y)[x] = (b & (0x80 >> (x % 8))) ? 0 : 255;
            }
        images.append(image);
        at = bytes.indexOf(QByteArray("\x1D\x76\x30\x00", 4), at + 8 + qsizetype(bytesPerRow) * rows);
    }
    return images;
}
