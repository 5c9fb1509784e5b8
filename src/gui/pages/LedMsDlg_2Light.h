#pragma once
// CLedMsDlg_2Light: the lighting page of a mouse with two lighting zones (MsFw bits 8-15 equal to
// 3). Per zone an effect chooser (static, breathing, colour cycle, wave, off), a speed and a
// brightness slider, an option switch and seven colour swatches: a click on a swatch puts its colour
// in or out of use; the colour panel shows and sets the clicked swatch while it is in use (framed
// brighter), else the first of its zone in use. The mouse picture shows both zones at once.
#include <array>
#include <memory>

#include "core/device/vesk/VeskLightPage.h"
#include "gui/pages/LedMsDlg.h"

namespace tarsel::gui {

class CLedMsDlg_2Light : public CLedMsDlg {
    Q_OBJECT
  public:
    static constexpr int kZoneSpeed[2] = {148, 153}, kZoneBright[2] = {149, 154};

    explicit CLedMsDlg_2Light(CMsSettingDlg* container);
    ~CLedMsDlg_2Light() override;

    void LoadFromModel() override;
    void SaveToModel() override;
    void RefreshTexts() override;

    // --- state, for tests ---
    const device::ZoneLightState& Zone(int z) const { return m_zones[static_cast<size_t>(z)]; }
    CComboBtn* ZoneChooser(int z) const { return z == 0 ? m_chooser.get() : m_chooser2.get(); }
    CPngBtn* ZoneOption(int z) const { return m_option[static_cast<size_t>(z)].get(); }
    CColorBtnDlg* ZoneSwatch(int z, int k) const { return Swatch(z * device::kZoneColours + k); }
    int PreviewZone() const { return m_nZone; }  // the zone changed last
    int PanelSwatch() const { return m_nTarget; }

  protected:
    void BuildPreview() override;
    void OnCommand(QObject* sender) override;
    void OnSlider(int id, int value, bool committed) override;
    void OnSwatchClick(int index, bool wasUnselected) override;
    void OnSwatchColour(int index, GdiColour c) override;
    int PanelTarget() const override { return m_nTarget; }
    void PaintLabels(QPainter& p) override;

  private:
    void ShowZone(int z);
    // Makes swatch `index` (-1: none) the one the colour panel shows and sets, framed brighter.
    void SetTarget(int index);
    // The panel's swatch in zone z: swatch `preferred` when it is in use, else the first in use.
    void TargetInUse(int z, int preferred);
    int ZoneTop(int z) const;

    std::unique_ptr<CComboBtn> m_chooser2;
    std::array<std::unique_ptr<CPngBtn>, 2> m_option;
    std::array<device::ZoneLightState, 2> m_zones;
    int m_nZone = 0;    // the zone changed last
    int m_nTarget = 0;  // the swatch the panel sets
};

}  // namespace tarsel::gui
