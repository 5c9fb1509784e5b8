#include "gui/pages/PageCommon.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "gui/ui/Picture.h"

namespace tarsel::gui {

QString PageText(const char* key) { return QString::fromStdString(app::Text(key)); }

QFont PageFont() {
    const int size = app::gVar.opt.FontSize > 0 ? app::gVar.opt.FontSize : 14;
    return AppFont() ? *AppFont() : OwnFont(size, QFont::DemiBold);
}

void DrawPageText(QPainter& p, const QRect& r, const QString& text, int align) {
    p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

}  // namespace tarsel::gui
