#pragma once
// CLedPadDlg: the pad's lighting page: eleven effects, speed and brightness sliders, two direction
// buttons, seven colour swatches and the colour panel (red, green and blue sliders, colour wheel,
// eight preset colours). Every change goes into the pad area of the current profile at once, is
// previewed on the pad picture and, with ApplyNow, sent to the pad.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/keys/PadPreview.h"
#include "gui/pages/ColourPanel.h"
#include "gui/ui/Pixels.h"

namespace tarsel::device {
class CHidDev;
}
namespace tarsel::profiles {
struct ProfileRecord;
}

namespace tarsel::gui {

class CColorBtnDlg;
class CComboBtn;
class CPadMarkDlg;
class CPngBtn;
class CPngSliderBar;

struct PadPageHooks {
    std::function<profiles::ProfileRecord*()> profile;  // the current profile; may return null
    std::function<void(uint32_t flags)> apply;          // a pad apply when its worker is free
    device::CHidDev* model = nullptr;                   // the pad model (defaults for the reset)
};

class CLedPadDlg : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSliderSpeed = 148, kSliderBrightness = 149, kSliderRed = 2167;
    static constexpr GdiColour kSwatchDefaults[keys::kPadSwatches] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFF0080,
                                                                      0x03C6FA, 0x6A03FA, 0xFFFFFF};

    CLedPadDlg(QWidget* parent, const QImage& background, CPadMarkDlg* view, const PadPageHooks& hooks);
    ~CLedPadDlg() override;

    void LoadFromModel();
    void SaveToModel();
    void SelectEffect(int e);
    void SetPanelColour(GdiColour c);
    void RefreshTexts();

    // --- for the window and tests ---
    CComboBtn* EffectChooser() const { return m_effect.get(); }
    CPngSliderBar* SpeedSlider() const { return m_speed.get(); }
    CPngSliderBar* BrightnessSlider() const { return m_bright.get(); }
    CPngSliderBar* ColourSlider(int c) const { return m_colours.Slider(c); }
    CPngBtn* DirectionButton(int i) const { return m_dir[static_cast<size_t>(i)].get(); }
    CPngBtn* OptionSwitch() const { return m_option.get(); }
    CPngBtn* ResetButton() const { return m_reset.get(); }
    CColorBtnDlg* Swatch(int k) const { return m_swatches[static_cast<size_t>(k)].get(); }
    QRect PresetRect(int i) const { return m_colours.PresetRect(i); }
    GdiColour PanelColour() const { return m_colours.Colour(); }
    QString SpeedText() const { return m_speedText; }
    QString BrightnessText() const { return m_brightText; }
    keys::PadLight CurrentLight() const;
    int CurrentEffectId() const { return m_shownEffect; }

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    void Create();
    void Changed(uint32_t flags = 2);  // store, preview, quick apply
    void BuildPreview();
    int SelectedSwatch() const;

    PadPageHooks m_hooks;
    CPadMarkDlg* m_view;
    QImage m_bg, m_imgThumb;
    std::unique_ptr<CComboBtn> m_effect;
    std::unique_ptr<CPngSliderBar> m_speed, m_bright;
    std::array<std::unique_ptr<CPngBtn>, 2> m_dir;
    std::unique_ptr<CPngBtn> m_option, m_reset;
    std::array<std::unique_ptr<CColorBtnDlg>, keys::kPadSwatches> m_swatches;
    InlineColourPanel m_colours;
    keys::PadEffectControls m_shown;
    int m_shownEffect = -1;
    QString m_speedText, m_brightText;
    bool m_loading = false;
};

}  // namespace tarsel::gui
