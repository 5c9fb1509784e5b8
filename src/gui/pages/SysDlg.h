#pragma once
// CSysDlg: the mouse's settings sub-page: the desktop pointer settings of the current mode (speed,
// scroll lines or one screen at a time, double-click time, enhanced precision), the report rate,
// the debounce time, lift-off value 0 and the calibration switch. Every change goes into the
// current profile at once and, with ApplyNow, to the mouse by a quick apply of its part.
#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "gui/pages/MsSettingDlg.h"

namespace tarsel::gui {

class CPngBtn;
class CPngSliderBar;

class CSysDlg : public CMsSubPage {
    Q_OBJECT
  public:
    enum Slider { kSpeed, kScroll, kDoubleClick, kRate, kDebounce, kLiftOff, kSliders };
    enum Check { kPrecision, kOneScreen, kCalibration, kChecks };
    // Slider ids of the messages (the lift-off slider has none of its own).
    static constexpr int kSliderIds[kSliders] = {129, 131, 130, 128, 132, 133};

    explicit CSysDlg(CMsSettingDlg* container);
    ~CSysDlg() override;

    // Controls from the current mode of the current profile.
    void Reload() override;
    // Every control into the current mode of the current profile (after a reset).
    void SaveToModel();
    // The current mode's system defaults, then the controls; saves and asks for a quick apply.
    void Reset();
    // A report-rate code 1..4 reported by the mouse (125, 250, 500, 1000 reports a second).
    void ShowReportRate(int code);
    int ShownReportRateCode() const { return m_nRateCode; }

    CPngSliderBar* SliderBar(Slider s) const { return m_sliders[s].get(); }
    CPngBtn* CheckBox(Check c) const { return m_checks[c].get(); }
    CPngBtn* ResetButton() const { return m_reset.get(); }
    const std::vector<int>& Values(Slider s) const { return m_values[s]; }
    // The value text beside a slider.
    QString ValueText(Slider s) const;

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void MakeSlider(Slider s, QPoint at);
    void MakeCheck(Check c, QPoint at, const char* nr, const char* ov, const char* dn);
    void OnSlider(int sliderId, bool released);
    void SaveSlider(Slider s);
    void SaveCheck(Check c);
    void OnCheck(QObject* sender);
    bool Shown(Slider s) const;
    // Where the page title is drawn (the reset button stands right of it).
    QRect TitleRect() const;

    std::array<std::unique_ptr<CPngSliderBar>, kSliders> m_sliders;
    std::array<std::unique_ptr<CPngBtn>, kChecks> m_checks;
    std::unique_ptr<CPngBtn> m_reset;
    std::array<std::vector<int>, kSliders> m_values;
    QImage m_thumb;
    int m_nRateCode = 0;
};

}  // namespace tarsel::gui
