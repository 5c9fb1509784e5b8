#pragma once
// CPadSettingDlg: the pad's tab: the pad picture with its light ring previewed (CPadMarkDlg) above
// the pad lighting page (CLedPadDlg).
#include <QImage>

#include "gui/pages/LedPadDlg.h"
#include "gui/ui/PageContainer.h"

namespace tarsel::gui {

class CPadMarkDlg;

class CPadSettingDlg : public CPageContainer {
    Q_OBJECT
  public:
    static constexpr QRect kLightRect = QRect(QPoint(4, 474), QPoint(1063, 666));  // (4, 474, 1064, 667)

    CPadSettingDlg(QWidget* parent, PadPageHooks hooks);
    ~CPadSettingDlg() override;
    // Builds the page at `rect` of the window; false when the pad picture's mask does not fit it.
    bool Init(const QRect& rect);
    void Refresh() override;
    void SetBusy(bool on) override;

    CPadMarkDlg* MarkView() const { return m_mark; }
    CLedPadDlg* LightPage() const { return m_light; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    PadPageHooks m_hooks;
    QImage m_bg;
    CPadMarkDlg* m_mark = nullptr;
    CLedPadDlg* m_light = nullptr;
};

}  // namespace tarsel::gui
