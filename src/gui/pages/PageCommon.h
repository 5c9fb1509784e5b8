#pragma once
// What the settings pages share: the tile message, the drawing of their texts, the colour panel,
// their sliders and background.
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/ui/Pixels.h"

class QPainter;

namespace tarsel::gui {

// Control ids and message numbers shared by the DPI and lift-off pages.
constexpr uint32_t kMsgTileClick = 0x43F;  // tile -> page: wParam 1 when not selected, lParam = index

class CPngSliderBar;

// ---- drawing shared by the pages ----
// A text of the language by key.
QString PageText(const char* key);
// The page font: the program font, else the dialog face at FontSize.
QFont PageFont();
// A rectangle given by its edges (right and bottom exclusive, as the layouts name them).
inline QRect Edges(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }
// One line, vertically centred, cut with an ellipsis; `align` gives the horizontal alignment.
void DrawPageText(QPainter& p, const QRect& r, const QString& text, int align);
// The texts of a lighting page's slider whose track is at `track`: its title above it over the
// track's width, the meanings of its two ends below its two halves.
void DrawSliderCaptions(QPainter& p, const QRect& track, const char* title, const char* low,
                        const char* high);

// The background of a tab's settings page at `rect` of the window: main_nr.png of the fixed skin
// folder cut there (what there is of it, on black, when the picture is smaller).
QImage SubPageBackground(const QRect& rect);

// ---- the colour panel of the DPI and lighting pages ----
// The eight preset squares, left to right.
constexpr GdiColour kPresetColours[8] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                                         0xFF0000, 0xFFFF00, 0xFF00FF, 0xFFFFFF};
struct ColourPanelLook {
    const QImage* ring = nullptr;
    QPoint ringAt;
    const QImage* wheel = nullptr;
    QPoint wheelAt;
    std::array<CPngSliderBar*, 3> rgb{};  // red, green, blue sliders (may be null)
    GdiColour current = 0;                // shown above the red slider
    const std::array<QRect, 8>* presets = nullptr;
};
// A slider of a lighting page at `r` (track picture `track`, its filled part `fill` when given),
// the thumb centred across the track and one scale position per value from min to max spread over
// the track for a thumb `thumbSize` wide. Null when it could not be made.
std::unique_ptr<CPngSliderBar> MakePageSlider(QWidget* page, const QImage* background, int id, const QRect& r,
                                              int min, int max, const QImage& thumb, const std::string& track,
                                              const std::string* fill, int thumbSize);
// The colour a click at `at` picks on a colour panel: a preset square's colour, or inside the
// wheel's ellipse the colour the wheel shows there; none elsewhere.
std::optional<GdiColour> PickedPanelColour(const QImage& wheel, const QRect& wheelRect,
                                           const std::array<QRect, 8>& presets, QPoint at);
// Ring, wheel, current colour and preset squares, then (in the page font and text colour) "R",
// "G", "B" left of the sliders and each slider's value right of it.
void PaintColourPanel(QPainter& p, const ColourPanelLook& look);

}  // namespace tarsel::gui
