#pragma once
// The program's own PNG decoder (core/platform/PngPixels) for the common kind of skin picture:
// 8-bit RGB or RGBA, not interlaced, without a transparent colour or colour-space chunks. It gives
// the same pixels and format as Qt's image reader (RGBA as ARGB32, RGB as RGB32), somewhat quicker
// and without going through the reader's plugin loader, so it can run on a helper thread while
// the application object is being built; large pictures are decoded into memory mapped in one go
// (the first touch of each fresh page is a fault of its own).
// One difference: a large RGBA picture whose every pixel is opaque comes as RGB32 (the same bytes),
// which is drawn as a plain copy.
#include <QImage>
#include <string>

namespace tarsel::gui {

// Largest picture the decoder takes, in bytes of pixels: Qt's reader refuses larger ones too.
constexpr qsizetype kPngMaxPixelBytes = 256LL * 1024 * 1024;

enum class PngDecodeResult {
    Decoded,     // `out` holds the picture
    NotHandled,  // not a PNG, another kind of PNG, too large, or damaged: use Qt's reader
};

PngDecodeResult DecodePngFile(const std::string& file, QImage* out);

}  // namespace tarsel::gui
