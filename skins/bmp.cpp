/*
 * Reads and writes uncompressed BMP images. readHeader accepts only a "BM" file whose info header
 * fits, with sides from 1 to 16384, no compression and 1, 4, 8, 24 or 32 bits per pixel; bmpSize
 * and decodeBmp both go through it. decodeBmp builds a palette for depths up to 8, checks that
 * every row lies inside the file and unpacks the pixels into an RGB32 image. It returns an empty
 * image for any file it refuses. encodeBmp writes 24 bits per pixel, bottom-up, with a 40-byte
 * info header and no palette.
 */
#include "skins/bmp.h"

#include <QtEndian>

namespace skins {
namespace {

constexpr qint64 kMaxSide = 16384;

// Unaligned little-endian read; the caller makes sure that offset plus the size of T lies within
// bytes.
template <typename T> T at(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.data() + offset);
}

constexpr qsizetype kFileHeader = 14;

// The header's fields, when they describe a bitmap this decoder reads.
struct Header
{
    quint32 dataOffset;
    quint32 infoSize;
    qint64 width;
    qint64 height;
    bool topDown;
    int bits;
};

std::optional<Header> readHeader(QByteArrayView file)
{
    // The 54-byte minimum covers every fixed field read later, up to the colour count at 46.
    if (file.size() < kFileHeader + 40 || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    Header h;
    h.dataOffset = at<quint32>(file, 10);
    h.infoSize = at<quint32>(file, 14);
    if (h.infoSize < 40 || h.infoSize > quint32(file.size() - kFileHeader))
        return std::nullopt;
    h.width = at<qint32>(file, 18);
    // Read into 64 bits so that negating the most negative height cannot overflow; a negative
    // height marks rows stored top to bottom.
    const qint64 rawHeight = at<qint32>(file, 22);
    h.bits = at<quint16>(file, 28);
    const quint32 compression = at<quint32>(file, 30);
    h.topDown = rawHeight < 0;
    h.height = h.topDown ? -rawHeight : rawHeight;
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide ||
        compression != 0)
        return std::nullopt;
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32)
        return std::nullopt;
    return h;
}

} // namespace

std::optional<QSize> bmpSize(QByteArrayView file)
{
    const std::optional<Header> h = readHeader(file);
    if (!h)
        return std::nullopt;
    return QSize(int(h->width), int(h->height));
}

QImage decodeBmp(QByteArrayView file)
{
    const std::optional<Header> header = readHeader(file);
    if (!header)
        return {};
    const auto [dataOffset, infoSize, width, height, topDown, bits] = *header;
    // Zero here means the full palette for the depth.
    quint32 colours = at<quint32>(file, 46);

    QList<QRgb> palette;
    if (bits <= 8) {
        const quint32 most = 1u << bits;
        if (colours == 0 || colours > most)
            colours = most;
        // The palette follows the info header, whose size was checked to lie inside the file.
        const qsizetype paletteAt = kFileHeader + qsizetype(infoSize);
        if (paletteAt + qsizetype(colours) * 4 > file.size())
            return {};
        for (quint32 i = 0; i < colours; ++i) {
            // Entries are stored blue, green, red, then a fourth byte that is ignored.
            const auto* p = reinterpret_cast<const uchar*>(file.data() + paletteAt + i * 4);
            palette.append(qRgb(p[2], p[1], p[0]));
        }
    }
    // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12 bytes, 9 of
    // pixels and 3 of padding.
    const qint64 stride = ((width * bits + 31) / 32) * 4;
    // Computed in 64 bits; with sides capped at 16384 the product stays far from overflow.
    if (dataOffset > quint64(file.size()) || stride * height > file.size() - qint64(dataOffset))
        return {};

    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto* pixels = reinterpret_cast<const uchar*>(file.data() + dataOffset);
    for (qint64 y = 0; y < height; ++y) {
        // Bottom-up files store the last image row first.
        const uchar* row = pixels + (topDown ? y : height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            if (bits == 24) {
                const uchar* p = row + x * 3;
                out[x] = qRgb(p[2], p[1], p[0]);
            } else if (bits == 32) {
                const uchar* p = row + x * 4;
                out[x] = qRgb(p[2], p[1], p[0]);
            } else {
                const qint64 bit = x * bits;
                // Indexes pack from the high bits. At 4 bits, x = 3 is byte 1 shifted by 0, its
                // low nibble; at 1 bit, x = 0 is the top bit of byte 0.
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short palette reads as black, as the system draws it.
                out[x] = index < unsigned(palette.size()) ? palette[index] : qRgb(0, 0, 0);
            }
        }
    }
    return image;
}

QByteArray encodeBmp(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int stride = ((image.width() * 24 + 31) / 32) * 4;
    const quint32 dataSize = quint32(stride) * quint32(image.height());
    // Zero-filled, so row padding and the header fields not set below, such as compression, stay
    // 0.
    QByteArray out(54 + qsizetype(dataSize), '\0');
    char* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(54 + dataSize, p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(image.width(), p + 18);
    // A positive height marks bottom-up rows, which is why rows are written in reverse order
    // below.
    qToLittleEndian<qint32>(image.height(), p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    qToLittleEndian<quint32>(dataSize, p + 34);
    qToLittleEndian<qint32>(3780, p + 38); // 96 pixels per inch
    qToLittleEndian<qint32>(3780, p + 42);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* row = reinterpret_cast<uchar*>(p + 54 + qsizetype(image.height() - 1 - y) * stride);
        for (int x = 0; x < image.width(); ++x) {
            row[x * 3] = uchar(qBlue(in[x]));
            row[x * 3 + 1] = uchar(qGreen(in[x]));
            row[x * 3 + 2] = uchar(qRed(in[x]));
        }
    }
    return out;
}

} // namespace skins
