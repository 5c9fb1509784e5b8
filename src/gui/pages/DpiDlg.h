#pragma once
// CDpiDlg: the DPI page of the mouse. It edits the DPI levels of the current mode of the current
// profile: how many levels are in use (levels chooser), each level's X and Y (a tile per level and
// the X and Y sliders over the sensor's steps), whether X and Y are separate, and, with
// ShowDpiColor, each level's colour (a swatch under each tile, the colour wheel, three colour
// sliders and eight preset squares). Every change goes into the profile at once; with ApplyNow a
// committed change also asks for a quick apply of the general block.
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "core/device/vesk/VeskPageModel.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/pages/PageCommon.h"
#include "gui/ui/Pixels.h"

namespace tarsel::gui {

class CColorBtnDlg;
class CComboBtn;
class CDpiGridDlg;
class CPngBtn;
class CPngSliderBar;

class CDpiDlg : public CMsSubPage {
    Q_OBJECT
  public:
    static constexpr int kSliderX = 131, kSliderY = 132;
    static constexpr int kSliderRed = 2167, kSliderGreen = 2168, kSliderBlue = 2169;
    static constexpr uint32_t kApplyFlags = 0x02;  // general block

    // The page's controls lie below the mouse picture and the button list, which the container
    // shows above its DPI page: the layout's (0, 0) is this point of the page.
    static constexpr QPoint kOrigin{0, 400};

    explicit CDpiDlg(CMsSettingDlg* container);
    ~CDpiDlg() override;
    // Loads the current profile; after a change of sensor the controls are laid out again first.
    void Reload() override;

    // Places the controls for the current sensor (at start and when the sensor changes).
    void LayoutForSensor();
    void LoadFromModel();
    void SaveToModel();
    // The level the device reports as current (drawn in clrDpiMark); ignored beyond the offered levels.
    void MarkDeviceLevel(int index);
    // A device report: the level becomes the device tile and the selected one.
    void OnDeviceLevel(int index) {
        MarkDeviceLevel(index);
        SelectLevel(index);
    }
    void SelectLevel(int index);
    void Reset();

    // --- state, for the window and tests ---
    bool SeparateLayout() const { return m_bXYLayout; }
    int SelectedLevel() const { return m_nSelected; }
    int DeviceLevel() const { return m_nDevice; }
    const device::DpiPageLevels& Levels() const { return m_levels; }
    CDpiGridDlg* Tile(int i) const { return m_tiles[static_cast<size_t>(i)].get(); }
    CColorBtnDlg* Swatch(int i) const { return m_swatches[static_cast<size_t>(i)].get(); }
    CPngSliderBar* SliderX() const { return m_sliderX.get(); }
    CPngSliderBar* SliderY() const { return m_sliderY.get(); }
    CPngSliderBar* ColourSlider(int channel) const { return m_rgb[static_cast<size_t>(channel)].get(); }
    CPngBtn* SeparateBox() const { return m_check.get(); }
    CComboBtn* LevelsChooser() const { return m_levelsBtn.get(); }
    CPngBtn* ResetButton() const { return m_reset.get(); }
    QRect WheelRect() const { return m_wheelRect; }
    QRect PresetRect(int i) const { return m_presets[static_cast<size_t>(i)]; }
    GdiColour PanelColour() const { return m_clrPanel; }
    QImage Render();

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    void OnSlider(int id, int value, bool committed);
    void OnCommand(QObject* sender);
    void ShowLevels(int count);
    void Commit();
    void SetPanelColour(GdiColour c, bool toSwatch);
    void MakeSlider(std::unique_ptr<CPngSliderBar>& s, int id, const QRect& r);
    void PaintPage(QPainter& p);

    QImage m_wheel, m_ring;
    QImage m_imgThumb, m_imgMark, m_imgRgbThumb;
    std::array<std::unique_ptr<CDpiGridDlg>, 10> m_tiles;
    std::array<std::unique_ptr<CColorBtnDlg>, 10> m_swatches;
    std::unique_ptr<CPngSliderBar> m_sliderX, m_sliderY;
    std::array<std::unique_ptr<CPngSliderBar>, 3> m_rgb;
    std::unique_ptr<CPngBtn> m_check, m_reset;
    std::unique_ptr<CComboBtn> m_levelsBtn;
    device::DpiPageLevels m_levels;
    std::vector<int> m_steps;
    int m_nLayoutSensor = 0;  // the sensor the controls were laid out for
    bool m_bXYLayout = false;
    bool m_bColours = false;
    int m_nSelected = 0;
    int m_nDevice = -1;
    GdiColour m_clrPanel = 0;
    QRect m_wheelRect;
    std::array<QRect, 8> m_presets{};
    bool m_bLoading = false;
};

}  // namespace tarsel::gui
