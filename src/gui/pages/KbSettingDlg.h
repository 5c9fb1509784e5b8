#pragma once
// CKbSettingDlg: the keyboard's tab: the keyboard picture (CKBColorDlg) above the keyboard lighting
// page (CLedKbDlg_TolmStd). A click on a key paints it (lighting mode, per-key colour effect) or
// opens the key function picker for it (key-assignment mode); the chosen function goes to the main
// window, which stores and applies it.
#include <QImage>

#include "gui/pages/LedKbDlg_TolmStd.h"
#include "gui/ui/PageContainer.h"

namespace tarsel::gui {

class CKBColorDlg;

class CKbSettingDlg : public CPageContainer {
    Q_OBJECT
  public:
    static constexpr QRect kLightRect = QRect(QPoint(4, 474), QPoint(1063, 666));  // (4, 474, 1064, 667)

    CKbSettingDlg(QWidget* parent, KbPageHooks hooks);
    ~CKbSettingDlg() override;
    // Builds the page at `rect` of the window; `numEnterPos` is the keyboard model's matrix
    // position of the keypad Enter.
    bool Init(const QRect& rect, int numEnterPos);
    void Refresh() override;
    void SetBusy(bool on) override;
    // Key k was given a function: framed in key-assignment mode unless it is back at its default.
    void MarkKey(int k, bool changed);

    CKBColorDlg* View() const { return m_view; }
    CLedKbDlg_TolmStd* LightPage() const { return m_light; }

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void BuildKeys(int numEnterPos);
    void MarkChangedKeys();
    void PickKeyFunction(int k);

    KbPageHooks m_hooks;
    QImage m_bg;
    CKBColorDlg* m_view = nullptr;
    CLedKbDlg_TolmStd* m_light = nullptr;
};

}  // namespace tarsel::gui
