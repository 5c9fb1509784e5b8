#pragma once
// The colours the colour panel offers and how typed channels become a colour. Colours are GDI
// colours 0x00BBGGRR (red in the low byte); the palette and the spectrum are given the way they
// are drawn, 0xAARRGGBB.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarsel::app {

// The panel's palette: 5 rows of 8 cells, row by row, 0xAARRGGBB.
constexpr int kPaletteRows = 5;
constexpr int kPaletteCols = 8;
extern const std::array<uint32_t, kPaletteRows * kPaletteCols> kPanelPalette;

// The spectrum's gradient: position 0..1 and colour 0xAARRGGBB at that position.
struct SpectrumStop {
    double at;
    uint32_t argb;
};
extern const std::array<SpectrumStop, 7> kSpectrumStops;

// GDI colour of the spectrum at pixel x of a spectrum `width` pixels wide: the two stops around the
// pixel's centre mixed linearly, each channel rounded.
uint32_t SpectrumColour(int x, int width);

// 0xAARRGGBB -> 0x00BBGGRR (alpha dropped).
constexpr uint32_t GdiFromArgb(uint32_t argb) {
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// A typed channel: decimal digits only (no sign, no blanks, not empty), 0..255.
std::optional<int> ParseChannel(std::string_view text);
// red | green << 8 | blue << 16 when all three fields are channels.
std::optional<uint32_t> ColourFromChannels(std::string_view red, std::string_view green,
                                           std::string_view blue);

// What the panel says when a field is not a channel.
inline constexpr const char* kChannelRangeText = "The maximum RGB value is 255.";

}  // namespace tarsel::app
