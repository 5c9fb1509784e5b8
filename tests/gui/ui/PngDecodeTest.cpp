// The direct PNG decoder against Qt's image reader: every picture the program ships decodes to the
// same pixels, the kinds it leaves to Qt's reader are left, and damaged files never give a picture.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>

#include "gui/ui/Picture.h"
#include "gui/ui/PngDecode.h"

namespace tarsel::gui {
namespace {

uint32_t Crc32(const char* data, int n) {
    uint32_t c = 0xFFFFFFFFu;
    for (int i = 0; i < n; ++i) {
        c ^= static_cast<uint8_t>(data[i]);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

QImage ReadWithQt(const QString& file) {
    QImage img;
    QImageReader(file).read(&img);
    return img;
}

TEST(PngDecode, EveryShippedPictureDecodesAsQtReadsIt) {
    int decoded = 0;
    QDirIterator it(QStringLiteral(TARSEL_SOURCE_DIR "/data"), {"*.png", "*.skn"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QImage direct;
        if (DecodePngFile(file.toStdString(), &direct) != PngDecodeResult::Decoded) continue;
        ++decoded;
        const QImage qt = ReadWithQt(file);
        ASSERT_FALSE(qt.isNull()) << file.toStdString();
        EXPECT_EQ(direct.size(), qt.size()) << file.toStdString();
        EXPECT_EQ(direct.dotsPerMeterX(), qt.dotsPerMeterX()) << file.toStdString();
        // Large opaque pictures come marked as opaque; their bytes are those of Qt's picture.
        const bool markedOpaque =
            direct.format() == QImage::Format_RGB32 && qt.format() == QImage::Format_ARGB32;
        if (markedOpaque) {
            EXPECT_GE(direct.sizeInBytes(), 256 * 1024) << file.toStdString();
        } else {
            EXPECT_EQ(direct.format(), qt.format()) << file.toStdString();
        }
        for (int y = 0; y < qt.height(); ++y)
            ASSERT_EQ(0, std::memcmp(direct.constScanLine(y), qt.constScanLine(y),
                                     static_cast<size_t>(qt.width()) * 4))
                << file.toStdString() << " row " << y;
    }
    EXPECT_GT(decoded, 100);  // the skins are all of the kind decoded directly
}

// Pictures of every kind Qt writes: the direct decoder takes 8-bit RGB and RGBA (an opaque RGBA
// picture only when small stays ARGB32), the rest goes to Qt's reader.
TEST(PngDecode, TakesEightBitColourAndLeavesTheRest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage argb(37, 11, QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            argb.setPixel(x, y, qRgba(x * 7, y * 20, x ^ y, (x * y) & 0xFF));
    QImage opaque(600, 400, QImage::Format_ARGB32);
    opaque.fill(qRgba(10, 200, 30, 255));
    QImage seeThrough = opaque.copy();
    seeThrough.setPixel(599, 399, qRgba(1, 2, 3, 254));
    struct Case {
        const char* name;
        QImage picture;
        bool direct;
        QImage::Format format;  // of the direct decoding
    } cases[] = {
        {"argb", argb, true, QImage::Format_ARGB32},
        {"rgb", argb.convertToFormat(QImage::Format_RGB32), true, QImage::Format_RGB32},
        {"small-opaque", opaque.copy(0, 0, 20, 20), true, QImage::Format_ARGB32},
        {"large-opaque", opaque, true, QImage::Format_RGB32},
        {"large-one-pixel-see-through", seeThrough, true, QImage::Format_ARGB32},
        {"grey", argb.convertToFormat(QImage::Format_Grayscale8), false, {}},
        {"palette", argb.convertToFormat(QImage::Format_Indexed8), false, {}},
        {"sixteen-bit", argb.convertToFormat(QImage::Format_RGBA64), false, {}},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString(c.name) + ".png");
        ASSERT_TRUE(c.picture.save(file, "PNG")) << c.name;
        QImage direct;
        const PngDecodeResult r = DecodePngFile(file.toStdString(), &direct);
        EXPECT_EQ(r == PngDecodeResult::Decoded, c.direct) << c.name;
        if (!c.direct) {
            EXPECT_TRUE(direct.isNull()) << c.name;
            // The picture cache still loads it, through Qt's reader.
            EXPECT_EQ(LoadPicture(file.toStdString()), ReadWithQt(file)) << c.name;
            continue;
        }
        EXPECT_EQ(direct.format(), c.format) << c.name;
        EXPECT_EQ(direct.convertToFormat(QImage::Format_ARGB32),
                  ReadWithQt(file).convertToFormat(QImage::Format_ARGB32))
            << c.name;
    }
}

TEST(PngDecode, DamagedFilesGiveNoPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage pic(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) pic.setPixel(x, y, qRgba(x * 4, y * 4, (x * y) & 0xFF, 255 - x));
    const QString good = dir.filePath("good.png");
    ASSERT_TRUE(pic.save(good, "PNG"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const int idat = bytes.indexOf("IDAT");
    ASSERT_GT(idat, 0);

    QByteArray flipped = bytes;
    flipped[idat + 20] = static_cast<char>(flipped[idat + 20] ^ 0x55);  // compressed data damaged
    QByteArray hugeHeader = bytes;  // 65535 x 65535, with a right checksum: more than a picture may hold
    for (int i : {16, 17, 20, 21}) hugeHeader[i] = 0;
    for (int i : {18, 19, 22, 23}) hugeHeader[i] = static_cast<char>(0xFF);
    const uint32_t crc = Crc32(hugeHeader.constData() + 12, 17);  // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) hugeHeader[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    struct Case {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"signature-only", bytes.left(8)},
        {"cut-in-header", bytes.left(20)},
        {"cut-in-pixels", bytes.left(idat + 40)},
        {"damaged-pixels", flipped},
        {"huge", hugeHeader},
        {"not-a-png", QByteArray("GIF89a and then some bytes")},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString(c.name) + ".png");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        QImage img;
        EXPECT_EQ(DecodePngFile(file.toStdString(), &img), PngDecodeResult::NotHandled) << c.name;
        EXPECT_TRUE(img.isNull()) << c.name;
    }
    QImage img;
    EXPECT_EQ(DecodePngFile(dir.filePath("missing.png").toStdString(), &img), PngDecodeResult::NotHandled);
}

}  // namespace
}  // namespace tarsel::gui
