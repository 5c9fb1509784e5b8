#pragma once
// CLedMsDlg: what the three mouse lighting pages share. A lighting page edits the lighting of the
// current mode of the current profile: every change is stored in the mode's lighting record at
// once (SaveToModel), previewed on the mouse picture (BuildPreview) and, with ApplyNow, sent to the
// mouse by a quick apply of the general block. The base holds the effect chooser, the reset button,
// up to ten colour swatches and the colour panel (wheel, ring, red/green/blue sliders with their
// values, current colour and eight preset squares); the page classes place and drive them.
#include <QImage>
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "gui/pages/MsSettingDlg.h"
#include "gui/pages/PageCommon.h"
#include "gui/ui/Pixels.h"

namespace tarsel::gui {

class CColorBtnDlg;
class CComboBtn;
class CPngBtn;
class CPngSliderBar;

class CLedMsDlg : public CMsSubPage {
    Q_OBJECT
  public:
    static constexpr int kSliderSpeed = 148, kSliderBright = 149, kSliderExtra1 = 150, kSliderExtra2 = 151,
                         kSliderSpeed2 = 152;
    static constexpr int kSliderRed = 2167, kSliderGreen = 2168, kSliderBlue = 2169;
    static constexpr int kSwatches = 10;           // the standard page's
    static constexpr int kMaxSwatches = 14;        // two zones of seven
    static constexpr uint32_t kApplyFlags = 0x02;  // general block
    // The page's controls lie below the mouse picture and the button list: the layout's (0, 0) is
    // this point of the page.
    static constexpr QPoint kOrigin{0, 400};

    CLedMsDlg(CMsSettingDlg* container, const char* name);
    ~CLedMsDlg() override;
    void Reload() override { LoadFromModel(); }

    // The current mode's lighting -> the page (and the preview).
    virtual void LoadFromModel() = 0;
    // The page -> the current mode's lighting record.
    virtual void SaveToModel() = 0;
    // The effect names again from the texts.
    virtual void RefreshTexts() = 0;
    // The lighting defaults of the current mode, then the change pipeline.
    void Reset();

    // --- state, for the window and tests ---
    CComboBtn* EffectChooser() const { return m_chooser.get(); }
    CPngBtn* ResetButton() const { return m_reset.get(); }
    CColorBtnDlg* Swatch(int i) const { return m_swatches[static_cast<size_t>(i)].get(); }
    CPngSliderBar* Slider(int id) const;
    QRect WheelRect() const { return m_wheelRect; }
    QRect PresetRect(int i) const { return m_presets[static_cast<size_t>(i)]; }
    bool ColourPanelShown() const { return m_bPanel; }
    GdiColour PanelColour() const { return m_clrPanel; }
    const std::vector<uint32_t>& LastPreview() const { return m_preview; }
    int QuickApplies() const { return m_nQuickApplies; }  // requests made so far
    QImage Render();

  protected:
    // --- building ---
    CPngSliderBar* MakeSlider(int id, const QRect& r, int min, int max, bool filled, int thumbSize);
    void MakeChooser(const QRect& r, const char* normal, const char* over);
    // Swatches first .. first + count - 1, in a row from `at`.
    void MakeSwatches(int first, int count, QPoint at, int size, int gap);
    // The colour panel with the red slider at `red` (the others below it, `gap` pixels apart).
    void MakeColourPanel(const QRect& red, int gap);
    std::unique_ptr<CPngBtn> MakeButton(QPoint at, const char* normal, const char* over, const char* down,
                                        bool check);
    void ShowColourPanel(bool on);

    // --- the change pipeline: store, preview, quick apply ---
    void Commit();
    virtual void BuildPreview() = 0;
    // Hands a description to the mouse picture (with ShowEffect, once the lighting was loaded).
    void Preview(const std::vector<uint32_t>& description);
    // Two lighting zones: one description for the upper half of the lit picture, one for the lower.
    void PreviewZones(const std::vector<uint32_t>& upper, const std::vector<uint32_t>& lower);
    void MarkLoaded() { m_bLoaded = true; }

    // The panel colour: sliders and values follow; with `toSwatch` the first selected visible swatch
    // takes it and the change pipeline runs.
    void SetPanelColour(GdiColour c, bool toSwatch);
    void SelectOnlySwatch(int index);
    int FirstSelectedSwatch() const;
    // The swatch the panel colour goes to (the first selected one).
    virtual int PanelTarget() const { return FirstSelectedSwatch(); }

    // --- input, after the base has handled what it owns ---
    virtual void OnSlider(int id, int value, bool committed);
    virtual void OnCommand(QObject* sender) = 0;
    virtual void OnSwatchClick(int index, bool wasUnselected);
    virtual void OnSwatchColour(int index, GdiColour c);
    // Page texts over the background and the colour panel.
    virtual void PaintLabels(QPainter& p) = 0;
    // A slider's value text ("%d" unless the page says otherwise).
    virtual QString SliderText(int id, int value) const;
    void DrawSliderEnds(QPainter& p, CPngSliderBar* s, const char* title, const char* left,
                        const char* right);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

    std::unique_ptr<CComboBtn> m_chooser;
    std::unique_ptr<CPngBtn> m_reset;
    std::array<std::unique_ptr<CColorBtnDlg>, kMaxSwatches> m_swatches;
    std::map<int, std::unique_ptr<CPngSliderBar>> m_sliders;
    bool m_bLoading = false;

  private:
    QImage m_wheel, m_ring, m_imgThumb, m_imgMark, m_imgRgbThumb;
    QRect m_wheelRect;
    std::array<QRect, 8> m_presets{};
    bool m_bPanel = false;
    bool m_bLoaded = false;
    GdiColour m_clrPanel = 0xFFC704;
    std::vector<uint32_t> m_preview;
    int m_nQuickApplies = 0;
};

// The lighting page of the configured mouse: CLedMsDlg_VeskStd, CLedMsDlg_2Light or
// CLedMsDlg_VeskSig as its MsFw says.
CLedMsDlg* MakeLightPage(CMsSettingDlg* container);

}  // namespace tarsel::gui
