#pragma once
// CKeyMarkDlg: the picture of the mouse on the mouse settings page. It marks the button whose
// caption the pointer is over (21 mark buttons at the current sensor's mark rectangles), shows a
// picture per mode, and previews the lighting: a lighting page hands it an effect description and
// timer 800 steps the preview (keys::LightPreview), whose light is blended over the lit pixels that
// the mask ms_mk.skn.png names. A left press on the view drags the main window.
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/keys/LightPreview.h"
#include "gui/ui/AnimationTimer.h"
#include "gui/ui/Pixels.h"

namespace tarsel::gui {

class CPngBtn;

class CKeyMarkDlg : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMarks = 21;
    static constexpr int kPreviewTimerId = 800;

    // `pageBackground`: the page's background under the view (its top-left at the view's origin),
    // onto which the pictures are composed; may be null.
    CKeyMarkDlg(QWidget* parent, const QImage* pageBackground);
    ~CKeyMarkDlg() override;

    // Loads the pictures and the mask and makes the marks. False when the mask has another size than
    // the picture: the user has been told and the main window must close.
    bool Load();
    // Places the marks at the current sensor's rectangles; marks at or above its key count and marks
    // with an empty rectangle are hidden.
    void PlaceMarks();
    // Highlights mark i (0..20), or none with -1.
    void Highlight(int i);
    int Highlighted() const { return m_nHighlight; }
    // Shows the picture of mode index 0, 1 or 2.
    void ShowModePicture(int modeIndex);
    int ShownMode() const { return m_nShownMode; }
    // Starts a preview from an effect description (see keys::LightPreview) over every lit pixel.
    void StartPreview(const std::vector<uint32_t>& description);
    // A mouse with two lighting zones: the first description lights the upper half of the lit
    // rows, the second the lower half, each on its own period.
    void StartZonePreviews(const std::vector<uint32_t>& upper, const std::vector<uint32_t>& lower);
    // The first picture row the second zone lights; -1 while one preview lights everything.
    int ZoneSplitRow() const { return m_nSplitRow; }
    // Set while a modal dialog or message is open over the page: the preview stands still.
    void SetPaused(bool on) {
        m_preview.SetPaused(on);
        m_preview2.SetPaused(on);
    }
    bool Paused() const { return m_preview.Paused(); }
    // One preview step, as a tick of timer 800 runs it (and of the second zone's timer).
    void OnTimer();
    void OnSecondTimer();

    const keys::LightPreview& Preview() const { return m_preview; }
    const keys::LightPreview& SecondPreview() const { return m_preview2; }
    bool PreviewTimerActive() const { return m_timer->IsActive(); }
    int PreviewIntervalMs() const { return m_timer->Period(); }
    bool MaskLoaded() const { return !m_mask.empty(); }
    CPngBtn* Mark(int i) const { return m_marks[static_cast<size_t>(i)].get(); }
    // The picture currently shown (before the light) and the frame as painted.
    const QImage& ShownPicture() const;
    QImage Frame() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    // The view as painted without light: the page background with the shown picture over it.
    void RebuildCanvas();
    // Writes the current light into the lit pixels of the canvas (or the unlit picture back).
    void LightCanvas();
    // The light of picture row `row`: the preview of its zone, or nothing.
    std::optional<keys::LightColour> LightOf(int row) const;
    bool Lit() const;

    // One pixel the mask lights: its index in the picture, row, weight and normal-picture colour.
    struct LitPixel {
        uint32_t index;
        uint16_t row;
        uint8_t weight;
        GdiColour picture;
    };
    std::vector<LitPixel> m_lit;
    QRect m_litRect;  // bounding rectangle of the lit pixels; a preview step repaints only this
    QImage m_base;    // background + shown picture (RGB32, view-sized)
    QImage m_canvas;  // m_base with the light over the lit pixels
    bool m_bCanvasLit = false;
    QImage m_bg;  // page background under the view
    QImage m_imgNormal, m_imgDown;
    std::array<QImage, 3> m_imgMode;  // per mode index; null: the normal picture
    std::vector<uint8_t> m_mask;      // one weight per pixel of m_imgNormal; empty: nothing lit
    std::vector<uint8_t> m_colours;   // R, G, B per pixel of m_imgNormal
    std::array<std::unique_ptr<CPngBtn>, kMarks> m_marks;
    int m_nHighlight = -1;
    int m_nShownMode = 0;
    keys::LightPreview m_preview;
    keys::LightPreview m_preview2;  // the second zone's, while m_nSplitRow >= 0
    int m_nSplitRow = -1;
    AnimationTimer* m_timer;   // owned by this view
    AnimationTimer* m_timer2;  // the second zone's
};

}  // namespace tarsel::gui
