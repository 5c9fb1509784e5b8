#pragma once
// Decoding of the common kind of PNG picture: 8-bit RGB or RGBA, not interlaced, without a
// transparent colour and without colour-space chunks, which is what the skins are made of. The
// whole compressed stream is inflated in large steps straight into the caller's memory, which is
// quicker than a general decoder going row by row; the window's background, the
// largest picture of the first frame, is decoded this way while the program starts.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarsel::platform {

struct PngInfo {
    uint32_t width = 0, height = 0;
    bool alpha = false;       // RGBA in the file (else RGB)
    bool opaque = true;       // after decoding: every pixel has alpha 255
    bool hasDensity = false;  // the file gives its pixels per metre
    uint32_t dotsPerMetreX = 0, dotsPerMetreY = 0;
};

enum class PngResult {
    Decoded,
    Unsupported,  // not a PNG, another kind of PNG, or larger than allowed
    Damaged,      // the file breaks the format (checksum, cut short, bad compressed data)
};

// Memory for the picture described by the header read so far: height rows of width 32-bit
// pixels, `*stride` bytes from one row to the next (at least width * 4, a multiple of 4).
// nullptr: the picture is not decoded (Unsupported).
using PngAllocate = std::function<uint8_t*(const PngInfo& info, size_t* stride)>;

// Decodes the PNG file held in `data` into 32-bit pixels 0xAARRGGBB (the picture's alpha, 0xFF
// for RGB). A picture of more than `maxPixelBytes` bytes of pixels is Unsupported. On Damaged the
// memory from `allocate` may hold part of the picture.
PngResult DecodePng(const uint8_t* data, size_t size, size_t maxPixelBytes, const PngAllocate& allocate,
                    PngInfo* info);

}  // namespace tarsel::platform
