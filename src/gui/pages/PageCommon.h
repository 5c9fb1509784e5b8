#pragma once
// What the DPI and lift-off pages share: the tile message and the drawing of their texts.
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

class QPainter;

namespace tarsel::gui {

// Control ids and message numbers shared by the DPI and lift-off pages.
constexpr uint32_t kMsgTileClick = 0x43F;  // tile -> page: wParam 1 when not selected, lParam = index

// ---- drawing shared by the pages ----
// A text of the language by key.
QString PageText(const char* key);
// The page font: the program font, else the dialog face at FontSize.
QFont PageFont();
// A rectangle given by its edges (right and bottom exclusive, as the layouts name them).
inline QRect Edges(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }
// One line, vertically centred, cut with an ellipsis; `align` gives the horizontal alignment.
void DrawPageText(QPainter& p, const QRect& r, const QString& text, int align);

}  // namespace tarsel::gui
