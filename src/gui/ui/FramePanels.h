#pragma once
// The panels the default skin draws on the main window's background (tools/skingen draws them from
// these rectangles; the layout check keeps every control and text from straddling their borders).
// Logical pixels of the 1067 x 800 window.
#include <QRect>
#include <QRegion>
#include <array>

namespace tarsel::gui {

constexpr QRect kNaviPanel(540, 16, 440, 47);      // behind the navigation buttons
constexpr QRect kProfilePanel(20, 110, 256, 275);  // modes and the profile list
// The content well: right of the profile panel from the top, the whole width below it.
constexpr QRect kContentTop(292, 110, 760, 640);

constexpr std::array<QRect, 2> kFramePanels{kNaviPanel, kProfilePanel};

inline QRegion ContentWell() { return QRegion(kContentTop); }

}  // namespace tarsel::gui
