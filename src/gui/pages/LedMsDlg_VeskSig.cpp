/*
 * Shows and edits one lighting effect of the current mouse mode, with an effect chooser, a
 * sub-mode chooser, seven-or-so colour swatches, five sliders and, on some mice, the colour panel.
 * SelectEffect reads the effect's state from the mode's light record into m_state and pushes it
 * into the controls, then ShowControls lets SigControlsFor decide which of them show for that
 * effect and sub-mode. LoadFromModel goes through SelectEffect and writes the record back when the
 * shown state differs from it. SaveToModel gathers slider and swatch values into m_state and
 * stores it through SaveSig. BuildPreview draws the mouse from m_state and swatch 0.
 */
#include "gui/pages/LedMsDlg_VeskSig.h"

#include <QPainter>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/config/VeskVariant.h"
#include "core/keys/LightPreviewBuild.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"

namespace tarsel::gui {

using app::gVar;

namespace {
constexpr QPoint kO = CLedMsDlg::kOrigin;
constexpr int kTrack = 175;
// The standard effect whose look an effect previews with: static, breathing, colour cycle,
// spectrum (rotation), wave.
constexpr int kPreviewOf[5] = {1, 2, 4, 8, 0};
}  // namespace

CLedMsDlg_VeskSig::CLedMsDlg_VeskSig(CMsSettingDlg* container) : CLedMsDlg(container, "CLedMsDlg_VeskSig") {
    // Read before anything else: it decides below whether the colour panel is made at all, and
    // ShowControls and SelectEffect consult it later.
    m_bPanelMouse = config::ConfiguredVeskVariant().SignatureColourPanel();
    MakeChooser(QRect(32, 70, 205, 24).translated(kO), "keymenu_nr.png", "keymenu_ov.png");
    // The two swaps leave the first chooser (row 70, the effect list) in m_chooser and the second
    // (row 130, the sub-modes) in m_sub, with MakeChooser used to fill m_chooser both times.
    std::swap(m_chooser, m_sub);
    MakeChooser(QRect(32, 130, 205, 24).translated(kO), "keymenu_nr.png", "keymenu_ov.png");
    std::swap(m_chooser, m_sub);
    MakeSwatches(0, device::kSigColours, QPoint(32, 135) + kO, 23, 3);
    // Both speed sliders share one rectangle; ShowControls decides from SigControlsFor which of
    // them is visible. This one runs 1..5, the next 1..6.
    MakeSlider(kSliderSpeed, QRect(300, 75, kTrack, 13).translated(kO), 1, 5, true, 10);
    MakeSlider(kSliderSpeed2, QRect(300, 75, kTrack, 13).translated(kO), 1, 6, true, 10);
    MakeSlider(kSliderBright, QRect(300, 140, kTrack, 13).translated(kO), 1, 4, true, 10);
    MakeSlider(kSliderExtra1, QRect(600, 75, kTrack, 13).translated(kO), 1, 10, true, 10);
    MakeSlider(kSliderExtra2, QRect(600, 140, kTrack, 13).translated(kO), 1, 10, true, 10);
    RefreshTexts();
    if (m_bPanelMouse) MakeColourPanel(QRect(750, 88, 270, 13).translated(kO), 8);
    // Starts with swatch 0 as the only selected swatch.
    SelectOnlySwatch(0);
}

CLedMsDlg_VeskSig::~CLedMsDlg_VeskSig() = default;

void CLedMsDlg_VeskSig::RefreshTexts() {
    m_chooser->ClearList(0);
    for (const device::LightEffectItem& it : device::SigLightEffects())
        m_chooser->AddItem(0, it.id, PageText(it.textKey.c_str()));
    m_chooser->SetActiveList(0);
    // Rebuilding the list clears it, so the current effect is selected again by id, keeping the
    // choice across a change of texts.
    m_chooser->SelectById(m_state.effect);
    m_sub->ClearList(0);
    m_sub->ClearList(1);
    for (int id : device::SigSubModes(2)) m_sub->AddItem(0, id, PageText(device::SigSubModeName(id).c_str()));
    for (int id : device::SigSubModes(3)) m_sub->AddItem(1, id, PageText(device::SigSubModeName(id).c_str()));
    // The sub-mode chooser holds two lists: list 0 with the sub-modes of effect 2, list 1 with
    // those of SigSubModes(3), used for every other effect.
    m_sub->SetActiveList(m_state.effect == 2 ? 0 : 1);
    m_sub->SelectById(m_state.subMode);
    update();
}

QString CLedMsDlg_VeskSig::SliderText(int id, int value) const {
    switch (id) {
        case kSliderSpeed:
            // Worked: value 1 gives "4S", value 5 gives "8S".
            return QString("%1S").arg(value + 3);  // 4S .. 8S
        case kSliderSpeed2:
            return QString("%1S").arg(value);
        case kSliderBright: {
            // "%x %%" of 37, 80, 117, 256: 25 %, 50 %, 75 %, 100 %
            static const int kHex[4] = {0x25, 0x50, 0x75, 0x100};
            // The clamp keeps the index inside the four table entries; the entry is printed in
            // base 16.
            return QString("%1 %").arg(QString::number(kHex[std::clamp(value, 1, 4) - 1], 16));
        }
        default:
            // The extra sliders, and any other id, show their raw value.
            return QString::number(value);
    }
}

QString CLedMsDlg_VeskSig::SliderTitle(int sliderId) const {
    switch (sliderId) {
        case kSliderSpeed:
        case kSliderSpeed2:
            return PageText("tc_speed");
        case kSliderBright:
            return PageText("tc_brightness");
        case kSliderExtra1:
            return PageText("tc_ms2_extra1");
        case kSliderExtra2:
            return PageText("tc_ms2_extra2");
        default:
            return {};
    }
}

QString CLedMsDlg_VeskSig::ValueText(int sliderId) const {
    CPngSliderBar* s = Slider(sliderId);
    // An id with no slider yields an empty text.
    return s ? SliderText(sliderId, s->GetValue()) : QString();
}

void CLedMsDlg_VeskSig::ShowControls() {
    // Visibility depends on effect, sub-mode, whether this mouse has the panel and the HideDpiSw
    // setting.
    const device::SigControls k =
        device::SigControlsFor(m_state.effect, m_state.subMode, m_bPanelMouse, gVar.ms.HideDpiSw != 0);
    Slider(kSliderSpeed)->setVisible(k.speed148);
    Slider(kSliderSpeed2)->setVisible(k.speed152);
    Slider(kSliderBright)->setVisible(k.brightness);
    Slider(kSliderExtra1)->setVisible(k.extra1);
    Slider(kSliderExtra2)->setVisible(k.extra2);
    m_sub->setVisible(k.subModes);
    for (int i = 0; i < device::kSigColours; ++i) {
        // The first k.swatches swatches are shown and selected, the rest hidden and unselected.
        Swatch(i)->setVisible(i < k.swatches);
        Swatch(i)->SetSelected(i < k.swatches);  // shown swatches are selected
    }
    // The panel appears only on panel mice, and only when at least one swatch is shown.
    ShowColourPanel(m_bPanelMouse && k.swatches > 0);
    update();
}

void CLedMsDlg_VeskSig::SelectEffect(int e) {
    const device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    m_bLoading = true;
    // m_state is replaced as a whole by the record's data for effect e; nothing from the previous
    // effect carries over.
    m_state = device::LoadSig(device::GetLightRecord(*mode), e);
    m_chooser->SelectById(m_state.effect);
    m_sub->SetActiveList(m_state.effect == 2 ? 0 : 1);
    m_sub->SelectById(m_state.subMode);
    // The first speed slider only reaches 5, so a stored 6 shows there as 5; the second slider
    // takes the value unchanged.
    Slider(kSliderSpeed)->SetPos(std::clamp(m_state.speed, 1, 5), false);
    Slider(kSliderSpeed2)->SetPos(m_state.speed, false);
    Slider(kSliderBright)->SetPos(m_state.brightness, false);
    Slider(kSliderExtra1)->SetPos(m_state.extra1, false);
    Slider(kSliderExtra2)->SetPos(m_state.extra2, false);
    for (int i = 0; i < device::kSigColours; ++i)
        Swatch(i)->SetColour(m_state.colours[static_cast<size_t>(i)]);
    ShowControls();
    // The panel starts on swatch 0's colour whenever that swatch is shown.
    if (m_bPanelMouse && Swatch(0)->isVisibleTo(this)) SetPanelColour(Swatch(0)->Colour(), false);
    m_bLoading = false;
}

void CLedMsDlg_VeskSig::LoadFromModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    const device::VeskLightRecord light = device::GetLightRecord(*mode);
    SelectEffect(light.effect);
    // The record is brought to what the page shows (and the mouse gets).
    device::VeskLightRecord shown = light;
    // The record is only written back when SaveSig changed a byte of it, so an already consistent
    // record is left as it was.
    device::SaveSig(shown, m_state);
    if (std::memcmp(&shown, &light, sizeof light) != 0) device::SetLightRecord(*mode, shown);
    MarkLoaded();
    BuildPreview();
}

void CLedMsDlg_VeskSig::SaveToModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    // Effect 4 reads the second speed slider with its 1..6 range; every other effect reads the
    // 1..5 one.
    m_state.speed =
        m_state.effect == 4 ? Slider(kSliderSpeed2)->GetValue() : Slider(kSliderSpeed)->GetValue();
    m_state.brightness = Slider(kSliderBright)->GetValue();
    m_state.extra1 = Slider(kSliderExtra1)->GetValue();
    m_state.extra2 = Slider(kSliderExtra2)->GetValue();
    for (int i = 0; i < device::kSigColours; ++i)
        m_state.colours[static_cast<size_t>(i)] = Swatch(i)->Colour();
    device::VeskLightRecord light = device::GetLightRecord(*mode);
    device::SaveSig(light, m_state);
    device::SetLightRecord(*mode, light);
}

void CLedMsDlg_VeskSig::BuildPreview() {
    // Ids outside 0..4 have no entry in kPreviewOf, so the mouse is drawn dark.
    if (m_state.effect < 0 || m_state.effect > 4) {
        Preview(keys::DarkPreview());
        return;
    }
    keys::MouseLightView v;
    v.effect = kPreviewOf[m_state.effect];
    v.effectCount = -1;
    // The mouse's own colours unless the page gives it one.
    if (Swatch(0)->isVisibleTo(this)) v.colours.push_back(Swatch(0)->Colour());
    v.stored.assign(m_state.colours.begin(), m_state.colours.end());
    // The sliders give seconds per cycle: the fewer, the faster the preview.
    v.speed = std::clamp(3 - (m_state.speed - 1) / 2, 1, 3);
    v.brightness = m_state.brightness;
    Preview(keys::BuildMousePreview(v));
}

void CLedMsDlg_VeskSig::OnCommand(QObject* sender) {
    if (sender == m_chooser.get()) {
        // Reporting the same effect again does not reload the page or commit.
        if (m_chooser->CurrentId() == m_state.effect) return;
        SelectEffect(m_chooser->CurrentId());
        Commit();
    } else if (sender == m_sub.get()) {
        if (m_sub->CurrentId() == m_state.subMode) return;
        // A new sub-mode only changes which controls show; m_state is not reloaded from the
        // record.
        m_state.subMode = m_sub->CurrentId();
        ShowControls();
        Commit();
    }
}

void CLedMsDlg_VeskSig::OnSwatchClick(int index, bool) {
    // A shown swatch is always selected; a click makes the panel show its colour.
    if (CColorBtnDlg* s = Swatch(index)) SetPanelColour(s->Colour(), false);
}

void CLedMsDlg_VeskSig::PaintLabels(QPainter& p) {
    const int left = Qt::AlignLeft;
    DrawPageText(p, Edges(36, 5, 186, 23).translated(kO), PageText("tc_ms3"), left);
    DrawPageText(p, Edges(32, 46, 232, 62).translated(kO), PageText("tc_ms14"), left);
    if (Swatch(0)->isVisibleTo(this))
        DrawPageText(p, Edges(32, 111, 252, 129).translated(kO), PageText("tc_adv_str4"), left);
    if (m_sub->isVisibleTo(this)) {  // the sub-mode chooser's title, as the effect chooser has one
        const QRect r = m_sub->geometry();
        // The title sits in the 22 pixels above the sub-mode chooser, level with how the effect
        // chooser's title sits above it.
        DrawPageText(p, Edges(r.left(), r.top() - 22, r.left() + 200, r.top() - 3), PageText("tc_ms2_sub"),
                     left);
    }
    // Each visible slider gets its title above the track and its value text just right of it.
    for (int id : {kSliderSpeed, kSliderSpeed2, kSliderBright, kSliderExtra1, kSliderExtra2}) {
        CPngSliderBar* bar = Slider(id);
        if (!bar || !bar->isVisibleTo(this)) continue;
        const QRect r = bar->geometry();
        DrawPageText(p, Edges(r.left(), r.top() - 22, r.left() + 150, r.top() - 3), SliderTitle(id), left);
        DrawPageText(p, Edges(r.right() + 10, r.top() - 2, r.right() + 70, r.bottom() + 3), ValueText(id),
                     left);
    }
}

}  // namespace tarsel::gui
