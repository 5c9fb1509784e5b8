#include "gui/keys/KeyMarkDlg.h"

#include <QPainter>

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
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CKeyMarkDlg::OnTimer);
    EnableDragByBackground(this);
}

CKeyMarkDlg::~CKeyMarkDlg() = default;

bool CKeyMarkDlg::Load() {
    const std::string folder = DevicePictureFolder();
    const QImage* bg = HasPicture(m_bg) ? &m_bg : nullptr;
    MaskResult r = LoadMask(folder + "mouse_nr.png", FixedSkinFolder() + "ms_mk.skn", bg, "ms_mk",
                            gVar.ms.ShowEffect != 0);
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
    update();
}

void CKeyMarkDlg::StartPreview(const std::vector<uint32_t>& description) {
    m_timer.stop();
    const int period = m_preview.Start(description);
    if (period > 0) m_timer.start(period);
    update();
}

void CKeyMarkDlg::OnTimer() {
    if (m_preview.Paused()) return;
    m_preview.Step();
    update();
}

QImage CKeyMarkDlg::Frame() const {
    QImage frame = ShownPicture().convertToFormat(QImage::Format_ARGB32);
    if (frame.isNull()) return frame;
    // The light always blends with the normal picture's pixels, whichever picture is shown.
    // Types that light nothing leave the picture as it is.
    if (m_preview.LightOfRow(0).has_value() && !m_mask.empty() && frame.size() == m_imgNormal.size())
        PaintLightPreview(frame, m_mask, m_colours,
                          [this](int, int y) { return m_preview.LightOfRow(y).value_or(0); });
    return frame;
}

void CKeyMarkDlg::paintEvent(QPaintEvent*) {
    QImage off(size(), QImage::Format_ARGB32_Premultiplied);
    off.fill(Qt::transparent);
    QPainter p(&off);
    if (HasPicture(m_bg)) p.drawImage(0, 0, m_bg);
    p.drawImage(0, 0, Frame());
    if (gVar.opt.FrameDebug) {
        p.setPen(Qt::red);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.end();
    QPainter(this).drawImage(0, 0, off);
}

}  // namespace tarsel::gui
