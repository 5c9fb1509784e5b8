/*
 * Preview of the pad lighting on the pad picture. The constructor builds the zone ring from the
 * configured corners and grid width, wraps it in a PadPreview and starts a timer that steps it and
 * repaints. Load sets the picture, mask and per-pixel colours. SetPreview restarts the animation
 * for a light, and every paint composes a frame in Render.
 */
#include "gui/pages/PadMarkDlg.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/platform/Hooks.h"
#include "gui/ui/Picture.h"
#include "gui/ui/Pixels.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

using app::gVar;

CPadMarkDlg::CPadMarkDlg(QWidget* parent, const QImage& background) : QWidget(parent), m_bg(background) {
    setObjectName("CPadMarkDlg");
    const auto& pad = gVar.pad;
    keys::PadRing ring =
        keys::BuildPadRing(pad.ptEft1.x, pad.ptEft1.y, pad.ptEft2.x, pad.ptEft2.y, pad.EftGridW);
    // The ring is still used after the warning.
    if (ring.over) platform::ShowMessage("m_nGridNum over", "Warning");
    m_preview = std::make_unique<keys::PadPreview>(std::move(ring));
    m_timer = new AnimationTimer(this, [this] {
        m_preview->Step();
        update();
    });
    EnableDragByBackground(this);
}

CPadMarkDlg::~CPadMarkDlg() = default;

bool CPadMarkDlg::Load(const QImage& padPicture) {
    const QImage* bg = HasPicture(m_bg) ? &m_bg : nullptr;
    // Both mask flags follow ShowEffect. Load returns false when LoadMask asks for the main window
    // to close.
    MaskResult r = LoadMask(FixedSkinFolder() + "pad_nr.png", SkinMaskPath("pd_mk"), bg, "pd_mk",
                            gVar.pad.ShowEffect != 0, gVar.pad.ShowEffect != 0);
    // Without pad_nr.png, the picture passed in is used.
    m_imgNormal = HasPicture(r.normal) ? r.normal : padPicture;
    m_mask = std::move(r.mask);
    m_colours = std::move(r.colours);
    resize(m_imgNormal.size());
    return !r.closeMainWindow;
}

void CPadMarkDlg::SetPreview(const keys::PadLight& light) {
    // The timer is started with whatever Start returns for this light.
    m_timer->Start(m_preview->Start(light));
    update();
}

void CPadMarkDlg::SetPause(bool on) { m_preview->SetPaused(on); }

// Steps n frames without the timer, with a single repaint at the end.
void CPadMarkDlg::StepFrames(int n) {
    for (int i = 0; i < n; ++i) m_preview->Step();
    update();
}

void CPadMarkDlg::PaintLight(QImage& frame) const {
    const keys::PadPreview& pv = *m_preview;
    const int w = frame.width(), h = frame.height();
    // Needs one mask byte and three colour bytes per pixel. A 200x100 frame needs 20000 and 60000;
    // with fewer, nothing is painted.
    if (m_mask.size() < static_cast<size_t>(w) * h || m_colours.size() < static_cast<size_t>(w) * h * 3)
        return;
    switch (pv.Type()) {
        case keys::PadPreview::kOff:
            return;
        case keys::PadPreview::kStatic:
        case keys::PadPreview::kFlow:
        case keys::PadPreview::kBreathing:
            // These types light every masked pixel with one colour; the other types colour each
            // zone on its own.
            PaintLightPreviewUniform(frame, m_mask, m_colours, pv.SingleColour());
            return;
        default:
            break;
    }
    // Every pixel of every zone that the mask lets light through, inside the picture.
    for (int i = 0; i < pv.Ring().Count(); ++i) {
        const keys::PadZone& z = pv.Ring().zones[static_cast<size_t>(i)];
        const GdiColour light = pv.ZoneColour(i);
        // Zones are clipped to the frame, with bottom and right exclusive.
        for (int y = std::max(0, z.top); y < std::min(h, z.bottom); ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = std::max(0, z.left); x < std::min(w, z.right); ++x) {
                const size_t at = static_cast<size_t>(y) * w + x;
                // Mask 0 leaves the pixel as it is; a nonzero value weights the blend of light and
                // picture.
                if (!m_mask[at]) continue;
                const GdiColour pic =
                    MakeGdi(m_colours[3 * at], m_colours[3 * at + 1], m_colours[3 * at + 2]);
                const GdiColour out = LightBlend(light, pic, m_mask[at]);
                line[x] = qRgb(RedOf(out), GreenOf(out), BlueOf(out));
            }
        }
    }
}

QImage CPadMarkDlg::Render() const {
    QImage frame = m_imgNormal.convertToFormat(QImage::Format_ARGB32);
    if (gVar.pad.ShowEffect) PaintLight(frame);
    // Debug drawing: the frame outline, the four zone bands around the ring's corners in magenta,
    // and the two corner points in green.
    if (gVar.opt.FrameDebug) {
        QPainter p(&frame);
        const auto& pad = gVar.pad;
        const int x1 = pad.ptEft1.x, y1 = pad.ptEft1.y, x2 = pad.ptEft2.x, y2 = pad.ptEft2.y,
                  g = pad.EftGridW;
        p.setPen(QColorFromGdi(0x0000FF));
        p.drawRect(frame.rect().adjusted(0, 0, -1, -1));
        p.setPen(QColorFromGdi(0xFF00FF));
        p.drawRect(QRect(QPoint(x1 - g / 2, y1 - g), QPoint(x2 + g / 2 - 1, y1 - 1)));
        p.drawRect(QRect(QPoint(x1 - g, y1), QPoint(x1 - 1, y2 - 1)));
        p.drawRect(QRect(QPoint(x1 - g / 2, y2), QPoint(x2 + g / 2 - 1, y2 + g - 1)));
        p.drawRect(QRect(QPoint(x2, y1), QPoint(x2 + g - 1, y2 - 1)));
        p.setPen(QColorFromGdi(0x00FF00));
        p.drawRect(x1, y1, 3, 3);
        p.drawRect(x2, y2, 3, 3);
    }
    return frame;
}

void CPadMarkDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

}  // namespace tarsel::gui
