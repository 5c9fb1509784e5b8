#pragma once
// CLedMsDlg_VeskSig: the lighting page of the other Vesk mice (MsFw above 0xFF whose bits 8-15 are
// not 3). Five effects (static, breathing, colour cycle, spectrum, wave), a sub-mode chooser for
// effects 2 to 4 (single colour, breathing, multicolour), a speed slider in steps of seconds (4S-8S,
// or 1S-6S for the wave), a brightness slider in quarters and two extra sliders of the sub-modes;
// mice with MsFw 0x200..0x2FF have the colour panel and a colour for effects 1 and 2 instead of the
// sub-modes.
#include <memory>

#include "core/device/vesk/VeskLightPage.h"
#include "gui/pages/LedMsDlg.h"

namespace tarsel::gui {

class CLedMsDlg_VeskSig : public CLedMsDlg {
    Q_OBJECT
  public:
    explicit CLedMsDlg_VeskSig(CMsSettingDlg* container);
    ~CLedMsDlg_VeskSig() override;

    void LoadFromModel() override;
    void SaveToModel() override;
    void RefreshTexts() override;
    void SelectEffect(int e);

    // --- state, for tests ---
    const device::SigLightState& State() const { return m_state; }
    CComboBtn* SubModeChooser() const { return m_sub.get(); }
    QString ValueText(int sliderId) const;
    // The title drawn over a slider.
    QString SliderTitle(int sliderId) const;

  protected:
    void BuildPreview() override;
    void OnCommand(QObject* sender) override;
    void OnSwatchClick(int index, bool wasUnselected) override;
    QString SliderText(int id, int value) const override;
    void PaintLabels(QPainter& p) override;

  private:
    void ShowControls();

    device::SigLightState m_state;
    std::unique_ptr<CComboBtn> m_sub;
    bool m_bPanelMouse = false;
};

}  // namespace tarsel::gui
