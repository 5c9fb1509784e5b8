#pragma once
// Style-sheet pieces shared by the lists of the skinned pages and dialogs.

namespace tarsel::gui {

// A vertical scroll bar in the lists' dark colours rather than the desktop style's light default.
inline constexpr const char* kDarkScrollBarStyle =
    "QScrollBar:vertical { background: #141414; width: 12px; margin: 0; border: none; }"
    "QScrollBar::handle:vertical { background: #3c4250; min-height: 24px; border-radius: 4px; margin: 2px; }"
    "QScrollBar::handle:vertical:hover { background: #4f5869; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

}  // namespace tarsel::gui
