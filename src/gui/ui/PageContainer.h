#pragma once
// CPageContainer: a page of the main window at rcSubDlg (the mouse, keyboard and pad containers,
// the macro and recoil pages). Its window shape leaves out the corner over the main window's left
// panel (mode buttons, profile list, add, delete and rename), so that clicks there reach the main
// window. The busy flag makes its pages ignore input during modal operations.
#include <QRegion>
#include <QWidget>

namespace tarsel::gui {

// The corner of every page at rcSubDlg that belongs to the main window's left panel.
constexpr QSize kLeftPanelCut{280, 310};

// The client area of a `size` page without the left-panel corner at its top left.
inline QRegion PageRegion(const QSize& size) {
    return QRegion(0, 0, size.width(), size.height()) -
           QRegion(0, 0, kLeftPanelCut.width(), kLeftPanelCut.height());
}

class CPageContainer : public QWidget {
    Q_OBJECT
  public:
    CPageContainer(QWidget* parent, const QString& name) : QWidget(parent) { setObjectName(name); }
    virtual void SetBusy(bool on) { m_bBusy = on; }
    bool Busy() const { return m_bBusy; }
    // Which of the container's pages is shown (mouse container: 1 lighting .. 4 lift-off).
    virtual void ShowPage(int page) { m_nPage = page; }
    int Page() const { return m_nPage; }
    // Redraws the pages from the current profile.
    virtual void Refresh() { ++m_nRefreshes; }
    int Refreshes() const { return m_nRefreshes; }

  protected:
    // Keeps the window shape in step with the size.
    void resizeEvent(QResizeEvent*) override { setMask(PageRegion(size())); }

  private:
    bool m_bBusy = false;
    int m_nPage = 0;
    int m_nRefreshes = 0;
};

}  // namespace tarsel::gui
