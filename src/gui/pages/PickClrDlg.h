#pragma once
// CPickClrDlg: the modal chooser among the configured pick colours (PickColor of the mouse
// section, at most 15). One swatch per colour; a click selects only that one; OK gives the colour
// of the selected swatch. Without msg_nr.png the dialog closes at once.
#include <memory>
#include <vector>

#include "gui/ui/MsgDlg.h"

namespace tarsel::gui {

class CColorBtnDlg;

class CPickClrDlg : public CSkinDialog {
    Q_OBJECT
  public:
    static constexpr int kSwatchSize = 28;
    static constexpr int kSwatchTop = 90;

    CPickClrDlg(QWidget* parent, const QString& message, const QString& title = QStringLiteral("Tips"));
    ~CPickClrDlg() override;
    bool Init() override;

    GdiColour Colour() const { return m_clr; }
    int SwatchCount() const { return static_cast<int>(m_swatches.size()); }
    CColorBtnDlg* Swatch(int i) const { return m_swatches[static_cast<size_t>(i)].get(); }
    // Gap between swatches for n colours: 20 up to 9, 10 up to 12, 6 beyond.
    static int SwatchGap(int n);

  protected:
    bool event(QEvent* e) override;
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;

  private:
    QString m_message;
    GdiColour m_clr = 0x0000FF;
    std::vector<std::unique_ptr<CColorBtnDlg>> m_swatches;
};

}  // namespace tarsel::gui
