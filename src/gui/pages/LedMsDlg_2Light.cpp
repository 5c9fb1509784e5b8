#include "gui/pages/LedMsDlg_2Light.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/keys/LightPreviewBuild.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"

namespace tarsel::gui {

namespace {
constexpr QPoint kO = CLedMsDlg::kOrigin;
constexpr int kRowGap = 105;  // zone 2 lies this far below zone 1
// The standard effect whose look a zone effect previews with: static, breathing, colour cycle, wave.
constexpr int kPreviewOf[4] = {1, 2, 4, 0};
constexpr GdiColour kTargetFrame = 0xFFFFFF;  // the swatch the colour panel sets
constexpr GdiColour kInUseFrame = 0x969696;   // the other swatches in use

// What the mouse picture shows of one zone.
std::vector<uint32_t> ZoneDescription(const device::ZoneLightState& s) {
    if (s.effect < 0 || s.effect > 3) return keys::DarkPreview();
    keys::MouseLightView v;
    v.effect = kPreviewOf[s.effect];
    v.effectCount = -1;
    for (int k = 0; k < device::kZoneColours; ++k)
        if (s.effect == 0 ? k == 0 : (s.selected & (1u << k)) != 0)
            v.colours.push_back(s.colours[static_cast<size_t>(k)]);
    v.stored.assign(s.colours.begin(), s.colours.end());
    v.speed = s.speed;
    v.brightness = s.effect == 0 ? 4 : s.brightness;
    return keys::BuildMousePreview(v);
}

// Whether swatch k of a zone is in use: static sends colour 0 alone, the others their selection.
bool InUse(const device::ZoneLightState& s, int k) {
    return s.effect == 0 ? k == 0 : s.effect <= 3 && (s.selected & (1u << k)) != 0;
}
}  // namespace

CLedMsDlg_2Light::CLedMsDlg_2Light(CMsSettingDlg* container) : CLedMsDlg(container, "CLedMsDlg_2Light") {
    // The choosers take the narrower chooser pictures (as the signature page's do), so that they end
    // before the frame of the mouse picture's panel.
    constexpr int kChooserWidth = 205;
    for (int z = 0; z < 2; ++z) {
        const int top = ZoneTop(z);
        MakeSwatches(z * device::kZoneColours, device::kZoneColours, QPoint(32, top + 52), 23, 3);
        m_option[static_cast<size_t>(z)] =
            MakeButton(QPoint(32, top + 82), "check_nr.png", "check_ov.png", "check_dn.png", true);
        MakeSlider(kZoneSpeed[z], QRect(360, top + 30, 200, 13), 1, 3, true, 10);
        MakeSlider(kZoneBright[z], QRect(360, top + 75, 200, 13), 1, 4, true, 10);
        if (z == 0) {
            MakeChooser(QRect(32, top + 22, kChooserWidth, 24), "keymenu_nr.png", "keymenu_ov.png");
        } else {
            std::swap(m_chooser, m_chooser2);
            MakeChooser(QRect(32, top + 22, kChooserWidth, 24), "keymenu_nr.png", "keymenu_ov.png");
            std::swap(m_chooser, m_chooser2);
        }
    }
    RefreshTexts();
    MakeColourPanel(QRect(750, 88, 270, 13).translated(kO), 8);
}

CLedMsDlg_2Light::~CLedMsDlg_2Light() = default;

int CLedMsDlg_2Light::ZoneTop(int z) const { return kO.y() + 30 + z * kRowGap; }

void CLedMsDlg_2Light::RefreshTexts() {
    for (CComboBtn* c : {m_chooser.get(), m_chooser2.get()}) {
        if (!c) continue;
        c->ClearList(0);
        for (const device::LightEffectItem& it : device::TwoZoneLightEffects())
            c->AddItem(0, it.id, PageText(it.textKey.c_str()));
        c->SetActiveList(0);
    }
    for (int z = 0; z < 2; ++z)
        if (ZoneChooser(z)) ZoneChooser(z)->SelectById(m_zones[static_cast<size_t>(z)].effect);
    update();
}

void CLedMsDlg_2Light::ShowZone(int z) {
    const device::ZoneLightState& s = m_zones[static_cast<size_t>(z)];
    const bool on = s.effect >= 1 && s.effect <= 3;
    Slider(kZoneSpeed[z])->setVisible(on);
    Slider(kZoneBright[z])->setVisible(on);
    Slider(kZoneSpeed[z])->SetPos(s.speed, false);
    Slider(kZoneBright[z])->SetPos(s.brightness, false);
    m_option[static_cast<size_t>(z)]->setVisible(on);
    m_option[static_cast<size_t>(z)]->SetChecked(s.option);
    for (int k = 0; k < device::kZoneColours; ++k) {
        CColorBtnDlg* w = ZoneSwatch(z, k);
        w->SetColour(s.colours[static_cast<size_t>(k)]);
        // Static sends colour 0 alone; the others the colours in use.
        w->setVisible(s.effect == 0 ? k == 0 : on);
        w->SetSelected(s.effect == 0 ? true : (s.selected & (1u << k)) != 0);
    }
    ZoneChooser(z)->SelectById(s.effect);
    bool anyPanel = false;
    for (const auto& zone : m_zones) anyPanel = anyPanel || zone.effect <= 3;
    ShowColourPanel(anyPanel);
    update();
}

void CLedMsDlg_2Light::LoadFromModel() {
    const device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    m_bLoading = true;
    const device::VeskLightRecord light = device::GetLightRecord(*mode);
    for (int z = 0; z < 2; ++z) {
        m_zones[static_cast<size_t>(z)] = device::LoadZone(light, z);
        ShowZone(z);
    }
    const int keep = m_nTarget >= 0 ? m_nTarget / device::kZoneColours : 0;
    TargetInUse(keep, m_nTarget >= 0 ? m_nTarget % device::kZoneColours : -1);
    m_bLoading = false;
    MarkLoaded();
    BuildPreview();
}

void CLedMsDlg_2Light::SaveToModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    device::VeskLightRecord light = device::GetLightRecord(*mode);
    for (int z = 0; z < 2; ++z) {
        device::ZoneLightState& s = m_zones[static_cast<size_t>(z)];
        s.speed = Slider(kZoneSpeed[z])->GetValue();
        s.brightness = Slider(kZoneBright[z])->GetValue();
        s.option = m_option[static_cast<size_t>(z)]->Checked();
        for (int k = 0; k < device::kZoneColours; ++k)
            s.colours[static_cast<size_t>(k)] = ZoneSwatch(z, k)->Colour();
        device::SaveZone(light, z, s);
    }
    device::SetLightRecord(*mode, light);
}

void CLedMsDlg_2Light::BuildPreview() {
    // Both zones at once: zone 1 on the upper half of the lit picture, zone 2 on the lower.
    PreviewZones(ZoneDescription(m_zones[0]), ZoneDescription(m_zones[1]));
}

void CLedMsDlg_2Light::SetTarget(int index) {
    m_nTarget = index;
    for (int i = 0; i < 2 * device::kZoneColours; ++i)
        Swatch(i)->SetFrameColour(i == index ? kTargetFrame : kInUseFrame);
    if (index >= 0) SetPanelColour(Swatch(index)->Colour(), false);
}

void CLedMsDlg_2Light::TargetInUse(int z, int preferred) {
    const device::ZoneLightState& s = m_zones[static_cast<size_t>(z)];
    // The panel edits a colour the mouse gets: the preferred swatch when it is in use, else the
    // first one of the zone that is.
    if (preferred >= 0 && InUse(s, preferred)) return SetTarget(z * device::kZoneColours + preferred);
    for (int k = 0; k < device::kZoneColours; ++k)
        if (InUse(s, k)) return SetTarget(z * device::kZoneColours + k);
    SetTarget(-1);
}

void CLedMsDlg_2Light::OnCommand(QObject* sender) {
    for (int z = 0; z < 2; ++z) {
        device::ZoneLightState& s = m_zones[static_cast<size_t>(z)];
        if (sender == ZoneChooser(z)) {
            if (ZoneChooser(z)->CurrentId() == s.effect) return;
            s.effect = ZoneChooser(z)->CurrentId();
            m_nZone = z;
            ShowZone(z);
            TargetInUse(z, m_nTarget / device::kZoneColours == z ? m_nTarget % device::kZoneColours : -1);
            Commit();
            return;
        }
        if (sender == m_option[static_cast<size_t>(z)].get()) {
            m_option[static_cast<size_t>(z)]->SetChecked(!m_option[static_cast<size_t>(z)]->Checked());
            m_nZone = z;
            Commit();
            return;
        }
    }
}

void CLedMsDlg_2Light::OnSlider(int id, int value, bool committed) {
    for (int z = 0; z < 2; ++z)
        if (id == kZoneSpeed[z] || id == kZoneBright[z]) m_nZone = z;
    CLedMsDlg::OnSlider(id, value, committed);
}

void CLedMsDlg_2Light::OnSwatchClick(int index, bool) {
    const int z = index / device::kZoneColours, k = index % device::kZoneColours;
    device::ZoneLightState& s = m_zones[static_cast<size_t>(z)];
    m_nZone = z;
    if (s.effect != 0) {  // a click puts the colour in or out of use
        s.selected ^= 1u << k;
        ZoneSwatch(z, k)->SetSelected((s.selected & (1u << k)) != 0);
    }
    // The panel follows: it shows and sets the clicked swatch, or, when that one went out of use,
    // the first of its zone still in use.
    TargetInUse(z, k);
    Commit();
}

void CLedMsDlg_2Light::OnSwatchColour(int index, GdiColour c) {
    if (index < 0 || index >= 2 * device::kZoneColours) return;
    m_nZone = index / device::kZoneColours;
    Swatch(index)->SetColour(c & 0xFFFFFF);
    SetTarget(index);
    Commit();
}

void CLedMsDlg_2Light::PaintLabels(QPainter& p) {
    const int left = Qt::AlignLeft;
    DrawPageText(p, Edges(36, 5, 186, 23).translated(kO), PageText("tc_ms3"), left);
    for (int z = 0; z < 2; ++z) {
        const int top = ZoneTop(z);
        DrawPageText(p, Edges(32, top, 300, top + 18), PageText("tc_ms14") + QString(" %1").arg(z + 1), left);
        if (Slider(kZoneSpeed[z])->isVisibleTo(this)) {
            DrawPageText(p, Edges(360, top + 10, 460, top + 28), PageText("tc_speed"), left);
            DrawPageText(p, Edges(360, top + 55, 460, top + 73), PageText("tc_brightness"), left);
            DrawPageText(p, Edges(56, top + 82, 300, top + 100), PageText("tc_adv_str5"), left);
        }
    }
}

}  // namespace tarsel::gui
