/*
 * Holds the colour panel's palette and spectrum stops. It maps a spectrum pixel to a GDI colour by
 * linear mixing between stops, and it turns typed decimal channels into a GDI colour.
 */
#include "core/app/ColourPick.h"

#include <cmath>

namespace tarsel::app {

const std::array<uint32_t, kPaletteRows* kPaletteCols> kPanelPalette = {
    0xFFFFFFFF, 0xFFFFC0C0, 0xFFFFE0C0, 0xFFFFFFC0, 0xFFC0FFC0, 0xFFC0FFFF, 0xFFC0C0FF, 0xFFFFC0FF,  //
    0xFFE0E0E0, 0xFFFF8080, 0xFFFFE080, 0xFFFFFF80, 0xFF80FF80, 0xFF80FFFF, 0xFF8080FF, 0xFFFF80FF,  //
    0xFFC0C0C0, 0xFFFF0000, 0xFFFFC000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF69B4,  //
    0xFF808080, 0xFFC00000, 0xFFFF8000, 0xFFC0C000, 0xFF00C000, 0xFF00C0C0, 0xFF0000C0, 0xFFC000C0,  //
    0xFF404040, 0xFF800000, 0xFF804000, 0xFF808000, 0xFF008000, 0xFF008080, 0xFF000080, 0xFF800080,
};

const std::array<SpectrumStop, 7> kSpectrumStops = {{
    {0.0, 0xFF0000FF},
    {0.15, 0xFF670874},
    {0.3, 0xFFFF0080},
    {0.45, 0xFFFF8000},
    {0.6, 0xFFFFFF00},
    {0.75, 0xFF00FF00},
    {1.0, 0xFFFF0000},
}};

uint32_t SpectrumColour(int x, int width) {
    // A width of zero or less gives the first stop's colour.
    if (width <= 0) return GdiFromArgb(kSpectrumStops.front().argb);
    // t is taken at the pixel's centre: x 0 of 100 gives 0.005. Pixels outside the spectrum are
    // clamped to its ends.
    double t = (x + 0.5) / width;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    size_t i = 1;
    while (i + 1 < kSpectrumStops.size() && kSpectrumStops[i].at < t) ++i;
    const SpectrumStop& a = kSpectrumStops[i - 1];
    const SpectrumStop& b = kSpectrumStops[i];
    // Guards against two stops at the same position.
    const double f = b.at > a.at ? (t - a.at) / (b.at - a.at) : 0.0;
    uint32_t argb = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const double ca = (a.argb >> shift) & 0xFF, cb = (b.argb >> shift) & 0xFF;
        argb |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * f)) << shift;
    }
    return GdiFromArgb(argb);
}

std::optional<int> ParseChannel(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checking after each digit keeps long inputs from overflowing: "256" fails at its third
        // digit, while "007" gives 7.
        if (v > 255) return std::nullopt;
    }
    return v;
}

std::optional<uint32_t> ColourFromChannels(std::string_view red, std::string_view green,
                                           std::string_view blue) {
    const auto r = ParseChannel(red), g = ParseChannel(green), b = ParseChannel(blue);
    if (!r || !g || !b) return std::nullopt;
    // Channels 255, 128, 0 give 0x0080FF.
    return static_cast<uint32_t>(*r) | (static_cast<uint32_t>(*g) << 8) | (static_cast<uint32_t>(*b) << 16);
}

}  // namespace tarsel::app
