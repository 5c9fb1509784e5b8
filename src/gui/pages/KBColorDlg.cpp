/*
 * Draws a keyboard with a colour per key and turns mouse input into key clicks, rubber-band
 * selections and hover frames. The key list set by SetKeys drives everything: SetPreview hands it
 * to a preview animation whose colours and alphas each timer tick copies back into the keys.
 * Render composes background, key picture, lights and captions into one frame, and the mouse
 * handlers post kMsgKeyClicked or kMsgKeysSelected to the parent. The mode decides what Render
 * draws and which mouse actions are live; captions are chosen per key from the brightness actually
 * drawn under it.
 */
#include "gui/pages/KBColorDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/config/GlobalVars.h"
#include "core/device/tolm/TolmLightPage.h"
#include "core/platform/Log.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

namespace {
constexpr GdiColour kKeyFrame = 0xC8C8C8;
constexpr GdiColour kFunctionFrame = 0x0000FF;
constexpr GdiColour kKeyArea = 0x141414;

// Colours of the captions over lit keys, and of the edge that parts them from the light.
constexpr GdiColour kCaptionLight = 0xFFFFFF, kCaptionDark = 0x000000;

// The caption layer as glyphs of `text` with a one-pixel edge of `edge` round them.
QImage EdgedCaptions(const QImage& layer, GdiColour text, GdiColour edge) {
    // Filling with SourceIn keeps each pixel's alpha from the layer and replaces its colour, so
    // one caption layer can be recoloured to any tint.
    auto tinted = [&](GdiColour c) {
        QImage t = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&t);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(t.rect(), QColorFromGdi(c));
        return t;
    };
    const QImage edgeGlyphs = tinted(edge), glyphs = tinted(text);
    QImage out(layer.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The edge copy is drawn at all eight neighbouring offsets and the text on top, leaving a
    // one-pixel outline on every side of each glyph.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) p.drawImage(dx, dy, edgeGlyphs);
    p.drawImage(0, 0, glyphs);
    return out;
}

// Relative luminance of a colour (sRGB, 0 black .. 1 white), as contrast between text and its
// background is measured.
double Luminance(GdiColour c) {
    auto lin = [](uint8_t v) {
        const double s = v / 255.0;
        // This is the sRGB transfer curve that WCAG uses for relative luminance.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(RedOf(c)) + 0.7152 * lin(GreenOf(c)) + 0.0722 * lin(BlueOf(c));
}

// Whether dark captions stand out more than light ones from a key that shows luminance `l`.
bool DarkCaptionsOn(double l) {
    const double dark = Luminance(kCaptionDark), light = Luminance(kCaptionLight);
    // Compares the contrast ratio of each caption colour against the key: with black at 0 and
    // white at 1, a key of luminance 0.2 gives 0.25/0.05 = 5 for dark against 1.05/0.25 = 4.2 for
    // light, so dark captions are used. The two ratios meet near luminance 0.18.
    return (l + 0.05) / (dark + 0.05) > (light + 0.05) / (l + 0.05);
}

// The luminance a key shows in the drawn frame: the mean over a few points of its lower part,
// below the captions, where neither a caption nor the frame of the key lies. The cap picture, the
// glow and the brightness all change the colour a light shows, so it is read, not estimated.
double ShownLuminance(const QImage& frame, const QRect& rc) {
    // For a key 40 pixels high the samples lie 8 pixels above its bottom edge, at a quarter, half
    // and three quarters of its width; short keys still keep at least 3 pixels.
    const int y = rc.bottom() - std::max(3, rc.height() / 5);
    double sum = 0;
    int n = 0;
    for (int i = 1; i <= 3; ++i) {
        const QPoint at(rc.left() + rc.width() * i / 4, y);
        if (!frame.rect().contains(at)) continue;
        const QRgb px = frame.pixel(at);
        sum += Luminance(MakeGdi(static_cast<uint8_t>(qRed(px)), static_cast<uint8_t>(qGreen(px)),
                                 static_cast<uint8_t>(qBlue(px))));
        ++n;
    }
    // Points outside the frame are skipped; with none left the key reads as black, which selects
    // light captions.
    return n ? sum / n : 0.0;
}

std::vector<keys::KbPreviewKey> PreviewKeys(const std::vector<CKBColorDlg::Key>& keys) {
    std::vector<keys::KbPreviewKey> out;
    out.reserve(keys.size());
    for (const auto& k : keys)
        out.push_back({k.rc.left(), k.rc.top(), k.rc.right() + 1, k.rc.bottom() + 1, k.code, k.matrix});
    return out;
}
}  // namespace

CKBColorDlg::CKBColorDlg(QWidget* parent, const QImage& background) : QWidget(parent), m_bg(background) {
    setObjectName("CKBColorDlg");
    setMouseTracking(true);
    // Without keylabel.png both tinted caption layers stay null and DrawCaptions draws nothing.
    m_imgKeys = LoadPicture(FixedSkinFolder() + "keyimg.png");
    const QImage captions = LoadPicture(FixedSkinFolder() + "keylabel.png");
    if (HasPicture(captions)) {
        m_captionsLight = EdgedCaptions(captions, kCaptionLight, kCaptionDark);
        m_captionsDark = EdgedCaptions(captions, kCaptionDark, kCaptionLight);
    }
    // -1 marks an empty slot in the selection array.
    m_selected.fill(-1);
    m_timer = new AnimationTimer(this, [this] { Tick(); });
}

CKBColorDlg::~CKBColorDlg() = default;

void CKBColorDlg::SetKeys(std::vector<Key> keys) {
    // Keys beyond kMaxKeys are dropped; hover and clicked are reset because they could point past
    // the new list.
    if (keys.size() > kMaxKeys) keys.resize(kMaxKeys);
    m_keys = std::move(keys);
    m_preview.SetKeys(PreviewKeys(m_keys));
    m_nHover = m_nClicked = -1;
    update();
}

void CKBColorDlg::SetSpecialKey(int index, const QPolygon& outline) {
    m_nSpecial = index;
    m_specialPath = QPainterPath();
    // A polygon of fewer than three points encloses no region, so it, like a negative index,
    // leaves no special key.
    if (index >= 0 && outline.size() >= 3) {
        m_specialPath.addPolygon(outline);
        m_specialPath.closeSubpath();
    } else {
        m_nSpecial = -1;
    }
    update();
}

void CKBColorDlg::SetMode(int mode) {
    // A mode change drops the hover and any drag in progress, since each belongs to one mode.
    m_mode = mode;
    m_nHover = -1;
    m_bSelecting = false;
    m_rcSelect = QRect();
    update();
}

void CKBColorDlg::SetKeyColour(int i, GdiColour c) {
    if (i < 0 || i >= static_cast<int>(m_keys.size())) return;
    m_keys[static_cast<size_t>(i)].colour = c;
    update();
}

GdiColour CKBColorDlg::KeyColour(int i) const {
    return i >= 0 && i < static_cast<int>(m_keys.size()) ? m_keys[static_cast<size_t>(i)].colour : 0;
}

int CKBColorDlg::KeyAlpha(int i) const {
    return i >= 0 && i < static_cast<int>(m_keys.size()) ? m_keys[static_cast<size_t>(i)].alpha : 0;
}

void CKBColorDlg::ClearKeyColours() {
    // The preview's own colours are cleared too, so the next tick does not bring the old lights
    // back.
    for (auto& k : m_keys) k.colour = 0;
    m_preview.ClearColours();
    update();
}

void CKBColorDlg::SetKeyFunction(int i, bool has) {
    if (i < 0 || i >= static_cast<int>(m_keys.size())) return;
    m_keys[static_cast<size_t>(i)].hasFunction = has;
    update();
}

bool CKBColorDlg::Contains(int i, QPoint p) const {
    // The special key is hit-tested by its outline, every other key by its rectangle; i must lie
    // within the key list.
    if (i == m_nSpecial) return m_specialPath.contains(QPointF(p));
    return m_keys[static_cast<size_t>(i)].rc.contains(p);
}

int CKBColorDlg::KeyAt(QPoint p) const {
    for (int i = 0; i < static_cast<int>(m_keys.size()); ++i)
        if (Contains(i, p)) return i;
    return -1;
}

// ---- preview ---------------------------------------------------------------------------------

void CKBColorDlg::SetPreview(const std::vector<uint32_t>& description) {
    // Above 140 keys no preview starts, and any running one is left as it was.
    if (gVar.kb.MaxEftKeyIndex > 140) return;  // too many keys to animate
    // The timer is stopped while the preview is replaced, so no tick steps a half-set preview, and
    // restarted with the new preview's period.
    m_timer->Stop();
    m_preview.SetPreview(description, static_cast<int>(gVar.kb.KbDrawType));
    m_bHasPreview = true;
    m_bReactive = m_preview.Reactive();
    TakePreviewColours();
    m_timer->Start(m_preview.Period());
}

void CKBColorDlg::TakePreviewColours() {
    for (int i = 0; i < static_cast<int>(m_keys.size()); ++i) {
        m_keys[static_cast<size_t>(i)].colour = m_preview.Colour(i);
        m_keys[static_cast<size_t>(i)].alpha = m_preview.Alpha(i);
    }
    update();
}

void CKBColorDlg::Tick() {
    // Only in lighting mode, and not while the window is busy (the page is disabled then).
    if (m_mode != kModeLight || !m_bHasPreview || !isEnabled()) return;
    m_preview.Step();
    TakePreviewColours();
}

void CKBColorDlg::StepFrames(int n) {
    // Each frame goes through Tick's checks, so outside lighting mode or without a preview nothing
    // moves.
    for (int i = 0; i < n; ++i) Tick();
}

void CKBColorDlg::KeyPressed(int code) {
    // Only a reactive preview responds to key presses.
    if (!m_bReactive) return;
    m_preview.KeyPressed(code);
    TakePreviewColours();
}

// ---- painting --------------------------------------------------------------------------------

QRect CKBColorDlg::KeyArea() const {
    QPoint tl, br;
    bool haveTl = false, haveBr = false;
    for (const auto& k : m_keys) {
        // The area runs from the top-left of the first key with code 27 to the bottom-right of the
        // first key with code 253; if either is missing, the whole widget is filled.
        if (k.code == 27 && !haveTl) tl = k.rc.topLeft(), haveTl = true;
        if (k.code == 253 && !haveBr) br = k.rc.bottomRight(), haveBr = true;
    }
    return haveTl && haveBr ? QRect(tl, br) : rect();
}

void CKBColorDlg::FillKey(QPainter& p, int i, const QRect& r, const QColor& c) const {
    if (i == m_nSpecial)
        p.fillPath(m_specialPath, c);
    else
        p.fillRect(r, c);
}

void CKBColorDlg::FrameKey(QPainter& p, int i, const QRect& r, const QColor& c) const {
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    if (i == m_nSpecial)
        p.drawPath(m_specialPath);
    else
        p.drawRect(r);
}

QImage CKBColorDlg::Render() const {
    QImage frame(size(), QImage::Format_ARGB32);
    frame.fill(Qt::black);
    QPainter p(&frame);
    if (HasPicture(m_bg)) p.drawImage(0, 0, m_bg);
    const bool picture = HasPicture(m_imgKeys);
    // With draw type 0 the key picture lies under the lights; otherwise a dark area is filled
    // first.
    if (gVar.kb.KbDrawType == 0) {
        if (picture) p.drawImage(rect(), m_imgKeys);
    } else {
        p.fillRect(KeyArea(), QColorFromGdi(kKeyArea));
    }
    // The glow style: the colour inset by 2, a frame at 3/4 of the alpha and an outer one fainter.
    auto glow = [&](int i, const Key& k) {
        const QRect& rc = k.rc;
        // With alpha 255 the inner frame gets 192 and the outer one 128, so the light fades toward
        // the key's edge.
        const int w = rc.width(), h = rc.height(), a2 = k.alpha - k.alpha / 4;
        FillKey(p, i, QRect(rc.left() + 2, rc.top() + 2, w - 3, h - 3), QColorFromGdi(k.colour, k.alpha));
        FrameKey(p, i, QRect(rc.left() + 1, rc.top() + 1, w - 2, h - 2), QColorFromGdi(k.colour, a2));
        FrameKey(p, i, QRect(rc.left(), rc.top(), w, h), QColorFromGdi(k.colour, a2 - a2 / 3));
    };
    if (m_mode == kModeLight) {
        for (int i = 0; i < static_cast<int>(m_keys.size()); ++i) {
            const Key& k = m_keys[static_cast<size_t>(i)];
            // A colour of 0 counts as unlit and draws nothing in either style.
            if (!k.colour) continue;
            // With FrameKey each light is a fill one pixel in from the edge plus a light grey
            // frame at the same alpha; without it the glow style is used.
            if (gVar.kb.FrameKey) {
                const QRect& rc = k.rc;
                FillKey(p, i, QRect(rc.left() + 1, rc.top() + 1, rc.width() - 2, rc.height() - 2),
                        QColorFromGdi(k.colour, k.alpha));
                FrameKey(p, i, QRect(rc.left(), rc.top(), rc.width() - 1, rc.height() - 1),
                         QColorFromGdi(kKeyFrame, k.alpha));
            } else {
                glow(i, k);
            }
        }
    }
    // For draw type 1 the key picture goes over the lights, so the lights show only through the
    // picture's non-opaque parts.
    if (gVar.kb.KbDrawType == 1 && picture) p.drawImage(rect(), m_imgKeys);
    if (m_mode == kModeAssign) {
        for (int i = 0; i < static_cast<int>(m_keys.size()); ++i) {
            const Key& k = m_keys[static_cast<size_t>(i)];
            // In assign mode a key with a function gets the kFunctionFrame outline, and a coloured
            // key also gets its glow over it.
            if (k.hasFunction) FrameKey(p, i, k.rc, QColorFromGdi(kFunctionFrame));
            if (k.colour) glow(i, k);
        }
        // The hover frame is drawn after the function frames and glows, so it stays on top.
        if (m_nHover >= 0 && m_nHover < static_cast<int>(m_keys.size()))
            FrameKey(p, m_nHover, m_keys[static_cast<size_t>(m_nHover)].rc, QColorFromGdi(gVar.kb.ClrKeyOv));
    }
    // Ending the painter completes all drawing into frame before DrawCaptions reads its pixels.
    p.end();
    p.begin(&frame);  // the lights are in the frame now: the captions are chosen by what shows
    DrawCaptions(p, frame);
    // The selection rectangle goes on last, over the captions.
    if (m_bSelecting && !m_rcSelect.isNull()) {
        p.setPen(QPen(QColorFromGdi(kKeyFrame), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_rcSelect);
    }
    return frame;
}

void CKBColorDlg::DrawCaptions(QPainter& p, const QImage& lit) const {
    // Without caption layers, or in kModeNone, only the key picture's own captions show.
    if (m_captionsLight.isNull() || m_mode == kModeNone) return;
    // Every choice is read before any caption is drawn, so that no caption changes its neighbour's.
    std::vector<bool> dark(m_keys.size(), false);
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].colour) dark[i] = DarkCaptionsOn(ShownLuminance(lit, m_keys[i].rc));
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const Key& k = m_keys[i];
        if (!k.colour) continue;  // unlit: the picture's own captions read well on the dark cap
        const QImage& layer = dark[i] ? m_captionsDark : m_captionsLight;
        // Only the part of the layer under the key is copied, clipped to the layer's bounds.
        const QRect r = k.rc.intersected(layer.rect());
        p.drawImage(r.topLeft(), layer, r);
    }
}

void CKBColorDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

// ---- mouse -----------------------------------------------------------------------------------

void CKBColorDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // A drag starts only when selection is allowed and the page is in lighting mode; otherwise the
    // press just records where it began.
    m_bSelecting = m_bSelectAllowed && m_mode == kModeLight;
    m_ptStart = m_ptEnd = e->position().toPoint();
    m_rcSelect = QRect();
}

void CKBColorDlg::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (m_mode == kModeAssign) {
        // Hover follows the mouse in assign mode only, and repaints only when the key under it
        // changes.
        const int hover = KeyAt(at);
        if (hover != m_nHover) {
            m_nHover = hover;
            update();
        }
    }
    if (m_bSelecting && (e->buttons() & Qt::LeftButton)) {
        m_ptEnd = at;
        m_rcSelect = QRect(m_ptStart, m_ptEnd).normalized();
        update();
    }
}

void CKBColorDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    app::Log("OnLButtonUp: m_bSelecting");
    const QPoint at = e->position().toPoint();
    bool click = true;
    if (m_bSelecting) {
        m_ptEnd = at;
        const QRect sel = QRect(m_ptStart, m_ptEnd).normalized();
        const std::vector<keys::KbPreviewKey> keys = PreviewKeys(m_keys);
        // A normalised QRect of two points is one pixel larger than their distance.
        click = device::tolm::DragIsClick(keys, sel.width() - 1, sel.height() - 1);
        // A drag that counts as a selection clears the old one and fills the array with the hit
        // keys in order, up to its size, dropping any extra hits; the parent is then told by
        // kMsgKeysSelected instead of a click.
        if (!click) {
            m_selected.fill(-1);
            const std::vector<int> hit =
                device::tolm::KeysInSelection(keys, sel.left(), sel.top(), sel.right(), sel.bottom());
            for (size_t i = 0; i < hit.size() && i < m_selected.size(); ++i)
                m_selected[i] = static_cast<int16_t>(hit[i]);
        }
        // The drag ends here either way; a drag judged to be a click goes on to be handled as a
        // click at the release point.
        m_bSelecting = false;
        m_rcSelect = QRect();
        update();
        if (!click) return PostUiMessage(parentWidget(), kMsgKeysSelected, 0, 0);
    }
    // The click goes to the key under the release point, and nothing is posted over empty space;
    // the key's index is the message's first parameter.
    m_nClicked = KeyAt(at);
    if (m_nClicked >= 0) PostUiMessage(parentWidget(), kMsgKeyClicked, static_cast<uintptr_t>(m_nClicked), 0);
}

void CKBColorDlg::leaveEvent(QEvent*) {
    // Leaving the widget cancels a drag without posting anything and clears the hover frame.
    m_bSelecting = false;
    m_rcSelect = QRect();
    if (m_nHover >= 0) m_nHover = -1;
    update();
}

}  // namespace tarsel::gui
