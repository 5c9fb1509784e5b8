#pragma once
// CNewBulletDlg: makes a new recoil pattern from a name, a bullet count, the hold time of each
// shot, the interval after each step, the Y step per bullet and a one-click-only box.
#include <QString>
#include <array>
#include <memory>

#include "core/keys/MacroEntries.h"
#include "gui/ui/MsgDlg.h"

class QLineEdit;

namespace tarsel::gui {

class CNewBulletDlg : public CSkinDialog {
    Q_OBJECT
  public:
    explicit CNewBulletDlg(QWidget* parent);
    ~CNewBulletDlg() override;
    bool Init() override;

    QString Name() const;
    keys::RecoilPatternRequest Request() const;
    QLineEdit* NameEdit() const { return m_edits[0]; }
    QLineEdit* CountEdit() const { return m_edits[1]; }
    QLineEdit* HoldEdit() const { return m_edits[2]; }
    QLineEdit* IntervalEdit() const { return m_edits[3]; }
    QLineEdit* StepEdit() const { return m_edits[4]; }
    CPngBtn* OneClickBox() const { return m_oneClick.get(); }
    bool HintShown() const { return m_bHint; }

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;

  private:
    void OnNameEdited();
    void LimitCount();
    std::array<QLineEdit*, 5> m_edits{};
    std::unique_ptr<CPngBtn> m_oneClick;
    bool m_bHint = false;
};

}  // namespace tarsel::gui
