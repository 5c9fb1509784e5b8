#pragma once
// CLedKbDlg_TolmStd: the keyboard's lighting page below the keyboard picture: the mode switch
// (key assignment or lighting), the effect chooser, speed and brightness sliders, option switch,
// direction buttons, the effect colour swatch and the colour panel; for the per-key colour effect
// the group chooser and the paint and fill swatches with which keys are painted on the picture.
// Every change goes into the keyboard area of the current profile at once, is previewed on the
// keyboard picture and, with ApplyNow, sent to the keyboard.
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "gui/pages/ColourPanel.h"
#include "gui/ui/Pixels.h"

namespace tarsel::device {
class CHidDev;
}
namespace tarsel::profiles {
struct ProfileRecord;
}
namespace tarsel::keys {
struct KeyInfo;
}

namespace tarsel::gui {

class CColorBtnDlg;
class CComboBtn;
class CKBColorDlg;
class CPngBtn;
class CPngSliderBar;

struct KbPageHooks {
    std::function<profiles::ProfileRecord*()> profile;  // the current profile; may return null
    std::function<void(uint32_t flags)> apply;          // a keyboard quick apply
    device::CHidDev* model = nullptr;                   // the keyboard model (defaults of a reset)
    // The main window stores the function picked for key k and applies it (key function picker).
    std::function<void(int k, const keys::KeyInfo& ki)> storeKey;
};

class CLedKbDlg_TolmStd : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSliderSpeed = 148, kSliderBrightness = 149, kSliderRed = 2167;
    static constexpr int kEffectSwatches = 7;  // the effect swatch and six hidden ones
    static constexpr int kPaintSwatch = 272, kFillSwatch = 273;
    static constexpr int kPaintedKeys = 132;  // keys that carry a per-key colour

    CLedKbDlg_TolmStd(QWidget* parent, const QImage& background, CKBColorDlg* view, const KbPageHooks& hooks);
    ~CLedKbDlg_TolmStd() override;

    void LoadFromModel();
    void SaveToModel();
    void SelectEffect(int e);
    void RefreshTexts();
    void Reskin() {}
    // The panel colour; the active swatch takes it.
    void SetPanelColour(GdiColour c);
    // A key clicked (0x481) and a selection made (0x482) on the picture, in lighting mode.
    void OnKeyClicked(int k);
    void OnKeysSelected();
    bool AssignMode() const;

    // --- for the window and tests ---
    CComboBtn* EffectChooser() const { return m_effect.get(); }
    CComboBtn* GroupChooser() const { return m_group.get(); }
    CPngBtn* ModeSwitch() const { return m_mode.get(); }
    CPngBtn* OptionSwitch() const { return m_option.get(); }
    CPngBtn* DirectionButton(int i) const { return m_dir[static_cast<size_t>(i)].get(); }
    CPngBtn* ResetButton() const { return m_reset.get(); }
    CPngSliderBar* SpeedSlider() const { return m_speed.get(); }
    CPngSliderBar* BrightnessSlider() const { return m_bright.get(); }
    CPngSliderBar* ColourSlider(int c) const { return m_colours.Slider(c); }
    CColorBtnDlg* EffectSwatch() const { return m_swatches[0].get(); }
    CColorBtnDlg* PaintSwatch() const { return m_paint.get(); }
    CColorBtnDlg* FillSwatch() const { return m_fill.get(); }
    QRect PresetRect(int i) const { return m_colours.PresetRect(i); }
    QString SpeedText() const { return m_speedText; }
    QString BrightnessText() const { return m_brightText; }
    bool PerKeyEffect() const;
    QImage Render();

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    void Create();
    uint8_t* Profile() const;
    // SaveToModel, then with ApplyNow a keyboard quick apply with `flags`.
    void Store(uint32_t flags);
    void BuildPreview(int kind = -1);
    void ShowLightControls(bool on);
    void LoadGroupColours();
    void SetActiveSwatch(CColorBtnDlg* s);
    void SwatchColour(int index, GdiColour c);
    bool GroupEditable() const;
    int Group() const;

    KbPageHooks m_hooks;
    CKBColorDlg* m_view;
    QImage m_bg, m_imgThumb;
    std::unique_ptr<CComboBtn> m_effect, m_group;
    std::unique_ptr<CPngSliderBar> m_speed, m_bright;
    std::array<std::unique_ptr<CPngBtn>, 2> m_dir;
    std::unique_ptr<CPngBtn> m_mode, m_option, m_reset;
    std::array<std::unique_ptr<CColorBtnDlg>, kEffectSwatches> m_swatches;
    std::unique_ptr<CColorBtnDlg> m_paint, m_fill;
    CColorBtnDlg* m_active = nullptr;
    InlineColourPanel m_colours;
    int m_shownEffect = -1;
    QString m_speedText, m_brightText;
    bool m_loading = false;
};

}  // namespace tarsel::gui
