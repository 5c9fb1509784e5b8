#pragma once
// CPadMarkDlg: the pad picture on the pad settings page, with its light ring animated as a preview
// of the pad lighting page's effect. The ring's zones come from ptEft1, ptEft2 and EftGridW; the
// light falls only where the pad's mask (pd_mk.skn.png) lets it.
#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/keys/PadPreview.h"
#include "gui/ui/AnimationTimer.h"

namespace tarsel::gui {

class CPadMarkDlg : public QWidget {
    Q_OBJECT
  public:
    // `background`: the settings page's background cut under the view.
    CPadMarkDlg(QWidget* parent, const QImage& background);
    ~CPadMarkDlg() override;
    // The pad picture (pad_nr.png) composed onto the background, and its mask. False when the mask
    // has another size than the picture.
    bool Load(const QImage& padPicture);
    // Shows the effect `light` from its first step on; ticks at its period.
    void SetPreview(const keys::PadLight& light);
    // While paused the animation does not advance (the window is busy or a dialog is open).
    void SetPause(bool on);
    const keys::PadPreview& Preview() const { return *m_preview; }
    // Runs `n` animation steps at once (the timer's ticks, for pictures of later frames).
    void StepFrames(int n);
    int TimerPeriod() const { return m_timer->IsActive() ? m_timer->Period() : 0; }
    QImage Render() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void PaintLight(QImage& frame) const;

    QImage m_bg, m_imgNormal;
    std::vector<uint8_t> m_mask, m_colours;
    std::unique_ptr<keys::PadPreview> m_preview;
    AnimationTimer* m_timer;  // owned by this view
};

}  // namespace tarsel::gui
