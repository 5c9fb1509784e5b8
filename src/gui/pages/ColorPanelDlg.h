#pragma once
// CColorPanelDlg: the modal colour panel. A palette of 5 x 8 cells, a spectrum and red, green and
// blue entry fields choose the colour; OK gives it back. A channel that is not a number from 0 to
// 255 is refused with "The maximum RGB value is 255." and the colour stays.
#include <QPoint>
#include <array>

#include "gui/ui/MsgDlg.h"

class QLineEdit;

namespace tarsel::gui {

class CColorPanelDlg : public CSkinDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 385, kHeight = 265;
    static constexpr int kEditIds[3] = {4101, 4102, 4103};
    static constexpr QPoint kSwatchBox{292, 25};  // current colour, 70 x 70
    static constexpr QRect kSpectrum{30, 185, 230, 60};

    CColorPanelDlg(QWidget* parent, GdiColour initial);
    bool Init() override;

    GdiColour Colour() const { return m_clr; }
    QLineEdit* Edit(int channel) const { return m_edits[static_cast<size_t>(channel)]; }
    // Rectangle of palette cell (row, column).
    static QRect CellRect(int row, int col) { return QRect(30 + 30 * col, 25 + 29 * row, 20, 19); }
    // The position the next panel opens at (both 0: centred on its parent).
    static QPoint RememberedPosition();

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

  private:
    void OnEdited();
    // The three fields as the colour; false (and the message shown) when one is not a channel.
    bool TakeTypedColour();
    void FillEdits();

    GdiColour m_clr;
    bool m_bArmed = false;
    bool m_bFilling = false;
    std::array<QLineEdit*, 3> m_edits{};
};

}  // namespace tarsel::gui
