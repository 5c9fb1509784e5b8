#include "gui/ui/PngDecode.h"

#include <png.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace tarsel::gui {

namespace {

// Pictures from this size on are decoded into memory mapped and filled in one go.
constexpr size_t kMapInOneGoBytes = 256 * 1024;

struct MappedPixels {
    void* data;
    size_t bytes;
};
void UnmapPixels(void* info) {
    auto* m = static_cast<MappedPixels*>(info);
    ::munmap(m->data, m->bytes);
    delete m;
}

QImage NewPixels(int width, int height, QImage::Format format) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes >= kMapInOneGoBytes) {
        void* p =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p != MAP_FAILED)
            return QImage(static_cast<uchar*>(p), width, height, width * 4, format, UnmapPixels,
                          new MappedPixels{p, bytes});
    }
    return QImage(width, height, format);
}

bool AllOpaque(const QImage& img) {
    for (int y = 0; y < img.height(); ++y) {
        const auto* px = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint32_t all = 0xFF000000u;
        for (int x = 0; x < img.width(); ++x) all &= px[x];
        if ((all & 0xFF000000u) != 0xFF000000u) return false;
    }
    return true;
}

void Quiet(png_structp, png_const_charp) {}  // warnings about ancillary chunks: the picture is fine
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct Header {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
};

// libpng reports errors by a long jump back to the setjmp of the running call; the two functions
// below keep every C++ object outside that stretch, so that nothing is skipped by the jump.
bool ReadHeader(png_structp png, png_infop info, FILE* fp, Header* h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, fp);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_get_IHDR(png, info, &h->width, &h->height, &h->depth, &h->colourType, &h->interlace, nullptr,
                 nullptr);
    return true;
}

bool ReadPixels(png_structp png, png_infop info, bool addAlpha, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_bgr(png);  // B, G, R, A in memory: a 32-bit 0xAARRGGBB pixel on this byte order
    if (addAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

PngDecodeResult DecodePngFile(const std::string& file, QImage* out) {
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixels are laid out for a little-endian machine");
    std::unique_ptr<FILE, int (*)(FILE*)> fp(std::fopen(file.c_str(), "rbe"), &std::fclose);
    if (!fp) return PngDecodeResult::NotHandled;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, fp.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return PngDecodeResult::NotHandled;

    PngReader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Quiet);
    if (!r.png) return PngDecodeResult::NotHandled;
    r.info = png_create_info_struct(r.png);
    Header h;
    if (!r.info || !ReadHeader(r.png, r.info, fp.get(), &h)) return PngDecodeResult::NotHandled;

    // The kinds Qt's reader decodes without further steps; colour-space chunks make it attach a
    // colour space to the picture, which is left to it.
    const bool rgb = h.colourType == PNG_COLOR_TYPE_RGB, rgba = h.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    if (h.depth != 8 || !(rgb || rgba) || h.interlace != PNG_INTERLACE_NONE || h.width == 0 || h.height == 0)
        return PngDecodeResult::NotHandled;
    for (png_uint_32 chunk : {PNG_INFO_tRNS, PNG_INFO_gAMA, PNG_INFO_cHRM, PNG_INFO_sRGB, PNG_INFO_iCCP})
        if (png_get_valid(r.png, r.info, chunk)) return PngDecodeResult::NotHandled;
    if (static_cast<qsizetype>(h.width) * static_cast<qsizetype>(h.height) * 4 > kPngMaxPixelBytes)
        return PngDecodeResult::NotHandled;

    const int width = static_cast<int>(h.width), height = static_cast<int>(h.height);
    QImage img = NewPixels(width, height, rgba ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) return PngDecodeResult::NotHandled;
    std::vector<png_bytep> rows(h.height);
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = img.scanLine(y);
    if (!ReadPixels(r.png, r.info, rgb, rows.data())) return PngDecodeResult::NotHandled;

    // A large picture without a single see-through pixel (a window or page background) is marked
    // as opaque: the same pixels, but drawn as a plain copy instead of blended pixel by pixel.
    if (rgba && static_cast<size_t>(img.sizeInBytes()) >= kMapInOneGoBytes && AllOpaque(img))
        img.reinterpretAsFormat(QImage::Format_RGB32);

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(r.png, r.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        img.setDotsPerMeterX(static_cast<int>(resX));
        img.setDotsPerMeterY(static_cast<int>(resY));
    }
    *out = std::move(img);
    return PngDecodeResult::Decoded;
}

}  // namespace tarsel::gui
