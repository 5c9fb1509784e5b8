#include "core/platform/PngPixels.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tarsel::platform {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxDimension = 0x7FFFFFFF;  // the format's own limit
// Rows are inflated this many bytes at a time: few calls into zlib, a buffer that stays in cache.
constexpr size_t kStepBytes = 64 * 1024;

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

struct Chunk {
    const uint8_t* type = nullptr;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    bool Critical() const { return (type[0] & 0x20) == 0; }
};

// The chunk at *pos, its length and checksum checked; false when the file ends or it is damaged.
bool ReadChunk(const uint8_t* data, size_t size, size_t* pos, Chunk* c) {
    if (*pos > size || size - *pos < 12) return false;
    const uint32_t length = Be32(data + *pos);
    if (length > kMaxDimension || size - *pos - 12 < length) return false;
    c->type = data + *pos + 4;
    c->data = c->type + 4;
    c->length = length;
    if (crc32(0, c->type, length + 4) != Be32(c->data + length)) return false;
    *pos += 12 + size_t{length};
    return true;
}

uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

#if defined(__SSE2__)
// Four-byte pixels (RGBA) a whole pixel at a time: each byte of a pixel depends on the same byte
// of the pixel to its left, so the four channels go side by side in one register.
__m128i Load32(const uint8_t* p) {
    int v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
void Store32(uint8_t* p, __m128i v) {
    const int x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}

void UnfilterSub4(uint8_t* row, size_t bytes) {
    __m128i a = _mm_setzero_si128();
    for (size_t x = 0; x + 4 <= bytes; x += 4) {
        a = _mm_add_epi8(Load32(row + x), a);
        Store32(row + x, a);
    }
}

void UnfilterAvg4(uint8_t* row, const uint8_t* prev, size_t bytes) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = _mm_setzero_si128();
    for (size_t x = 0; x + 4 <= bytes; x += 4) {
        const __m128i b = Load32(prev + x);
        // (a + b) / 2 rounded down: the rounded-up mean less the odd bit.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(Load32(row + x), mean);
        Store32(row + x, a);
    }
}

void UnfilterPaeth4(uint8_t* row, const uint8_t* prev, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    const auto abs16 = [zero](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    __m128i a = zero, c = zero;  // left and upper-left, as 16-bit lanes
    for (size_t x = 0; x + 4 <= bytes; x += 4) {
        const __m128i b = _mm_unpacklo_epi8(Load32(prev + x), zero);
        const __m128i pa = abs16(_mm_sub_epi16(b, c)), pb = abs16(_mm_sub_epi16(a, c));
        const __m128i pc = abs16(_mm_add_epi16(_mm_sub_epi16(b, c), _mm_sub_epi16(a, c)));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // a when pa is the smallest, else b when pb is, else c.
        const __m128i useB = _mm_cmpeq_epi16(smallest, pb), useA = _mm_cmpeq_epi16(smallest, pa);
        __m128i pick = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
        pick = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, pick));
        const __m128i cur = _mm_add_epi8(Load32(row + x), _mm_packus_epi16(pick, zero));
        Store32(row + x, cur);
        a = _mm_unpacklo_epi8(cur, zero);
        c = b;
    }
}

// R, G, B, A bytes to 0xAARRGGBB words, four pixels at a time (red and blue trade places); the
// alphas are folded into *alphaAll. Returns how many pixels it did; the rest are left.
uint32_t RgbaToArgb4(const uint8_t* px, uint32_t* dst, uint32_t width, uint32_t* alphaAll) {
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    __m128i all = _mm_set1_epi32(-1);
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + size_t{x} * 4));
        const __m128i redBlue = _mm_andnot_si128(greenAlpha, v);
        const __m128i swapped = _mm_or_si128(_mm_slli_epi32(redBlue, 16), _mm_srli_epi32(redBlue, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_and_si128(v, greenAlpha), swapped));
        all = _mm_and_si128(all, v);
    }
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all);
    for (uint32_t lane : lanes) *alphaAll &= lane >> 24;
    return x;
}
#endif

// Undoes the filter of one row in place. `prev`: the row above, already undone (zeros above the
// first row); `bpp`: bytes of one pixel.
bool Unfilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t bytes, size_t bpp) {
#if defined(__SSE2__)
    if (bpp == 4 && type == 1) return UnfilterSub4(row, bytes), true;
    if (bpp == 4 && type == 3) return UnfilterAvg4(row, prev, bytes), true;
    if (bpp == 4 && type == 4) return UnfilterPaeth4(row, prev, bytes), true;
#endif
    switch (type) {
        case 0:
            return true;
        case 1:
            for (size_t x = bpp; x < bytes; ++x) row[x] = static_cast<uint8_t>(row[x] + row[x - bpp]);
            return true;
        case 2:
            for (size_t x = 0; x < bytes; ++x) row[x] = static_cast<uint8_t>(row[x] + prev[x]);
            return true;
        case 3:
            for (size_t x = 0; x < bpp; ++x) row[x] = static_cast<uint8_t>(row[x] + (prev[x] >> 1));
            for (size_t x = bpp; x < bytes; ++x)
                row[x] = static_cast<uint8_t>(row[x] + ((row[x - bpp] + prev[x]) >> 1));
            return true;
        case 4:
            for (size_t x = 0; x < bpp; ++x) row[x] = static_cast<uint8_t>(row[x] + prev[x]);
            for (size_t x = bpp; x < bytes; ++x)
                row[x] = static_cast<uint8_t>(row[x] + Paeth(row[x - bpp], prev[x], prev[x - bpp]));
            return true;
        default:
            return false;
    }
}

// The compressed picture: the data of the IDAT chunks, which follow each other.
class IdatStream {
  public:
    IdatStream(const uint8_t* data, size_t size, size_t pos, const Chunk& first)
        : m_data(data), m_size(size), m_pos(pos), m_current(first) {}
    // Gives zlib the next IDAT chunk's data; false when the IDAT chunks have ended.
    bool Feed(z_stream* zs) {
        while (!m_done) {
            if (!m_given) {
                m_given = true;
                if (m_current.length == 0) continue;
                zs->next_in = const_cast<Bytef*>(m_current.data);
                zs->avail_in = m_current.length;
                return true;
            }
            Chunk next;
            size_t pos = m_pos;
            if (!ReadChunk(m_data, m_size, &pos, &next) || !next.Is("IDAT")) {
                m_done = true;
                return false;
            }
            m_pos = pos;
            m_current = next;
            m_given = false;
        }
        return false;
    }
    // Where the chunks after the IDAT chunks start.
    size_t End() const { return m_pos; }

  private:
    const uint8_t* m_data;
    size_t m_size, m_pos;
    Chunk m_current;
    bool m_given = false, m_done = false;
};

struct Inflater {
    z_stream zs{};
    bool ok = inflateInit(&zs) == Z_OK;
    bool ended = false;  // the stream's end (and its checksum) has been read
    ~Inflater() {
        if (ok) inflateEnd(&zs);
    }
};

// Fills `out` (`bytes` long) from the stream; false when the stream ends early or is damaged.
bool InflateInto(Inflater& z, IdatStream& idat, uint8_t* out, size_t bytes) {
    z.zs.next_out = out;
    z.zs.avail_out = static_cast<uInt>(bytes);
    while (z.zs.avail_out > 0) {
        if (z.zs.avail_in == 0 && !idat.Feed(&z.zs)) return false;
        const int r = inflate(&z.zs, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            z.ended = true;
            return z.zs.avail_out == 0;
        }
        if (r != Z_OK && !(r == Z_BUF_ERROR && z.zs.avail_in == 0)) return false;
    }
    return true;
}

// After the last row the stream must end, its checksum matching, with no data left over.
bool StreamEnds(Inflater& z, IdatStream& idat) {
    if (z.ended) return z.zs.avail_in == 0;
    uint8_t extra = 0;
    for (;;) {
        z.zs.next_out = &extra;
        z.zs.avail_out = 1;
        if (z.zs.avail_in == 0 && !idat.Feed(&z.zs)) return false;
        const int r = inflate(&z.zs, Z_NO_FLUSH);
        if (z.zs.avail_out == 0) return false;  // more pixels than the picture has
        if (r == Z_STREAM_END) return z.zs.avail_in == 0;
        if (r != Z_OK && !(r == Z_BUF_ERROR && z.zs.avail_in == 0)) return false;
    }
}

}  // namespace

PngResult DecodePng(const uint8_t* data, size_t size, size_t maxPixelBytes, const PngAllocate& allocate,
                    PngInfo* info) {
    *info = PngInfo{};
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return PngResult::Unsupported;
    size_t pos = sizeof kSignature;
    Chunk c;
    if (!ReadChunk(data, size, &pos, &c) || !c.Is("IHDR") || c.length != 13) return PngResult::Damaged;
    info->width = Be32(c.data);
    info->height = Be32(c.data + 4);
    const uint8_t depth = c.data[8], colourType = c.data[9];
    if (info->width == 0 || info->height == 0 || info->width > kMaxDimension ||
        info->height > kMaxDimension || c.data[10] != 0 || c.data[11] != 0 || c.data[12] > 1)
        return PngResult::Damaged;
    if (depth != 8 || (colourType != 2 && colourType != 6) || c.data[12] != 0) return PngResult::Unsupported;
    info->alpha = colourType == 6;
    if (uint64_t{info->width} * info->height * 4 > maxPixelBytes) return PngResult::Unsupported;

    // The chunks before the pixels.
    for (;;) {
        if (!ReadChunk(data, size, &pos, &c)) return PngResult::Damaged;
        if (c.Is("IDAT")) break;
        if (c.Is("IEND")) return PngResult::Damaged;
        // A transparent colour or a colour space would change what the pixels mean.
        if (c.Is("tRNS") || c.Is("gAMA") || c.Is("cHRM") || c.Is("sRGB") || c.Is("iCCP"))
            return PngResult::Unsupported;
        if (c.Is("pHYs") && c.length == 9 && c.data[8] == 1) {
            info->hasDensity = true;
            info->dotsPerMetreX = Be32(c.data);
            info->dotsPerMetreY = Be32(c.data + 4);
        } else if (c.Critical() && !c.Is("PLTE")) {
            return PngResult::Unsupported;
        }
    }

    size_t stride = 0;
    uint8_t* out = allocate(*info, &stride);
    if (!out) return PngResult::Unsupported;
    if (stride < size_t{info->width} * 4) return PngResult::Unsupported;

    const size_t bpp = info->alpha ? 4 : 3, rowBytes = size_t{info->width} * bpp, filtered = rowBytes + 1;
    const size_t stepRows = std::max<size_t>(1, std::min<size_t>(kStepBytes / filtered, info->height));
    if (filtered * stepRows > 0xFFFFFFFFu) return PngResult::Unsupported;  // one step per zlib call
    std::vector<uint8_t> rows(filtered * stepRows), above(rowBytes, 0);
    Inflater z;
    if (!z.ok) return PngResult::Unsupported;
    IdatStream idat(data, size, pos, c);
    uint32_t alphaAll = 0xFF;
    for (uint32_t y = 0; y < info->height;) {
        const size_t n = std::min<size_t>(stepRows, info->height - y);
        if (!InflateInto(z, idat, rows.data(), filtered * n)) return PngResult::Damaged;
        const uint8_t* prev = above.data();
        for (size_t i = 0; i < n; ++i, ++y) {
            uint8_t* row = rows.data() + i * filtered;
            if (!Unfilter(row[0], row + 1, prev, rowBytes, bpp)) return PngResult::Damaged;
            const uint8_t* px = row + 1;
            auto* dst = reinterpret_cast<uint32_t*>(out + size_t{y} * stride);
            if (info->alpha) {
                uint32_t x = 0;
#if defined(__SSE2__)
                x = RgbaToArgb4(px, dst, info->width, &alphaAll);
                px += size_t{x} * 4;
#endif
                for (; x < info->width; ++x, px += 4) {
                    dst[x] =
                        (uint32_t{px[3]} << 24) | (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
                    alphaAll &= px[3];
                }
            } else {
                for (uint32_t x = 0; x < info->width; ++x, px += 3)
                    dst[x] = 0xFF000000u | (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
            }
            prev = row + 1;
        }
        std::memcpy(above.data(), prev, rowBytes);  // the next step's first row filters against it
    }
    info->opaque = alphaAll == 0xFF;
    if (!StreamEnds(z, idat)) return PngResult::Damaged;

    // The chunks after the pixels, up to the end marker.
    pos = idat.End();
    for (;;) {
        if (!ReadChunk(data, size, &pos, &c) || c.Is("IDAT")) return PngResult::Damaged;
        if (c.Is("IEND")) return PngResult::Decoded;
        if (c.Critical()) return PngResult::Unsupported;
    }
}

}  // namespace tarsel::platform
