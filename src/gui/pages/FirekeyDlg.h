#pragma once
// CFirekeyDlg: the fire key page. A fire key makes its button fire a target button (or key)
// repeatedly on the device; the page chooses the target from a skinned menu and two byte settings
// (the first from 5 to 255, the second from 0 to 255), which the button page packs into Param.
#include <QImage>
#include <cstdint>
#include <memory>

#include "core/config/KeyInfo.h"
#include "gui/ui/MsgDlg.h"

class QLineEdit;

namespace tarsel::gui {

class CFirekeyDlg : public CSkinDialog {
    Q_OBJECT
  public:
    static constexpr QRect kTargetRect{50, 142, 205, 27};
    static constexpr QRect kFirstRect{285, 107, 70, 24};
    static constexpr QRect kSecondRect{285, 201, 70, 24};
    static constexpr int kMenuWidth = 191;

    // `current`: the button's record; a fire key opens with its target and settings.
    CFirekeyDlg(QWidget* parent, const keys::KeyInfo& current);
    ~CFirekeyDlg() override;
    bool Init() override;

    uint8_t Target() const { return m_target; }
    uint8_t FirstSetting() const { return m_first; }
    uint8_t SecondSetting() const { return m_second; }
    CPngBtn* TargetButton() const { return m_targetBtn.get(); }
    QLineEdit* Field(int i) const { return i == 0 ? m_firstEdit : m_secondEdit; }

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;
    bool event(QEvent* e) override;

  private:
    void OnEdited(QLineEdit* edit);
    // Reads both fields for OK; false keeps the page open.
    bool TakeFields();

    keys::KeyInfo m_current;
    uint8_t m_target = 0xF0;
    uint8_t m_first = 50;
    uint8_t m_second = 0;
    QImage m_logo;
    std::unique_ptr<CPngBtn> m_targetBtn;
    QLineEdit* m_firstEdit = nullptr;
    QLineEdit* m_secondEdit = nullptr;
};

}  // namespace tarsel::gui
