#pragma once
// The panels the default skin draws on the main window's background: tools/skingen draws them from
// these rectangles, and the layout check keeps every control and text from straddling their
// borders. Logical pixels of the 1067 x 800 window.
#include <QRect>
#include <QRegion>
#include <array>

namespace tarsel::gui {

constexpr QRect kNaviPanel(540, 16, 440, 60);      // behind the navigation buttons and their captions
constexpr QRect kProfilePanel(20, 110, 256, 275);  // modes and the profile list
// The content well: right of the profile panel at the top, the whole width below it (the lower
// half of the device pages reaches from the window's left edge to its right).
constexpr QRect kContentTop(292, 110, 770, 300);
constexpr QRect kContentBottom(8, 400, 1054, 355);

constexpr std::array<QRect, 2> kFramePanels{kNaviPanel, kProfilePanel};

inline QRegion ContentWell() { return QRegion(kContentTop) + QRegion(kContentBottom); }

}  // namespace tarsel::gui
