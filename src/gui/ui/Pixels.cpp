/*
 * Turns pictures into the plain buffers of the lighting preview and computes the blends it paints
 * with. MaskFromImage gives one alpha byte per pixel and ColourBufferFromImage gives R, G, B bytes
 * per pixel; the preview template pairs them with LightBlend, whose weights come from a table
 * built once. OpaqueRuns scans a picture row by row for pixels outside a colour-key range and
 * returns one-row rectangles that make up a window shape. PaintLightPreviewUniform is the template
 * with the same light colour at every pixel.
 */
#include "gui/ui/Pixels.h"

#include <algorithm>

namespace tarsel::gui {

namespace {
// The weight w / 255 of each mask byte, computed once in double precision and kept in single
// precision, as the preview always did: no division per pixel.
struct WeightTable {
    float x[256];
    WeightTable() {
        // Divided in double and then narrowed, so weight 255 gives exactly 1.0 and weight 0 gives
        // exactly 0.0.
        for (int w = 0; w < 256; ++w) x[w] = static_cast<float>(static_cast<double>(w) / 255.0);
    }
};
// Built during static initialisation of this file; LightBlend only reads it.
const WeightTable kWeights;
}  // namespace

GdiColour LightBlend(GdiColour light, GdiColour picture, uint8_t weight) {
    // The channel mix is done in single precision and truncated toward zero.
    const float x = kWeights.x[weight];
    // The two factors add up to 1, so the mix of two bytes never leaves 0..255 and the & 0xFF
    // never wraps a value.
    const float rest = 1.0f - x;
    auto mix = [&](uint8_t l, uint8_t p) {
        const float v = x * static_cast<float>(l) + rest * static_cast<float>(p);
        // Truncation, not rounding: light channel 10, picture channel 0 and weight 128 give x ≈
        // 0.502 and v ≈ 5.02, so the channel is 5.
        return static_cast<uint8_t>(static_cast<int>(v) & 0xFF);
    };
    return MakeGdi(mix(RedOf(light), RedOf(picture)), mix(GreenOf(light), GreenOf(picture)),
                   mix(BlueOf(light), BlueOf(picture)));
}

std::vector<uint8_t> MaskFromImage(const QImage& image) {
    if (image.isNull()) return {};
    // The conversion makes every scanline a run of QRgb words, whatever the source format is; the
    // caller's image is left unchanged.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    // The size is computed in size_t so that a large width times height does not overflow int.
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Only the alpha channel is kept; colour channels of the mask picture play no part.
        for (int x = 0; x < w; ++x)
            mask[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(qAlpha(line[x]));
    }
    return mask;
}

std::vector<uint8_t> ColourBufferFromImage(const QImage& image) {
    if (image.isNull()) return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    // Three bytes per pixel in R, G, B order with no alpha, the layout PaintLightPreview reads as
    // c[3x], c[3x+1], c[3x+2].
    std::vector<uint8_t> buf(static_cast<size_t>(w) * h * 3);
    uint8_t* out = buf.data();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            *out++ = static_cast<uint8_t>(qRed(line[x]));
            *out++ = static_cast<uint8_t>(qGreen(line[x]));
            *out++ = static_cast<uint8_t>(qBlue(line[x]));
        }
    }
    return buf;
}

void PaintLightPreviewUniform(QImage& target, const std::vector<uint8_t>& mask,
                              const std::vector<uint8_t>& colours, GdiColour light) {
    // The coordinates are ignored, so every lit pixel gets the same light.
    PaintLightPreview(target, mask, colours, [light](int, int) { return light; });
}

std::vector<QRect> OpaqueRuns(const QImage& image, uint32_t keyRgb, uint8_t tolerance) {
    std::vector<QRect> runs;
    if (image.isNull()) return runs;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    // The key's top byte is not read; only bits 16..23 (red), 8..15 (green) and 0..7 (blue) count.
    const int lr = qRed(keyRgb), lg = qGreen(keyRgb), lb = qBlue(keyRgb);
    // The upper bounds are clamped: key channel 250 with tolerance 10 gives the range [250, 255].
    const int hr = std::min(lr + tolerance, 255), hg = std::min(lg + tolerance, 255),
              hb = std::min(lb + tolerance, 255);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int x = 0;
        while (x < w) {
            auto transparent = [&](QRgb p) {
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                return r >= lr && r <= hr && g >= lg && g <= hg && b >= lb && b <= hb;
            };
            while (x < w && transparent(line[x])) ++x;
            const int start = x;
            while (x < w && !transparent(line[x])) ++x;
            // A row that ends in key-coloured pixels leaves start equal to w, so no empty
            // rectangle is added.
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
    }
    return runs;
}

}  // namespace tarsel::gui
