/*
 * Resolves the current profile's mode for the mouse sub-pages through the host's profile callback,
 * and gives them their language texts, font and single-line text drawing. Every lookup yields 0 or
 * null when the host has no callback or no current profile.
 */
#include "gui/pages/PageHost.h"

#include <QPainter>
#include <algorithm>

#include "core/app/GlobalVars.h"
#include "core/app/Texts.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/ui/Picture.h"

namespace tarsel::gui {

int CurrentModeIndex(const MsPageHost& host) {
    profiles::ProfileRecord* p = host.profile ? host.profile() : nullptr;
    // The stored mode is clamped to the last valid index, so an out-of-range currentMode never
    // indexes past the modes array.
    return p ? static_cast<int>(std::min<uint32_t>(p->ms.currentMode, device::kVeskModes - 1)) : 0;
}

device::VeskModeRecord* CurrentModeRecord(const MsPageHost& host) {
    profiles::ProfileRecord* p = host.profile ? host.profile() : nullptr;
    return p ? &p->ms.modes[CurrentModeIndex(host)] : nullptr;
}

QString PageText(const char* key) { return QString::fromStdString(app::Text(key)); }

QFont PageFont() {
    // A font size of zero or below falls back to 14; the program font wins whenever one exists.
    const int size = app::gVar.opt.FontSize > 0 ? app::gVar.opt.FontSize : 14;
    return AppFont() ? *AppFont() : OwnFont(size, QFont::DemiBold);
}

void DrawPageText(QPainter& p, const QRect& r, const QString& text, int align) {
    p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

}  // namespace tarsel::gui
