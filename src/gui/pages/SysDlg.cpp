#include "gui/pages/SysDlg.h"

namespace tarsel::gui {

CSysDlg::CSysDlg(CMsSettingDlg* container) : CMsSubPage(container, CMsSettingDlg::kKindSystem, "CSysDlg") {}

void CSysDlg::Reload() { update(); }

void CSysDlg::ShowReportRate(int code) {
    m_nRateCode = code;
    update();
}

}  // namespace tarsel::gui
