#pragma once
// CSysDlg: the mouse's settings sub-page: the desktop pointer settings of the current mode, the
// report rate, the debounce time, a lift-off value and the calibration switch.
#include "gui/pages/MsSettingDlg.h"

namespace tarsel::gui {

class CSysDlg : public CMsSubPage {
    Q_OBJECT
  public:
    explicit CSysDlg(CMsSettingDlg* container);
    void Reload() override;
    // A report-rate code 1..4 reported by the mouse (125, 250, 500, 1000 reports a second).
    void ShowReportRate(int code);
    int ShownReportRateCode() const { return m_nRateCode; }

  private:
    int m_nRateCode = 0;
};

}  // namespace tarsel::gui
