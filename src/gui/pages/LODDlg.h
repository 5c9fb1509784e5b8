#pragma once
// CLODDlg: the lift-off distance page of the mouse (only with ShowLOD). Two layouts, chosen by the
// LODBar option: levels (up to eight tiles in tenths of a millimetre, one of them the device's
// current level, a levels chooser, a slider for the selected tile and the off switch) or a bar (one
// value set with a slider, shown in millimetres). Every change goes into the current mode of the
// current profile at once; with ApplyNow a committed change asks for a quick apply of the lift-off
// step.
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "core/device/vesk/VeskPageModel.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/pages/PageCommon.h"

namespace tarsel::gui {

class CComboBtn;
class CDpiGridDlg;
class CPngBtn;
class CPngSliderBar;

class CLODDlg : public CMsSubPage {
    Q_OBJECT
  public:
    static constexpr int kSliderLevels = 289, kSliderBar = 290;
    static constexpr uint32_t kApplyFlags = 0x20;  // lift-off

    // The container leaves its top-left corner to the window's left panel: the layout's (0, 0) is
    // this point of the page, below that corner.
    static constexpr QPoint kOrigin{0, 310};

    explicit CLODDlg(CMsSettingDlg* container);
    ~CLODDlg() override;
    void Reload() override { LoadFromModel(); }

    void LoadFromModel();
    // Saves only while the page is visible and a profile exists.
    void SaveToModel();
    // The device's current level; both do nothing in the bar layout or beyond the levels in use.
    void MarkDeviceLevel(int index);
    void SelectLevel(int index);
    void Reset();
    // Tenths of a millimetre of level `index` (the popup's value), -1 when there is none.
    int LevelValue(int index) const;
    // A device report of level `index`: marks and selects it; returns its value as LevelValue.
    int OnDeviceLevel(int index) {
        MarkDeviceLevel(index);
        SelectLevel(index);
        return LevelValue(index);
    }

    // --- state, for the window and tests ---
    bool BarLayout() const { return m_bBar; }
    const std::vector<int>& ValueList() const { return m_list; }
    const device::LodPageLevels& Levels() const { return m_levels; }
    int SelectedLevel() const { return m_nSelected; }
    int DeviceLevel() const { return m_nDevice; }
    CDpiGridDlg* Tile(int i) const { return m_tiles[static_cast<size_t>(i)].get(); }
    CPngSliderBar* Slider() const { return m_slider.get(); }
    CComboBtn* LevelsChooser() const { return m_levelsBtn.get(); }
    CPngBtn* OffSwitch() const { return m_switch.get(); }
    CPngBtn* ResetButton() const { return m_reset.get(); }
    QString MillimetreText() const { return m_mmText; }
    QImage Render();

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void Layout();
    void ShowLevels(int count);
    enum class Change { kValue, kCount, kOff, kAll };
    // Stores what `what` names and, with ApplyNow, asks for the quick apply.
    void Commit(Change what);
    void UpdateMillimetres();

    QImage m_imgThumb;
    std::vector<int> m_list;
    bool m_bBar = false;
    std::array<std::unique_ptr<CDpiGridDlg>, device::kLodPageLevels> m_tiles;
    std::unique_ptr<CPngSliderBar> m_slider;
    std::unique_ptr<CComboBtn> m_levelsBtn;
    std::unique_ptr<CPngBtn> m_switch, m_reset;
    QImage m_imgOn, m_imgOff;
    device::LodPageLevels m_levels;
    int m_nSelected = 0;
    int m_nDevice = -1;
    QString m_mmText;
};

}  // namespace tarsel::gui
