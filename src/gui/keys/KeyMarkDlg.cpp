#include "gui/keys/KeyMarkDlg.h"

#include <QPaintEvent>
#include <QPainter>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

using app::gVar;

CKeyMarkDlg::CKeyMarkDlg(QWidget* parent, const QImage* pageBackground) : QWidget(parent) {
    setObjectName("CKeyMarkDlg");
    if (pageBackground) m_bg = *pageBackground;
    m_timer = new AnimationTimer(this, [this] { OnTimer(); });
    m_timer2 = new AnimationTimer(this, [this] { OnSecondTimer(); });
    EnableDragByBackground(this);
}

CKeyMarkDlg::~CKeyMarkDlg() = default;

bool CKeyMarkDlg::Load() {
    const std::string folder = DevicePictureFolder();
    const QImage* bg = HasPicture(m_bg) ? &m_bg : nullptr;
    MaskResult r =
        LoadMask(folder + "mouse_nr.png", SkinMaskPath("ms_mk"), bg, "ms_mk", gVar.ms.ShowEffect != 0);
    m_imgNormal = r.normal;
    m_mask = std::move(r.mask);
    m_colours = std::move(r.colours);
    auto composed = [&](const char* name) {
        QImage pic = LoadPicture(folder + name);
        if (!HasPicture(pic) || !bg) return pic;
        QImage c = ComposePicture(bg, pic, 0, 0, pic.width(), pic.height(), 0, 0, pic.width(), pic.height());
        return HasPicture(c) ? c : pic;
    };
    m_imgDown = composed("mouse_dn.png");
    m_imgMode = {QImage(), composed("mouse2_nr.png"), composed("mouse3_nr.png")};
    // Without the mode-2 picture the normal one is always shown; a missing mode-3 picture with a
    // mode-2 one shows the normal picture in mode index 2.
    if (!HasPicture(m_imgMode[1])) m_imgMode[2] = QImage();
    if (HasPicture(m_imgNormal)) resize(m_imgNormal.size());
    // The lit pixels, listed once: a preview step touches only them.
    m_lit.clear();
    m_litRect = QRect();
    const int w = m_imgNormal.width(), h = m_imgNormal.height();
    if (!m_mask.empty() && m_mask.size() >= static_cast<size_t>(w) * h &&
        m_colours.size() >= m_mask.size() * 3) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (!m_mask[i]) continue;
                m_lit.push_back({static_cast<uint32_t>(i), static_cast<uint16_t>(y), m_mask[i],
                                 MakeGdi(m_colours[3 * i], m_colours[3 * i + 1], m_colours[3 * i + 2])});
                m_litRect |= QRect(x, y, 1, 1);
            }
    }
    // The view paints every pixel of itself: what lies under it is never repainted for a step.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_base = QImage();
    for (int i = 0; i < kMarks; ++i) {
        auto& m = m_marks[static_cast<size_t>(i)];
        m = std::make_unique<CPngBtn>(this);
        m->setObjectName(QString("mark%1").arg(i + 1));
        // The view takes the presses (they drag the window); a mark only shows.
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        m->SetFrameDebug(gVar.opt.FrameDebug != 0);
        m->hide();
    }
    PlaceMarks();
    return !r.closeMainWindow;
}

const QImage& CKeyMarkDlg::ShownPicture() const {
    const QImage& mode = m_imgMode[static_cast<size_t>(m_nShownMode)];
    return HasPicture(mode) ? mode : m_imgNormal;
}

void CKeyMarkDlg::PlaceMarks() {
    const config::SensorCfg* s = config::pSensorCfg.load();
    // An unmarked mark draws nothing, so the view's picture and its light show through; a marked
    // one shows the part of the highlighted picture under it.
    static const QImage kNone;
    for (int i = 0; i < kMarks; ++i) {
        CPngBtn* m = m_marks[static_cast<size_t>(i)].get();
        if (!m) continue;
        const app::Rect r = s ? s->Mark[i] : app::Rect{};
        const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (!s || i >= s->nKeys || rect.isEmpty()) {
            m->hide();
            continue;
        }
        m->SetImages(rect.x(), rect.y(), rect.width(), rect.height(), &kNone, &kNone, &m_imgDown);
        m->SetChecked(i == m_nHighlight);
        m->setGeometry(rect);
        m->show();
    }
}

void CKeyMarkDlg::Highlight(int i) {
    if (i < -1 || i >= kMarks) i = -1;
    m_nHighlight = i;
    for (int k = 0; k < kMarks; ++k)
        if (CPngBtn* m = m_marks[static_cast<size_t>(k)].get()) m->SetChecked(k == i);
}

void CKeyMarkDlg::ShowModePicture(int modeIndex) {
    m_nShownMode = modeIndex >= 0 && modeIndex <= 2 ? modeIndex : 0;
    m_base = QImage();
    update();
}

void CKeyMarkDlg::StartPreview(const std::vector<uint32_t>& description) {
    m_nSplitRow = -1;
    m_timer2->Stop();
    m_preview2.Start({});
    m_timer->Start(m_preview.Start(description));
    update(m_litRect);
}

void CKeyMarkDlg::StartZonePreviews(const std::vector<uint32_t>& upper, const std::vector<uint32_t>& lower) {
    m_nSplitRow = m_litRect.isEmpty() ? 0 : m_litRect.top() + m_litRect.height() / 2;
    m_timer->Start(m_preview.Start(upper));
    m_timer2->Start(m_preview2.Start(lower));
    update(m_litRect);
}

void CKeyMarkDlg::OnTimer() {
    if (m_preview.Paused()) return;
    m_preview.Step();
    update(m_litRect);
}

void CKeyMarkDlg::OnSecondTimer() {
    if (m_preview2.Paused() || m_nSplitRow < 0) return;
    m_preview2.Step();
    update(m_litRect);
}

std::optional<keys::LightColour> CKeyMarkDlg::LightOf(int row) const {
    return m_nSplitRow >= 0 && row >= m_nSplitRow ? m_preview2.LightOfRow(row) : m_preview.LightOfRow(row);
}

bool CKeyMarkDlg::Lit() const {
    return m_preview.LightOfRow(0).has_value() ||
           (m_nSplitRow >= 0 && m_preview2.LightOfRow(m_nSplitRow).has_value());
}

QImage CKeyMarkDlg::Frame() const {
    QImage frame = ShownPicture().convertToFormat(QImage::Format_ARGB32);
    if (frame.isNull()) return frame;
    // The light always blends with the normal picture's pixels, whichever picture is shown.
    // Types that light nothing leave the picture as it is.
    // A zone that lights nothing leaves its rows as the picture has them.
    if (Lit() && !m_mask.empty() && frame.size() == m_imgNormal.size()) {
        const QImage unlit = frame.copy();
        PaintLightPreview(frame, m_mask, m_colours, [this](int, int y) { return LightOf(y).value_or(0); });
        for (int y = 0; y < frame.height(); ++y)
            if (!LightOf(y).has_value())
                std::memcpy(frame.scanLine(y), unlit.constScanLine(y),
                            static_cast<size_t>(frame.bytesPerLine()));
    }
    return frame;
}

void CKeyMarkDlg::RebuildCanvas() {
    m_base = QImage(size(), QImage::Format_RGB32);
    m_base.fill(Qt::black);
    QPainter p(&m_base);
    if (HasPicture(m_bg)) p.drawImage(0, 0, m_bg);
    p.drawImage(0, 0, ShownPicture());
    p.end();
    m_canvas = m_base.copy();
    m_bCanvasLit = false;
}

void CKeyMarkDlg::LightCanvas() {
    const bool lit = Lit() && m_canvas.size() == m_imgNormal.size();
    if (!lit && !m_bCanvasLit) return;
    auto* px = reinterpret_cast<QRgb*>(m_canvas.bits());
    const auto* base = reinterpret_cast<const QRgb*>(m_base.constBits());
    if (!lit) {  // back to the picture
        for (const LitPixel& l : m_lit) px[l.index] = base[l.index];
        m_bCanvasLit = false;
        return;
    }
    // The light of a row is the same all along it: asked once per row.
    int row = -1;
    std::optional<keys::LightColour> light;
    for (const LitPixel& l : m_lit) {
        if (l.row != row) {
            row = l.row;
            light = LightOf(row);
        }
        if (!light) {  // a zone that lights nothing shows the picture
            px[l.index] = base[l.index];
            continue;
        }
        const GdiColour out = LightBlend(*light, l.picture, l.weight);
        px[l.index] = qRgb(RedOf(out), GreenOf(out), BlueOf(out));
    }
    m_bCanvasLit = true;
}

void CKeyMarkDlg::paintEvent(QPaintEvent* e) {
    if (m_base.size() != size()) RebuildCanvas();
    // The light always blends with the normal picture's pixels, whichever picture is shown.
    LightCanvas();
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), m_canvas, e->rect());
    if (gVar.opt.FrameDebug) {
        p.setPen(Qt::red);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace tarsel::gui
