#pragma once
// What the mouse sub-pages need of the window that hosts them: the current profile, the mouse
// model (for the defaults of the reset buttons), a quick apply, and the main window (told with
// 0x66D while a colour picker is open).
#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;

namespace tarsel::profiles {
struct ProfileRecord;
}
namespace tarsel::device {
class CHidDev;
struct VeskModeRecord;
}  // namespace tarsel::device

namespace tarsel::gui {

struct MsPageHost {
    std::function<profiles::ProfileRecord*()> profile;  // null without a current profile
    std::function<void(uint32_t flags)> quickApply;     // asks the mouse worker for a quick apply
    device::CHidDev* model = nullptr;
    QObject* mainWindow = nullptr;
};

// Control ids and message numbers shared by the DPI and lift-off pages.
constexpr uint32_t kMsgTileClick = 0x43F;  // tile -> page: wParam 1 when not selected, lParam = index

// The mode record of the current profile's current mode; null without a profile.
device::VeskModeRecord* CurrentModeRecord(const MsPageHost& host);
// Index (0..2) of the current profile's current mode; 0 without a profile.
int CurrentModeIndex(const MsPageHost& host);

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
