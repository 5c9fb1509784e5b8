// The program's PNG decoder on files made here byte by byte: every row filter, both pixel kinds,
// several IDAT chunks; the kinds it leaves to another decoder; and damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/platform/PngPixels.h"

namespace tarsel::platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends v big-endian, as PNG stores every 32-bit field.
void Put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// Writes a chunk as length, type, data and a CRC-32 taken over the type and data only, which is
// what the decoder checks.
void PutChunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Paeth predictor: of left, up and upper-left, it picks the one closest to left + up - upper-left,
// with ties going to left, then up.
uint8_t PaethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// A picture and the PNG file made of it.
struct Picture {
    // 7 by 10 pixels keep the files small. The "larger than allowed" case below relies on these
    // numbers.
    uint32_t width = 7, height = 10;
    bool alpha = true;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
    Bytes file;
};

struct Options {
    bool alpha = true;
    int filter = -1;  // the filter of every row; -1: rows take the filters 0..4 in turn
    int idatChunks = 3;
    std::vector<std::pair<std::string, Bytes>> before;  // chunks between IHDR and IDAT
    Bytes ihdrTail = {0, 0, 0};                         // compression, filter, interlace
    uint8_t depth = 8;
    Bytes extraPixelBytes;  // appended to the filtered rows before compressing
    size_t cutRows = 0;     // rows left out of the compressed data
};

// Builds the rows, filters each row against the unfiltered rows, compresses them and wraps the
// result in chunks. The same seed gives the same picture on every run.
Picture MakePng(const Options& o) {
    Picture pic;
    pic.alpha = o.alpha;
    // 4 bytes per RGBA pixel and 3 per RGB pixel; a 7-pixel RGBA row is 28 bytes.
    const size_t bpp = o.alpha ? 4 : 3, rowBytes = pic.width * bpp;
    uint32_t seed = 12345;
    // A linear congruential step. It keeps bits 16 to 23 of the new seed as the next byte.
    auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    std::vector<Bytes> rows(pic.height, Bytes(rowBytes));
    for (uint32_t y = 0; y < pic.height; ++y)
        for (uint32_t x = 0; x < pic.width; ++x) {
            // Smooth areas with noise, so that the filters have something to predict.
            const uint8_t r = static_cast<uint8_t>(x * 30 + (next() & 7)), g = static_cast<uint8_t>(y * 25),
                          b = next(), a = o.alpha ? static_cast<uint8_t>(255 - x * y) : 255;
            uint8_t* px = &rows[y][x * bpp];
            px[0] = r, px[1] = g, px[2] = b;
            if (o.alpha) px[3] = a;
            pic.pixels.push_back((uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b);
        }
    Bytes filtered;
    for (uint32_t y = 0; y < pic.height; ++y) {
        // With filter -1, row y uses filter y % 5, so the ten rows use each filter twice.
        const int type = o.filter >= 0 ? o.filter : static_cast<int>(y % 5);
        filtered.push_back(static_cast<uint8_t>(type));
        for (size_t i = 0; i < rowBytes; ++i) {
            // Neighbours outside the picture count as 0, as PNG defines: a is left, b is up and c
            // is upper-left, at the same byte of the previous pixel.
            const int cur = rows[y][i], a = i >= bpp ? rows[y][i - bpp] : 0, b = y > 0 ? rows[y - 1][i] : 0,
                      c = (y > 0 && i >= bpp) ? rows[y - 1][i - bpp] : 0;
            const int pred = type == 0   ? 0
                             : type == 1 ? a
                             : type == 2 ? b
                             : type == 3 ? (a + b) / 2
                                         : PaethOf(a, b, c);
            // The difference is stored modulo 256, and the decoder adds the prediction back.
            filtered.push_back(static_cast<uint8_t>(cur - pred));
        }
    }
    // Each row is its filter byte plus rowBytes, so cutRows removes whole rows from the end.
    filtered.resize(filtered.size() - o.cutRows * (rowBytes + 1));
    filtered.insert(filtered.end(), o.extraPixelBytes.begin(), o.extraPixelBytes.end());
    Bytes z(compressBound(static_cast<uLong>(filtered.size())));
    uLongf zLen = static_cast<uLongf>(z.size());
    EXPECT_EQ(compress2(z.data(), &zLen, filtered.data(), static_cast<uLong>(filtered.size()), 9), Z_OK);
    z.resize(zLen);

    pic.file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Put32(ihdr, pic.width);
    Put32(ihdr, pic.height);
    ihdr.push_back(o.depth);
    // Colour type 6 is RGBA and 2 is RGB.
    ihdr.push_back(o.alpha ? 6 : 2);
    ihdr.insert(ihdr.end(), o.ihdrTail.begin(), o.ihdrTail.end());
    PutChunk(pic.file, "IHDR", ihdr);
    for (const auto& [type, data] : o.before) PutChunk(pic.file, type.c_str(), data);
    // Adding one keeps the pieces to at most idatChunks. For 300 bytes in 3 chunks the part size
    // is 101, giving pieces of 101, 101 and 98, and with 1 chunk the whole stream is one piece.
    const size_t part = z.size() / static_cast<size_t>(o.idatChunks) + 1;
    for (size_t at = 0; at < z.size(); at += part)
        PutChunk(pic.file, "IDAT",
                 Bytes(z.begin() + static_cast<long>(at),
                       z.begin() + static_cast<long>(std::min(z.size(), at + part))));
    PutChunk(pic.file, "tEXt", Bytes{'C', 0, 'x'});  // ancillary chunks after the pixels are passed over
    PutChunk(pic.file, "IEND", {});
    return pic;
}

struct Decoded {
    PngResult result;
    PngInfo info;
    std::vector<uint32_t> pixels;
};

// The callback sizes the output to width times height 32-bit words with a stride of width * 4
// bytes. The test compares these words with Picture::pixels.
Decoded Decode(const Bytes& file, size_t maxBytes = 1 << 20) {
    Decoded d;
    d.result = DecodePng(
        file.data(), file.size(), maxBytes,
        [&d](const PngInfo& i, size_t* stride) {
            d.pixels.assign(size_t{i.width} * i.height, 0);
            *stride = i.width * 4;
            return reinterpret_cast<uint8_t*>(d.pixels.data());
        },
        &d.info);
    return d;
}

TEST(PngPixels, EveryFilterOfBothPixelKindsGivesThePicture) {
    for (bool alpha : {true, false})
        for (int filter : {-1, 0, 1, 2, 3, 4})
            for (int chunks : {1, 3}) {
                Options o;
                o.alpha = alpha;
                o.filter = filter;
                o.idatChunks = chunks;
                // The first four bytes of pHYs are the X density, expected back below as 3780 dots
                // per metre. tIME is an ancillary chunk the decoder must pass over.
                o.before = {{"pHYs", {0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}}, {"tIME", Bytes(7, 1)}};
                const Picture pic = MakePng(o);
                const Decoded d = Decode(pic.file);
                SCOPED_TRACE(std::string(alpha ? "RGBA" : "RGB") + " filter " + std::to_string(filter) +
                             " chunks " + std::to_string(chunks));
                // The loops cover every filter mix, both pixel kinds and both a single and a split
                // IDAT stream.
                ASSERT_EQ(d.result, PngResult::Decoded);
                EXPECT_EQ(d.info.width, pic.width);
                EXPECT_EQ(d.info.height, pic.height);
                EXPECT_EQ(d.info.alpha, alpha);
                EXPECT_EQ(d.info.opaque, !alpha);  // the alpha picture has see-through pixels
                EXPECT_TRUE(d.info.hasDensity);
                EXPECT_EQ(d.info.dotsPerMetreX, 3780u);
                EXPECT_EQ(d.pixels, pic.pixels);
            }
}

TEST(PngPixels, OtherKindsAreLeftToAnotherDecoder) {
    auto with = [](auto change) {
        Options o;
        change(o);
        return MakePng(o).file;
    };
    struct Case {
        const char* name;
        Bytes file;
        size_t maxBytes;
    } cases[] = {
        {"sixteen-bit", with([](Options& o) { o.depth = 16; }), 1 << 20},
        {"interlaced", with([](Options& o) {
             o.ihdrTail = {0, 0, 1};
         }),
         1 << 20},
        {"transparent colour", with([](Options& o) {
             o.before = {{"tRNS", Bytes(6, 0)}};
         }),
         1 << 20},
        {"gamma", with([](Options& o) {
             o.before = {{"gAMA", {0, 0, 0xB1, 0x8F}}};
         }),
         1 << 20},
        {"colour profile", with([](Options& o) {
             o.before = {{"iCCP", {'x', 0, 0}}};
         }),
         1 << 20},
        {"unknown critical chunk", with([](Options& o) {
             o.before = {{"ABCD", {}}};
         }),
         1 << 20},
        {"larger than allowed", with([](Options&) {}), 7 * 10 * 4 - 1},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, 1 << 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.file, c.maxBytes).result, PngResult::Unsupported) << c.name;

    // The caller may refuse the memory.
    PngInfo info;
    const Bytes good = MakePng({}).file;
    // A callback that returns no buffer makes the decode unsupported instead of writing anywhere.
    EXPECT_EQ(DecodePng(
                  good.data(), good.size(), 1 << 20, [](const PngInfo&, size_t*) { return nullptr; }, &info),
              PngResult::Unsupported);
}

TEST(PngPixels, DamagedFilesAreNeverDecoded) {
    const Bytes good = MakePng({}).file;
    auto flipped = [&good](size_t at) {
        Bytes b = good;
        b[at] ^= 0x40;
        return b;
    };
    auto with = [](auto change) {
        Options o;
        change(o);
        return MakePng(o).file;
    };
    Bytes noEnd = good;
    // The last 12 bytes are IEND: length, type and CRC, with no data.
    noEnd.resize(noEnd.size() - 12);
    Bytes zeroWidth = good;  // width 0, with a right checksum
    // After the 8-byte signature and the IHDR length and type, bytes 16 to 19 are the width.
    for (size_t i = 16; i < 20; ++i) zeroWidth[i] = 0;
    // The CRC covers the 4 type bytes and the 13 data bytes from offset 12. It is stored at
    // offsets 29 to 32, so only the zero width is wrong.
    const uLong crc = crc32(0, zeroWidth.data() + 12, 17);  // "IHDR" and its 13 bytes
    for (size_t i = 0; i < 4; ++i) zeroWidth[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the pixels", Bytes(good.begin(), good.begin() + 60)},
        {"no end marker", noEnd},
        {"header checksum", flipped(20)},
        {"pixel data changed", flipped(50)},
        {"too few rows", with([](Options& o) { o.cutRows = 2; })},
        {"more data than rows", with([](Options& o) { o.extraPixelBytes = Bytes(40, 0); })},
        {"filter type 5", with([](Options& o) { o.filter = 5; })},
        {"zero width", zeroWidth},
    };
    // Every damaged file must be reported as Damaged, never as decoded or unsupported.
    for (const Case& c : cases) EXPECT_EQ(Decode(c.file).result, PngResult::Damaged) << c.name;
}

}  // namespace
}  // namespace tarsel::platform
