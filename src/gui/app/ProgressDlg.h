#pragma once
// The progress window of a full apply or reset: a skinned, topmost box with a bar that the apply
// worker moves with message 0x42B (wParam = percent) and closes with message 0x10. It bears the
// title "MyProgressDlg", under which the worker finds it (RegisterWindowTarget).
#include <QDialog>
#include <QImage>
#include <memory>
#include <string>

#include "gui/app/QtMessageTarget.h"

namespace tarsel::gui {

class CPngBtn;

class CProgressDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr QRect kBarRect{QPoint(45, 101), QPoint(485, 122)};    // left 45 .. right 486
    static constexpr QRect kCaptionRect{QPoint(15, 12), QPoint(454, 31)};  // left 15 .. right 455
    static constexpr QRect kCloseRect{QPoint(489, 8), QPoint(515, 32)};    // left 489 .. right 516

    // Pictures are full paths; the caption is drawn in white on the background.
    CProgressDlg(QWidget* parent, const std::string& background, const std::string& bar,
                 const QString& caption);
    ~CProgressDlg() override;

    // Loads the pictures, registers the window and places it. False when a picture is missing:
    // "ProgressDlg skin loss" is shown and the window closes itself (the apply runs without it).
    bool Init();
    int exec() override;

    void SetRange(int minimum, int maximum) { m_nMin = minimum, m_nMax = maximum; }
    // As message 0x42B: a position outside the range becomes the minimum.
    void SetPos(int pos);
    int Pos() const { return m_nPos; }
    // Right edge of the drawn bar part for the current position.
    int BarRight() const;
    bool SkinLoss() const { return m_bSkinLoss; }
    CPngBtn* CloseButton() const { return m_close.get(); }
    QImage Render();

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Unregister();

    std::string m_bgPath, m_barPath;
    QString m_caption;
    QImage m_bg, m_bar;
    int m_nMin = 0, m_nMax = 100, m_nPos = 0;
    bool m_bInited = false;
    bool m_bSkinLoss = false;
    std::shared_ptr<QtMessageTarget> m_target;
    std::unique_ptr<CPngBtn> m_close;
};

}  // namespace tarsel::gui
