#include "gui/pages/PageCommon.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngSlider.h"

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

void PaintColourPanel(QPainter& p, const ColourPanelLook& look) {
    if (look.ring && HasPicture(*look.ring)) p.drawImage(look.ringAt, *look.ring);
    if (look.wheel && HasPicture(*look.wheel)) p.drawImage(look.wheelAt, *look.wheel);
    if (CPngSliderBar* red = look.rgb[0]) {
        const QRect r = red->geometry();
        p.fillRect(Edges(r.left() - 15, r.top() - 39, r.left() + 12, r.top() - 12),
                   QColorFromGdi(look.current));
    }
    if (look.presets)
        for (int i = 0; i < 8; ++i)
            p.fillRect((*look.presets)[static_cast<size_t>(i)], QColorFromGdi(kPresetColours[i]));
    p.setFont(PageFont());
    p.setPen(QColorFromGdi(app::gVar.opt.Txt_clr));
    static const char* const kRgb[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        CPngSliderBar* s = look.rgb[static_cast<size_t>(c)];
        if (!s) continue;
        const QRect r = s->geometry();
        DrawPageText(p, Edges(r.left() - 20, r.top() - 1, r.left() - 7, r.top() + 14), kRgb[c],
                     Qt::AlignRight);
        DrawPageText(p, Edges(r.right() + 5, r.top() - 1, r.right() + 35, r.top() + 14),
                     QString::number(s->GetValue()), Qt::AlignLeft);
    }
}

}  // namespace tarsel::gui
