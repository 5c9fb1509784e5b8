#pragma once
// CDpiGridDlg: one level tile of the DPI page (and, in tenths, of the lift-off page). Shows its
// value (X, and Y below it in the separate-X/Y layout) on its picture; the selected tile uses the
// pressed picture and white text, the device's current level the mark colour. A click posts
// kMsgTileClick (0x43F) to the page.
#include <QImage>
#include <QWidget>

#include "gui/ui/Pixels.h"

class QPainter;

namespace tarsel::gui {

class CDpiGridDlg : public QWidget {
    Q_OBJECT
  public:
    enum Display { kValue, kValueXY, kTenths };

    CDpiGridDlg(QWidget* parent, int index);
    // Pictures from the selected skin folder: dpigrid_nr/dn.png, DpiGridXY_nr/dn.png for kValueXY.
    void SetDisplay(Display d);
    Display DisplayMode() const { return m_display; }
    void SetValues(int x, int y) { m_nX = x, m_nY = y, update(); }
    int X() const { return m_nX; }
    int Y() const { return m_nY; }
    void SetSelected(bool on) { m_bSelected = on, update(); }
    bool Selected() const { return m_bSelected; }
    void SetDeviceCurrent(bool on) { m_bDevice = on, update(); }
    bool DeviceCurrent() const { return m_bDevice; }
    int Index() const { return m_nIndex; }
    // The text colour this tile draws with now.
    GdiColour TextColour() const;
    QString Text() const;
    QImage Render() const;
    void Draw(QPainter& p) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    int m_nIndex;
    Display m_display = kValue;
    int m_nX = 0, m_nY = 0;
    bool m_bSelected = false, m_bDevice = false;
    QImage m_imgNormal, m_imgDown;
    QFont m_font;
};

}  // namespace tarsel::gui
