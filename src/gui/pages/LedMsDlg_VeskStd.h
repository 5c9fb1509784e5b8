#pragma once
// CLedMsDlg_VeskStd: the standard mouse lighting page (mice whose MsFw is at most 0xFF). An effect
// chooser; per effect, as its option record says, a speed slider (1-3), a brightness slider (1-4),
// the direction pair, an option switch and up to ten colour swatches with add and remove buttons;
// the colour panel for effects that take colours; and a reset button. The swatches in use show
// exactly the colours the mouse receives.
#include <memory>

#include "core/device/vesk/VeskLightPage.h"
#include "gui/pages/LedMsDlg.h"

namespace tarsel::gui {

class CLedMsDlg_VeskStd : public CLedMsDlg {
    Q_OBJECT
  public:
    explicit CLedMsDlg_VeskStd(CMsSettingDlg* container);
    ~CLedMsDlg_VeskStd() override;

    void LoadFromModel() override;
    void SaveToModel() override;
    void RefreshTexts() override;
    // Shows effect e with the values the current mode holds for it.
    void SelectEffect(int e);

    // --- state, for tests ---
    int Effect() const { return m_state.effect; }
    const device::StdLightState& State() const { return m_state; }
    CPngBtn* AddButton() const { return m_add.get(); }
    CPngBtn* RemoveButton() const { return m_remove.get(); }
    CPngBtn* OptionSwitch() const { return m_option.get(); }
    CPngBtn* DirectionUp() const { return m_up.get(); }
    CPngBtn* DirectionDown() const { return m_down.get(); }

  protected:
    void BuildPreview() override;
    void OnCommand(QObject* sender) override;
    void PaintLabels(QPainter& p) override;

  private:
    void ShowSwatches(int count);
    void AddColour(int delta);

    device::StdLightState m_state;
    std::unique_ptr<CPngBtn> m_add, m_remove, m_option, m_up, m_down;
};

}  // namespace tarsel::gui
