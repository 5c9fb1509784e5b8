#pragma once
// What the mouse sub-pages need of the window that hosts them: the current profile, the mouse
// model (for the defaults of the reset buttons), a quick apply, and the main window (told with
// 0x66D while a colour picker is open).
#include <QObject>
#include <cstdint>
#include <functional>

namespace tarsel::profiles {
struct ProfileRecord;
}
namespace tarsel::device {
class CHidDev;
}

namespace tarsel::gui {

struct MsPageHost {
    std::function<profiles::ProfileRecord*()> profile;  // null without a current profile
    std::function<void(uint32_t flags)> quickApply;     // asks the mouse worker for a quick apply
    device::CHidDev* model = nullptr;
    QObject* mainWindow = nullptr;
};

// Control ids and message numbers shared by the DPI and lift-off pages.
constexpr uint32_t kMsgTileClick = 0x43F;  // tile -> page: wParam 1 when not selected, lParam = index

}  // namespace tarsel::gui
