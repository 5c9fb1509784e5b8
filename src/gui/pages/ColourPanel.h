#pragma once
// InlineColourPanel: the colour panel that the keyboard and pad lighting pages show at their right:
// red, green and blue sliders stacked 21 px apart, the colour wheel in its ring, the current colour
// above the red slider and the eight preset squares one row below the blue slider. The panel makes
// the sliders on the page, knows where the wheel and the presets are, and turns a wheel or preset
// click and a let-go colour slider into a picked colour, which it hands to its page; the page
// paints the panel and decides what the picked colour changes.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/pages/PageCommon.h"
#include "gui/ui/Pixels.h"

class QWidget;

namespace tarsel::gui {

class CPngSliderBar;

class InlineColourPanel {
  public:
    InlineColourPanel();
    ~InlineColourPanel();
    InlineColourPanel(const InlineColourPanel&) = delete;
    InlineColourPanel& operator=(const InlineColourPanel&) = delete;

    // Makes the sliders on `page` (ids firstId .. firstId + 2, cut from the page's `background`),
    // the red one at `redRect`, and loads the wheel and ring pictures of the skin. `picked` is told
    // every colour the user picks on the panel.
    void Create(QWidget* page, const QImage* background, int firstId, const QRect& redRect, QPoint wheelAt,
                QPoint ringAt, std::function<void(GdiColour)> picked);
    // `c` becomes the current colour and the sliders move to its channels (they report nothing).
    void Show(GdiColour c);
    // A slider message of the page (kMsgSliderSet or kMsgSliderMove) for slider `id`: true when the
    // slider is one of the panel's. The page repaints (the value beside the slider); a slider let go
    // picks the colour of the three.
    bool OnSlider(uint32_t msg, int id);
    // A press at `at` on the page: true when it picked a preset's colour or the wheel's colour there.
    bool OnPress(QPoint at);
    // Shows or hides the three sliders (the rest of the panel is painted by the page).
    void SetSlidersVisible(bool on);

    CPngSliderBar* Slider(int c) const { return m_rgb[static_cast<size_t>(c)].get(); }
    QRect SliderRect(int c) const { return m_red.translated(0, 21 * c); }
    QRect PresetRect(int i) const { return m_presets[static_cast<size_t>(i)]; }
    GdiColour Colour() const { return m_colour; }
    const QImage& Wheel() const { return m_wheel; }
    const QImage& Ring() const { return m_ring; }
    QPoint WheelAt() const { return m_wheelAt; }
    QPoint RingAt() const { return m_ringAt; }
    // What PaintColourPanel draws of this panel.
    ColourPanelLook Look() const;

  private:
    QWidget* m_page = nullptr;
    int m_firstId = 0;
    std::function<void(GdiColour)> m_picked;
    QImage m_thumb, m_wheel, m_ring;
    std::array<std::unique_ptr<CPngSliderBar>, 3> m_rgb;
    std::array<QRect, 8> m_presets;
    QRect m_red, m_wheelRect;
    QPoint m_wheelAt, m_ringAt;
    GdiColour m_colour = 0xFFC704;
};

}  // namespace tarsel::gui
