#include "gui/keys/KeyFunPickDlg.h"

namespace tarsel::gui {

CKeyFunPickDlg::CKeyFunPickDlg(QWidget* parent, const keys::KeyInfo& current, Options options)
    : CSkinDialog(parent), m_result(current), m_options(options) {}

CKeyFunPickDlg::~CKeyFunPickDlg() = default;

bool CKeyFunPickDlg::Init() { return CSkinDialog::Init(); }

}  // namespace tarsel::gui
