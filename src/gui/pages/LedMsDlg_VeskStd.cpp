/*
 * Edits one standard lighting effect of the current mouse mode: an effect chooser, a row of
 * swatches with add and remove buttons, an option check, up/down direction buttons, speed and
 * brightness sliders and the colour panel. SelectEffect loads the effect's state with
 * LoadStdEffect and lets its show flags and colour capacity decide which controls appear, and
 * ShowSwatches shows the first m_state.count swatches while keeping a shown one selected.
 * LoadFromModel first replaces an effect the mouse lacks, then writes the normalised state back
 * when it differs from the record. SaveToModel gathers the controls into m_state, and BuildPreview
 * draws from the controls, the record and the configured tail colours.
 */
#include "gui/pages/LedMsDlg_VeskStd.h"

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
// Takes edges in page coordinates and moves them by the page origin.
QRect At(int l, int t, int r, int b) { return Edges(l, t, r, b).translated(kO); }
}  // namespace

CLedMsDlg_VeskStd::CLedMsDlg_VeskStd(CMsSettingDlg* container) : CLedMsDlg(container, "CLedMsDlg_VeskStd") {
    MakeSwatches(0, kSwatches, QPoint(32, 135) + kO, 23, 3);
    m_add = MakeButton(QPoint(32, 164) + kO, "add_nr.png", "add_ov.png", "add_nr.png", false);
    m_remove = MakeButton(QPoint(32 + 21 + 8, 164) + kO, "sub_nr.png", "sub_ov.png", "sub_nr.png", false);
    MakeChooser(At(32, 70, 314, 90), "Ledmenu_nr.png", "Ledmenu_ov.png");
    m_option = MakeButton(QPoint(32, 162) + kO, "check_nr.png", "check_ov.png", "check_dn.png", true);
    m_up = MakeButton(QPoint(32, 137) + kO, "lightup_nr.png", "lightup_nr.png", "lightup_dn.png", true);
    m_down =
        MakeButton(QPoint(74, 137) + kO, "lightdown_nr.png", "lightdown_nr.png", "lightdown_dn.png", true);
    MakeSlider(kSliderSpeed, At(360, 148, 560, 161), 1, 3, true, 10);
    MakeSlider(kSliderBright, At(360, 75, 560, 88), 1, 4, true, 10);
    RefreshTexts();
    MakeColourPanel(At(750, 88, 1020, 101), 8);
    SelectOnlySwatch(0);
}

CLedMsDlg_VeskStd::~CLedMsDlg_VeskStd() = default;

void CLedMsDlg_VeskStd::RefreshTexts() {
    m_chooser->ClearList(0);
    for (const device::LightEffectItem& it : device::StdLightEffects())
        m_chooser->AddItem(0, it.id, PageText(it.textKey.c_str()));
    m_chooser->SetActiveList(0);
    // An effect missing from the list gets its name written into the chooser as plain text.
    if (!m_chooser->SelectById(m_state.effect))
        m_chooser->SetText(PageText(device::StdLightEffectName(m_state.effect).c_str()), 8);
    update();
}

void CLedMsDlg_VeskStd::ShowSwatches(int count) {
    // The count is kept within 0..kSwatches.
    m_state.count = std::clamp(count, 0, kSwatches);
    bool selectedShown = false;
    for (int i = 0; i < kSwatches; ++i) {
        CColorBtnDlg* s = Swatch(i);
        s->setVisible(i < m_state.count);
        selectedShown = selectedShown || (i < m_state.count && s->Selected());
    }
    // When no shown swatch is selected, swatch 0 becomes the selection; with a count of 0 it stays
    // hidden, and the check below leaves the panel alone.
    if (!selectedShown) SelectOnlySwatch(0);
    const int sel = FirstSelectedSwatch();
    // The panel takes the colour of the first selected swatch, but only when that swatch is shown.
    if (sel >= 0 && sel < m_state.count) SetPanelColour(Swatch(sel)->Colour(), false);
    update();
}

void CLedMsDlg_VeskStd::SelectEffect(int e) {
    const device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    m_bLoading = true;
    m_state = device::LoadStdEffect(device::GetLightRecord(*mode), e);
    Slider(kSliderSpeed)->setVisible(m_state.showSpeed);
    Slider(kSliderBright)->setVisible(m_state.showBrightness);
    m_option->setVisible(m_state.showOption);
    m_up->setVisible(m_state.showDirection);
    m_down->setVisible(m_state.showDirection);
    // Add and remove appear only for effects that carry two or more colours; the panel appears for
    // one or more.
    m_add->setVisible(m_state.capacity >= 2);
    m_remove->setVisible(m_state.capacity >= 2);
    ShowColourPanel(m_state.capacity >= 1);
    Slider(kSliderSpeed)->SetPos(m_state.speed, false);
    Slider(kSliderBright)->SetPos(m_state.brightness, false);
    m_up->SetChecked(m_state.directionUp);
    // The two direction buttons always hold opposite states, mirroring directionUp.
    m_down->SetChecked(!m_state.directionUp);
    m_option->SetChecked(m_state.option);
    for (int k = 0; k < kSwatches; ++k) Swatch(k)->SetColour(m_state.colours[static_cast<size_t>(k)]);
    // Runs after the colours are set, so the panel picks up the new effect's colour.
    ShowSwatches(m_state.count);
    if (!m_chooser->SelectById(e)) m_chooser->SetText(PageText(device::StdLightEffectName(e).c_str()), 8);
    m_bLoading = false;
    update();
}

void CLedMsDlg_VeskStd::LoadFromModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    const device::VeskLightRecord light = device::GetLightRecord(*mode);
    // An effect this mouse does not have (a profile of another mouse) shows as the nearest one.
    SelectEffect(device::ValidLightEffect(device::ConfiguredLightEncoder(), light.effect));
    // What the page shows is what the mouse gets: a record that said more (colours past what the
    // effect carries, values out of range) is brought to the shown state.
    device::VeskLightRecord shown = light;
    device::SaveStdEffect(shown, m_state);
    if (std::memcmp(&shown, &light, sizeof light) != 0) device::SetLightRecord(*mode, shown);
    MarkLoaded();
    BuildPreview();
}

void CLedMsDlg_VeskStd::SaveToModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    m_state.speed = Slider(kSliderSpeed)->GetValue();
    m_state.brightness = Slider(kSliderBright)->GetValue();
    // Only the up button is read; the down button is its complement.
    m_state.directionUp = m_up->Checked();
    m_state.option = m_option->Checked();
    for (int k = 0; k < kSwatches; ++k) m_state.colours[static_cast<size_t>(k)] = Swatch(k)->Colour();
    device::VeskLightRecord light = device::GetLightRecord(*mode);
    device::SaveStdEffect(light, m_state);
    device::SetLightRecord(*mode, light);
}

void CLedMsDlg_VeskStd::BuildPreview() {
    const device::VeskModeRecord* mode = CurrentMode();
    keys::MouseLightView v;
    v.effect = m_state.effect;
    v.effectCount = device::LightEffectCount();
    for (int k = 0; k < m_state.count; ++k) v.colours.push_back(Swatch(k)->Colour());
    // The stored colours come from this effect's slot in the record, and only when the effect
    // index lies within the record's effect range.
    if (mode && v.effect >= 0 && v.effect < device::kVeskLightEffects) {
        const device::VeskLightEffect& fx = device::GetLightRecord(*mode).effects[v.effect];
        v.stored.assign(fx.colours, fx.colours + device::kVeskLightColours);
    }
    v.speed = Slider(kSliderSpeed)->GetValue();
    v.brightness = Slider(kSliderBright)->GetValue();
    v.directionUp = m_up->Checked();
    v.tailEffects = config::ConfiguredVeskVariant().HasTailEffects();
    v.tailColours.assign(gVar.ms.clrEffectTail,
                         gVar.ms.clrEffectTail + std::clamp(gVar.ms.nClrEffectTail, 0, 7));
    Preview(keys::BuildMousePreview(v));
}

void CLedMsDlg_VeskStd::AddColour(int delta) {
    if (m_state.capacity <= 1) return;
    const int n = m_state.count + delta;
    // Worked: with capacity 4 and count 4, adding gives 5 and is ignored; with count 1, removing
    // gives 0 and is ignored.
    if (n > m_state.capacity || n < 1) return;
    ShowSwatches(n);
    Commit();
}

void CLedMsDlg_VeskStd::OnCommand(QObject* sender) {
    if (sender == m_chooser.get()) {
        // The click that opens the list reports too: only another effect changes the page.
        if (m_chooser->CurrentId() == m_state.effect) return;
        SelectEffect(m_chooser->CurrentId());
        Commit();
    } else if (sender == m_option.get()) {
        m_option->SetChecked(!m_option->Checked());
        Commit();
    } else if (sender == m_up.get() || sender == m_down.get()) {
        // Whichever of the pair was clicked ends checked and the other unchecked, even when the
        // clicked one was already checked.
        m_up->SetChecked(sender == m_up.get());
        m_down->SetChecked(sender == m_down.get());
        Commit();
    } else if (sender == m_add.get()) {
        AddColour(1);
    } else if (sender == m_remove.get()) {
        AddColour(-1);
    }
}

void CLedMsDlg_VeskStd::PaintLabels(QPainter& p) {
    const int left = Qt::AlignLeft, right = Qt::AlignRight;
    DrawPageText(p, At(36, 5, 186, 23), PageText("tc_ms3"), left);
    DrawPageText(p, At(32, 46, 232, 62), PageText("tc_ms14"), left);
    if (Swatch(0)->isVisibleTo(this)) DrawPageText(p, At(32, 111, 252, 129), PageText("tc_adv_str4"), left);
    // The labels follow the same show flags that set the controls' visibility in SelectEffect.
    if (m_state.showSpeed) {
        DrawPageText(p, At(360, 126, 560, 145), PageText("tc_speed"), left);
        DrawPageText(p, At(360, 161, 460, 181), PageText("tc_adv_str2"), left);
        DrawPageText(p, At(460, 161, 560, 181), PageText("tc_adv_str3"), right);
    }
    if (m_state.showBrightness) {
        DrawPageText(p, At(360, 53, 560, 72), PageText("tc_brightness"), left);
        DrawPageText(p, At(360, 88, 460, 108), PageText("tc_adv_str11"), left);
        DrawPageText(p, At(460, 88, 560, 108), PageText("tc_adv_str12"), right);
    }
    if (m_state.showDirection) DrawPageText(p, At(32, 109, 132, 127), PageText("tc_direct"), left);
    if (m_state.showOption) DrawPageText(p, At(56, 164, 250, 180), PageText("tc_adv_str5"), left);
}

}  // namespace tarsel::gui
