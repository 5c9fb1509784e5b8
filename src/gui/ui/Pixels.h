#pragma once
// Pure pixel functions of the lighting preview and window shaping. No widgets: plain buffers and
// QImage only, so they run in tests and benchmarks without a window.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

namespace tarsel::gui {

// 0x00BBGGRR, as everywhere in configuration and records.
using GdiColour = uint32_t;

constexpr uint8_t RedOf(GdiColour c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GreenOf(GdiColour c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(GdiColour c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr GdiColour MakeGdi(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<GdiColour>(r) | (static_cast<GdiColour>(g) << 8) | (static_cast<GdiColour>(b) << 16);
}
// Joins an alpha byte to a GDI colour: A<<24 | R<<16 | G<<8 | B (QRgb layout).
constexpr uint32_t ArgbFromGdi(GdiColour c, uint8_t alpha) {
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(RedOf(c)) << 16) |
           (static_cast<uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
}

// Mixes `light` over `picture` with weight 0..255: x = weight/255 (double, then float); each channel
// truncate(x*light + (1-x)*picture). 255 gives the light, 0 the picture.
GdiColour LightBlend(GdiColour light, GdiColour picture, uint8_t weight);

// One-byte-per-pixel alpha mask of a picture, rows top first. Pixels that cannot be read repeat the
// previous byte (255 before the first); with a null image the buffer is empty.
std::vector<uint8_t> MaskFromImage(const QImage& image);
// R, G, B bytes per pixel, rows top first; unreadable pixels repeat the previous (black at first).
std::vector<uint8_t> ColourBufferFromImage(const QImage& image);

// Light preview: for every pixel whose mask byte is non-zero, `target` (ARGB32, same size as the
// mask) gets LightBlend(lightOf(x, y), colour-buffer pixel, mask byte) as an opaque pixel. Pixels with
// mask 0 are left as they are. `lightOf` is called only for lit pixels.
template <typename LightFn>
void PaintLightPreview(QImage& target, const std::vector<uint8_t>& mask, const std::vector<uint8_t>& colours,
                       LightFn&& lightOf);

// The same with one light colour for the whole picture (the usual case of the preview).
void PaintLightPreviewUniform(QImage& target, const std::vector<uint8_t>& mask,
                              const std::vector<uint8_t>& colours, GdiColour light);

// Runs of non-transparent pixels, one rectangle (height 1) per maximal run, rows top to bottom.
// The key is read as the scan reads a pixel word, 0x00RRGGBB: so the number 0x222020 names the
// colour R 0x22, G 0x20, B 0x20, the same colour as the flattening background 0xFF222020. A pixel
// is transparent when each of its R, G and B lies in [key channel, key channel + tolerance] (upper
// bound clamped at 255). Alpha is not looked at: callers flatten the picture on the key colour.
std::vector<QRect> OpaqueRuns(const QImage& image, uint32_t keyRgb, uint8_t tolerance);

// ---- implementation of the template ----
template <typename LightFn>
void PaintLightPreview(QImage& target, const std::vector<uint8_t>& mask, const std::vector<uint8_t>& colours,
                       LightFn&& lightOf) {
    if (target.format() != QImage::Format_ARGB32 && target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_ARGB32);
    const int w = target.width();
    const int h = target.height();
    if (mask.size() < static_cast<size_t>(w) * h || colours.size() < static_cast<size_t>(w) * h * 3) return;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        const uint8_t* m = mask.data() + static_cast<size_t>(y) * w;
        const uint8_t* c = colours.data() + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            if (!m[x]) continue;
            const GdiColour pic = MakeGdi(c[3 * x], c[3 * x + 1], c[3 * x + 2]);
            const GdiColour out = LightBlend(lightOf(x, y), pic, m[x]);
            line[x] = qRgb(RedOf(out), GreenOf(out), BlueOf(out));
        }
    }
}

}  // namespace tarsel::gui
