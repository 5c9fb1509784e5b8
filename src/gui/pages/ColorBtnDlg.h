#pragma once
// CColorBtnDlg: a colour swatch. Pages place one wherever a colour is shown; a click (open mode 1)
// or a double-click (open mode 2) opens a colour picker on it: the colour panel (CColorPanelDlg)
// or the chooser among the configured pick colours (CPickClrDlg).
//
// Messages: kMsgSwatchClick (0x43E) to the parent on every click, wParam 1 when the swatch was not
// selected before, lParam = index; kMsgSwatchColour (0x461) to the parent after a picker gave a new
// colour, wParam = colour, lParam = index; kMsgSwatchBusy (0x66D) sent to the main window, wParam 1
// before a picker opens and 0 after it closed, so that it leaves its pages and the preview alone.
#include <QWidget>
#include <functional>

#include "gui/ui/Pixels.h"

namespace tarsel::gui {

constexpr uint32_t kMsgSwatchClick = 0x43E;
constexpr uint32_t kMsgSwatchColour = 0x461;
constexpr uint32_t kMsgSwatchPickerBusy = 0x66D;

class CColorBtnDlg : public QWidget {
    Q_OBJECT
  public:
    enum OpenMode { kNeverOpens = 0, kOpensOnClick = 1, kOpensOnDoubleClick = 2 };

    CColorBtnDlg(QWidget* parent, int index);

    void SetColour(GdiColour c);
    GdiColour Colour() const { return m_clr; }
    void SetBackgroundColour(GdiColour c) { m_clrBackground = c, update(); }
    void SetOpenMode(int mode) { m_nOpenMode = mode; }
    int OpenMode() const { return m_nOpenMode; }
    void SetSelected(bool on) { m_bSelected = on, update(); }
    bool Selected() const { return m_bSelected; }
    // A disabled swatch is filled with its colour all over.
    void SetEnabledLook(bool on) { m_bEnabled = on, update(); }
    void SetFrameColour(GdiColour c) { m_clrFrame = c, update(); }
    void SetCrossed(bool on) { m_bCrossed = on, update(); }
    void SetUsePanel(bool on) { m_bUsePanel = on; }
    void SetIndex(int i) { m_nIndex = i; }
    int Index() const { return m_nIndex; }
    // Receives 0x66D around a picker run; by default the swatch's top-level window.
    void SetMainWindow(QObject* w) { m_mainWindow = w; }
    // The chooser's message (the page's prompt text).
    void SetPrompt(const QString& p) { m_prompt = p; }

    // Opens the picker as a click or double-click does; true when it gave a colour.
    bool OpenPicker();
    QImage Render() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    GdiColour m_clr = 0x00FF00;
    GdiColour m_clrBackground = 0x121212;
    int m_nOpenMode = kOpensOnDoubleClick;
    bool m_bSelected = false;
    bool m_bEnabled = true;
    GdiColour m_clrFrame = 0x969696;
    int m_nIndex = 0;
    bool m_bCrossed = false;
    bool m_bUsePanel = true;
    QObject* m_mainWindow = nullptr;
    QString m_prompt;
};

}  // namespace tarsel::gui
