/*
 * Holds the helpers that the settings pages share: language texts, the page font, single-line
 * elided text, the captions around a lighting slider, and the colour panel's painting and hit
 * test. It also builds a page's background from main_nr.png and its sliders. Geometry here is
 * mostly given as exclusive edges through Edges, derived from the inclusive QRect of a control.
 * PaintColourPanel and PickedPanelColour both rely on kPresetColours, whose order matches the
 * preset rectangles.
 */
#include "gui/pages/PageCommon.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

QString PageText(const char* key) { return QString::fromStdString(app::Text(key)); }

QFont PageFont() { return *UiFont(); }

// The text is elided to the box's width first, so one line never runs past the box; the caller's
// horizontal alignment is combined with vertical centring.
void DrawPageText(QPainter& p, const QRect& r, const QString& text, int align) {
    p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

void DrawSliderCaptions(QPainter& p, const QRect& track, const char* title, const char* low,
                        const char* high) {
    // Turns the track's inclusive QRect into exclusive edges; for a track at x 100, 288 wide, l is
    // 100, r is 388 and mid is 244.
    const int l = track.left(), r = track.right() + 1, mid = l + track.width() / 2;
    const int t = track.top(), b = track.bottom() + 1;
    // The title sits in a band ending 3 pixels above the track; the low and high captions sit in
    // 20-pixel bands under the left and right halves.
    DrawPageText(p, Edges(l, t - 22, r, t - 3), PageText(title), Qt::AlignLeft);
    DrawPageText(p, Edges(l, b, mid, b + 20), PageText(low), Qt::AlignLeft);
    DrawPageText(p, Edges(mid, b, r, b + 20), PageText(high), Qt::AlignRight);
}

void PaintColourPanel(QPainter& p, const ColourPanelLook& look) {
    // Each picture is drawn only when it is given and actually loaded.
    if (look.ring && HasPicture(*look.ring)) p.drawImage(look.ringAt, *look.ring);
    if (look.wheel && HasPicture(*look.wheel)) p.drawImage(look.wheelAt, *look.wheel);
    // The current-colour square is 27 by 27 pixels, placed relative to the red slider (15 left of
    // it, 39 above it), so without a red slider it is not drawn.
    if (CPngSliderBar* red = look.rgb[0]) {
        const QRect r = red->geometry();
        p.fillRect(Edges(r.left() - 15, r.top() - 39, r.left() + 12, r.top() - 12),
                   QColorFromGdi(look.current));
    }
    // Square i is filled with kPresetColours[i]; the loop assumes the array holds all eight
    // rectangles.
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
        // The channel letter goes in a 13-pixel box ending 7 pixels left of the slider, and the
        // value in a 30-pixel box starting 5 pixels right of it.
        DrawPageText(p, Edges(r.left() - 20, r.top() - 1, r.left() - 7, r.top() + 14), kRgb[c],
                     Qt::AlignRight);
        DrawPageText(p, Edges(r.right() + 5, r.top() - 1, r.right() + 35, r.top() + 14),
                     QString::number(s->GetValue()), Qt::AlignLeft);
    }
}

std::optional<GdiColour> PickedPanelColour(const QImage& wheel, const QRect& wheelRect,
                                           const std::array<QRect, 8>& presets, QPoint at) {
    // Presets are tested before the wheel, so a preset square that overlaps the wheel's rectangle
    // wins.
    for (int i = 0; i < 8; ++i)
        if (presets[static_cast<size_t>(i)].contains(at)) return kPresetColours[i];
    // An empty or invalid wheel rectangle picks nothing.
    if (!wheelRect.isValid() || !wheelRect.contains(at)) return std::nullopt;
    const QPointF c = QRectF(wheelRect).center();
    // The click is scaled to the ellipse's radii; for a 100 by 100 wheel at 0, 0 (centre 50, 50),
    // a click at 95, 50 gives 0.81 and picks, while 95, 95 gives 1.62 and misses the corner.
    const double dx = (at.x() - c.x()) / (wheelRect.width() / 2.0),
                 dy = (at.y() - c.y()) / (wheelRect.height() / 2.0);
    if (dx * dx + dy * dy > 1.0) return std::nullopt;
    // The pixel is read relative to the wheel's top-left; its alpha is dropped.
    const QRgb px = wheel.pixel(at - wheelRect.topLeft());
    return MakeGdi(static_cast<uint8_t>(qRed(px)), static_cast<uint8_t>(qGreen(px)),
                   static_cast<uint8_t>(qBlue(px)));
}

QImage SubPageBackground(const QRect& rect) {
    const QImage main = LoadPicture(FixedSkinFolder() + "main_nr.png");
    QImage bg = CropPicture(main, rect.x(), rect.y(), rect.width(), rect.height());
    // A crop that gives a picture is used as it is.
    if (HasPicture(bg)) return bg;
    // Otherwise a black picture of the page's size receives whatever part of main_nr.png overlaps
    // the rectangle.
    bg = QImage(rect.size(), QImage::Format_ARGB32);
    bg.fill(Qt::black);
    QPainter(&bg).drawImage(QPoint(0, 0), main, QRect(rect.topLeft(), rect.size()));
    return bg;
}

std::unique_ptr<CPngSliderBar> MakePageSlider(QWidget* page, const QImage* background, int id, const QRect& r,
                                              int min, int max, const QImage& thumb, const std::string& track,
                                              const std::string* fill, int thumbSize) {
    auto s = std::make_unique<CPngSliderBar>();
    // Any failure of CreateSlider yields null, and the half-built slider is freed with the
    // unique_ptr.
    if (!CreateSlider(s.get(), page, thumb, nullptr, background, min, max, id, id, track, fill, nullptr, r,
                      r))
        return nullptr;
    // Centres the thumb across the track: an 18-pixel track with a 12-pixel thumb gives an offset
    // of 3.
    s->Thumb().SetCrossOffset((r.height() - s->Thumb().height()) / 2);
    // One scale position per value, max - min + 1 in all.
    s->Thumb().SetScalePos(average_scale_on_bar(r.width(), thumbSize, max - min + 1));
    return s;
}

}  // namespace tarsel::gui
