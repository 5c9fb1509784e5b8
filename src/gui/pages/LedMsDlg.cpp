/*
 * Shared base of the mouse lighting pages: it builds the common controls (buttons, id-keyed
 * sliders, the effect chooser, the colour swatches and the colour panel) and turns their UI
 * messages into page calls. In event(), slider, swatch and command messages are dispatched to
 * OnSlider, OnSwatchClick, OnSwatchColour, Reset or the page's OnCommand. Mouse presses on the
 * wheel or a preset square feed SetPanelColour. Changes end in Commit, which saves, rebuilds the
 * preview and requests a quick apply. m_bLoading blocks Commit while a page loads, and previews
 * wait for MarkLoaded; MakeLightPage picks the page class.
 */
#include "gui/pages/LedMsDlg.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/config/GlobalVars.h"
#include "core/config/VeskVariant.h"
#include "core/device/HidDev.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/LedMsDlg_2Light.h"
#include "gui/pages/LedMsDlg_VeskSig.h"
#include "gui/pages/LedMsDlg_VeskStd.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

CLedMsDlg::CLedMsDlg(CMsSettingDlg* container, const char* name)
    : CMsSubPage(container, CMsSettingDlg::kKindLight, name) {
    const std::string f = GetSkinFolder();
    m_imgThumb = LoadPicture(f + "slider.png");
    m_imgMark = LoadPicture(f + "bar_dot.png");  // dropped when absent
    m_imgRgbThumb = LoadPicture(f + "rgbslider.png");
    m_wheel = LoadPicture(f + "Colorwheel.png");
    m_ring = LoadPicture(f + "ColorRing.png");
    // Layout coordinates are relative to kOrigin, so the reset button sits 400 pixels lower on the
    // page than its layout point.
    const QPoint resetAt = QPoint(996, 6) + kOrigin;
    m_reset = MakeButton(resetAt, "reset_nr.png", "reset_ov.png", "reset_ov.png", false);
}

CLedMsDlg::~CLedMsDlg() = default;

// Returns null for an id that was never made or whose creation failed; ShowColourPanel and
// SetPanelColour rely on that.
CPngSliderBar* CLedMsDlg::Slider(int id) const {
    auto it = m_sliders.find(id);
    return it == m_sliders.end() ? nullptr : it->second.get();
}

std::unique_ptr<CPngBtn> CLedMsDlg::MakeButton(QPoint at, const char* normal, const char* over,
                                               const char* down, bool check) {
    auto b = std::make_unique<CPngBtn>();
    CreateImageButton(b.get(), this, &Background(), &at, normal, over, down, check, gVar.opt.BtnTips != 0,
                      nullptr, at.x(), at.y());
    return b;
}

// Ids from kSliderRed upward are the colour sliders: they get the RGB thumb, no mark and the RGB
// bar picture, and never the filled bar.
CPngSliderBar* CLedMsDlg::MakeSlider(int id, const QRect& r, int min, int max, bool filled, int thumbSize) {
    auto s = std::make_unique<CPngSliderBar>();
    const bool rgb = id >= kSliderRed;
    const std::string filledFile = "bar_ov.png";
    if (!CreateSlider(s.get(), this, rgb ? m_imgRgbThumb : m_imgThumb, rgb ? nullptr : &m_imgMark,
                      &Background(), min, max, id, id, rgb ? "rgb_bar.png" : "bar.png",
                      filled ? &filledFile : nullptr, nullptr, r, r))
        return nullptr;
    // Centres the thumb across the bar, e.g. a 20 pixel high bar and a 14 pixel thumb give an
    // offset of 3.
    s->Thumb().SetCrossOffset((r.height() - s->Thumb().height()) / 2);
    if (!rgb) {
        // The bar is split into max - min + 1 positions, e.g. 1..5 gives five, and the thumb
        // starts at min.
        s->Thumb().SetScalePos(average_scale_on_bar(r.width(), thumbSize, max - min + 1));
        s->SetPos(min, false);
    } else if (gVar.opt.RGBBarDrop) {
        s->Thumb().SetSliderEnabled(false);
        s->SetIgnoreClicks(true);
    }
    CPngSliderBar* raw = s.get();
    // Making a slider with an id already in use replaces and destroys the earlier one.
    m_sliders[id] = std::move(s);
    return raw;
}

void CLedMsDlg::MakeChooser(const QRect& r, const char* normal, const char* over) {
    m_chooser = std::make_unique<CComboBtn>();
    const QPoint at = r.topLeft();
    CreateImageButton(m_chooser.get(), this, &Background(), &at, normal, over, normal, false,
                      gVar.opt.BtnTips != 0, nullptr, at.x(), at.y());
    m_chooser->SetMenuWidth(r.width() - 4);
    m_chooser->SetMenuPlacement(1);
    m_chooser->SetItemTextXOffset(8);
}

void CLedMsDlg::MakeSwatches(int first, int count, QPoint at, int size, int gap) {
    // Indices at or past kMaxSwatches are skipped, so the row can come out shorter than count.
    for (int i = first; i < first + count && i < kMaxSwatches; ++i) {
        auto s = std::make_unique<CColorBtnDlg>(this, i);
        // Each swatch is size + gap to the right of the previous one, e.g. size 20 and gap 5 put
        // the second swatch at at.x() + 25.
        s->setGeometry(at.x() + (i - first) * (size + gap), at.y(), size, size);
        s->SetPrompt(PageText("tc_ms3"));
        m_swatches[static_cast<size_t>(i)] = std::move(s);
    }
}

void CLedMsDlg::MakeColourPanel(const QRect& red, int gap) {
    for (int c = 0; c < 3; ++c)
        MakeSlider(kSliderRed + c, red.translated(0, c * (red.height() + gap)), 0, 255, false, 14);
    const QPoint wheelAt = QPoint(610, 59) + kOrigin;
    // Without a wheel picture the rectangle is empty, which makes the wheel hit test in
    // mousePressEvent fail.
    m_wheelRect = HasPicture(m_wheel) ? QRect(wheelAt, m_wheel.size()) : QRect();
    const QRect blue = red.translated(0, 2 * (red.height() + gap));
    for (int i = 0; i < 8; ++i)
        m_presets[static_cast<size_t>(i)] = QRect(blue.left() - 15 + 22 * i, blue.bottom() + 1 + 14, 17, 17);
    m_bPanel = true;
    // Only the sliders take the stored colour here; no swatch changes and nothing is committed.
    SetPanelColour(m_clrPanel, false);
}

void CLedMsDlg::ShowColourPanel(bool on) {
    // The panel counts as shown only if MakeColourPanel created its sliders.
    m_bPanel = on && Slider(kSliderRed);
    for (int c = 0; c < 3; ++c)
        if (CPngSliderBar* s = Slider(kSliderRed + c)) s->setVisible(m_bPanel);
    update();
}

void CLedMsDlg::Commit() {
    // Nothing is stored without a current mode or while a page is loading, so setting controls
    // from the model never writes back.
    if (!CurrentMode() || m_bLoading) return;
    SaveToModel();
    BuildPreview();
    // The counter only counts requests that RequestQuickApply accepted.
    if (RequestQuickApply(kApplyFlags)) ++m_nQuickApplies;
}

void CLedMsDlg::Preview(const std::vector<uint32_t>& description) {
    if (!gVar.ms.ShowEffect || !m_bLoaded) return;
    // The description is kept even when no mark view exists.
    m_preview = description;
    if (CKeyMarkDlg* view = MarkView()) view->StartPreview(description);
}

void CLedMsDlg::PreviewZones(const std::vector<uint32_t>& upper, const std::vector<uint32_t>& lower) {
    if (!gVar.ms.ShowEffect || !m_bLoaded) return;
    // Only the upper zone's description is kept for LastPreview.
    m_preview = upper;
    if (CKeyMarkDlg* view = MarkView()) view->StartZonePreviews(upper, lower);
}

void CLedMsDlg::Reset() {
    profiles::ProfileRecord* p = Profile();
    if (!p || !Model() || CurrentModeIndex() < 0) return;
    // The mask holds only the current mode's bit, e.g. mode index 2 gives 4.
    Model()->DefaultLight(reinterpret_cast<uint8_t*>(p), 1 << CurrentModeIndex());
    LoadFromModel();
    // Commit runs after the reload, so it stores and applies the defaults unless LoadFromModel
    // leaves m_bLoading set.
    Commit();
}

void CLedMsDlg::SelectOnlySwatch(int index) {
    // An index that no swatch has, such as -1, deselects all of them.
    for (auto& s : m_swatches)
        if (s) s->SetSelected(s->Index() == index);
}

int CLedMsDlg::FirstSelectedSwatch() const {
    for (const auto& s : m_swatches)
        if (s && s->Selected()) return s->Index();
    return -1;
}

void CLedMsDlg::SetPanelColour(GdiColour c, bool toSwatch) {
    // Only the low 24 bits are kept.
    m_clrPanel = c & 0xFFFFFF;
    const int ch[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
    for (int i = 0; i < 3; ++i)
        if (CPngSliderBar* s = Slider(kSliderRed + i)) s->SetPos(ch[i], false);
    update();
    if (!toSwatch) return;
    const int sel = PanelTarget();
    // Without a selected, existing and visible target the colour stays in the panel and nothing is
    // committed.
    if (sel < 0 || !Swatch(sel) || !Swatch(sel)->isVisibleTo(this)) return;
    m_swatches[static_cast<size_t>(sel)]->SetColour(m_clrPanel);
    Commit();
}

void CLedMsDlg::OnSlider(int id, int value, bool committed) {
    if (id >= kSliderRed && id <= kSliderBlue) {
        update();  // the value label
        // Slider moves only repaint the value label; a committed value replaces its channel in the
        // panel colour.
        if (!committed) return;
        int ch[3] = {RedOf(m_clrPanel), GreenOf(m_clrPanel), BlueOf(m_clrPanel)};
        // Clamped to a byte, e.g. a value of 300 becomes 255.
        ch[id - kSliderRed] = std::clamp(value, 0, 255);
        SetPanelColour(
            MakeGdi(static_cast<uint8_t>(ch[0]), static_cast<uint8_t>(ch[1]), static_cast<uint8_t>(ch[2])),
            true);
        return;
    }
    // Other sliders repaint on every move but run the change pipeline only on the committed value.
    update();
    if (committed) Commit();
}

void CLedMsDlg::OnSwatchClick(int index, bool wasUnselected) {
    // A click on an already selected swatch changes nothing; otherwise that swatch becomes the
    // only selected one and the panel shows its colour without writing it back.
    if (!wasUnselected) return;
    SelectOnlySwatch(index);
    if (CColorBtnDlg* s = Swatch(index)) SetPanelColour(s->Colour(), false);
}

void CLedMsDlg::OnSwatchColour(int index, GdiColour c) {
    // Swatch() does no range check, so the index is checked here first.
    CColorBtnDlg* s = index >= 0 && index < kMaxSwatches ? Swatch(index) : nullptr;
    if (!s) return;
    s->SetColour(c & 0xFFFFFF);
    SelectOnlySwatch(index);
    // With toSwatch false the panel does not commit, leaving exactly one Commit for the picked
    // colour.
    SetPanelColour(c, false);
    Commit();
}

QString CLedMsDlg::SliderText(int, int value) const { return QString::number(value); }

bool CLedMsDlg::event(QEvent* e) {
    if (e->type() != UiMessageEvent::EventType()) return CMsSubPage::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    // While the window runs a modal operation the page takes no input (a colour picked in a
    // picker arrives after it closed).
    if (Busy() && m->Msg() != kMsgSwatchColour) return true;
    // Any input closes an open menu, except a chooser's own click that has just opened it.
    if (m->Msg() != kMsgCommand || !qobject_cast<CComboBtn*>(reinterpret_cast<QObject*>(m->LParam())))
        DestroyMenuEx();
    switch (m->Msg()) {
        case kMsgSliderMove:
        case kMsgSliderSet:
            // LParam carries the slider id and WParam the value; only kMsgSliderSet counts as
            // committed.
            OnSlider(static_cast<int>(m->LParam()), static_cast<int>(m->WParam()), m->Msg() == kMsgSliderSet);
            return true;
        case kMsgSwatchClick:
            // A nonzero WParam means the swatch was not selected before the click.
            OnSwatchClick(static_cast<int>(m->LParam()), m->WParam() != 0);
            return true;
        case kMsgSwatchColour:
            OnSwatchColour(static_cast<int>(m->LParam()), static_cast<GdiColour>(m->WParam()));
            return true;
        case kMsgCommand:
            if (reinterpret_cast<QObject*>(m->LParam()) == m_reset.get())
                Reset();
            else
                OnCommand(reinterpret_cast<QObject*>(m->LParam()));
            return true;
        default:
            // Unknown UI messages are consumed.
            return true;
    }
}

void CLedMsDlg::mousePressEvent(QMouseEvent* e) {
    DestroyMenuEx();
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton && m_bPanel && !Busy()) {
        // The wheel's region is the ellipse of its picture; the colour is the one drawn there.
        QPainterPath wheel;
        wheel.addEllipse(QRectF(m_wheelRect));
        if (m_wheelRect.isValid() && wheel.contains(pt)) {
            // The pixel is read relative to the wheel's corner; a transparent pixel inside the
            // ellipse still consumes the click without changing the colour.
            const QRgb px = m_wheel.pixel(pt - m_wheelRect.topLeft());
            if (qAlpha(px) > 0)
                SetPanelColour(MakeGdi(static_cast<uint8_t>(qRed(px)), static_cast<uint8_t>(qGreen(px)),
                                       static_cast<uint8_t>(qBlue(px))),
                               true);
            return;
        }
        // Preset squares are tested only when the press missed the wheel.
        for (int i = 0; i < 8; ++i)
            if (m_presets[static_cast<size_t>(i)].contains(pt)) {
                SetPanelColour(kPresetColours[i], true);
                return;
            }
    }
    CMsSubPage::mousePressEvent(e);
}

void CLedMsDlg::DrawSliderEnds(QPainter& p, CPngSliderBar* s, const char* title, const char* left,
                               const char* right) {
    // Hidden or missing sliders get no labels; the title goes 22 pixels above the bar, and the end
    // captions, 60 pixels wide, go under each end.
    if (!s || !s->isVisibleTo(this)) return;
    const QRect r = s->geometry();
    DrawPageText(p, Edges(r.left(), r.top() - 22, r.left() + 200, r.top() - 3), PageText(title),
                 Qt::AlignLeft);
    DrawPageText(p, Edges(r.left(), r.bottom() + 1, r.left() + 60, r.bottom() + 21), PageText(left),
                 Qt::AlignLeft);
    DrawPageText(p, Edges(r.right() + 1 - 60, r.bottom() + 1, r.right() + 1, r.bottom() + 21),
                 PageText(right), Qt::AlignRight);
}

void CLedMsDlg::paintEvent(QPaintEvent* e) {
    // Straight onto the window's back buffer, clipped to what needs painting.
    QPainter p(this);
    p.setClipRegion(e->region());
    if (HasPicture(Background()))
        p.drawImage(e->rect().topLeft(), Background(), e->rect());
    else
        p.fillRect(e->rect(), Qt::black);
    // The panel is drawn after the background and before the labels, so the page texts lie on top
    // of it.
    if (m_bPanel)
        PaintColourPanel(p, {&m_ring,
                             QPoint(599, 50) + kOrigin,
                             &m_wheel,
                             m_wheelRect.topLeft(),
                             {Slider(kSliderRed), Slider(kSliderGreen), Slider(kSliderBlue)},
                             m_clrPanel,
                             &m_presets});
    p.setFont(PageFont());
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    PaintLabels(p);
}

CLedMsDlg* MakeLightPage(CMsSettingDlg* container) {
    using Page = config::VeskVariant::LightPage;
    // Every variant other than TwoZone and Signature gets the standard page.
    switch (config::ConfiguredVeskVariant().LightPageClass()) {
        case Page::TwoZone:
            return new CLedMsDlg_2Light(container);
        case Page::Signature:
            return new CLedMsDlg_VeskSig(container);
        default:
            return new CLedMsDlg_VeskStd(container);
    }
}

QImage CLedMsDlg::Render() {
    QImage img(size(), QImage::Format_ARGB32);
    // Filled first so areas the widget leaves transparent come out black.
    img.fill(Qt::black);
    render(&img);
    return img;
}

}  // namespace tarsel::gui
