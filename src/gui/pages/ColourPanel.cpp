/*
 * Builds and drives a colour panel embedded in a page rather than in a dialog: three 0 to 255
 * sliders, a wheel and eight preset squares. The sliders' and presets' positions come from the red
 * slider's rectangle, and the wheel's from the given point. The page forwards its slider messages
 * and presses here. A picked colour goes out only through the picked callback, while m_colour
 * changes only through Show, so the page decides whether a pick becomes the current colour.
 */
#include "gui/pages/ColourPanel.h"

#include <QWidget>

#include "gui/ui/Picture.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

InlineColourPanel::InlineColourPanel() = default;
InlineColourPanel::~InlineColourPanel() = default;

void InlineColourPanel::Create(QWidget* page, const QImage* background, int firstId, const QRect& redRect,
                               QPoint wheelAt, QPoint ringAt, std::function<void(GdiColour)> picked) {
    m_page = page;
    m_firstId = firstId;
    m_picked = std::move(picked);
    m_red = redRect;
    m_wheelAt = wheelAt;
    m_ringAt = ringAt;
    const std::string skins = GetSkinFolder();
    m_thumb = LoadPicture(skins + "rgbslider.png");
    m_wheel = LoadPicture(skins + "Colorwheel.png");
    m_ring = LoadPicture(skins + "ColorRing.png");
    for (int c = 0; c < 3; ++c)
        m_rgb[static_cast<size_t>(c)] = MakePageSlider(page, background, firstId + c, SliderRect(c), 0, 255,
                                                       m_thumb, "rgb_bar.png", nullptr, 14);
    const QRect blue = SliderRect(2);
    // Presets are 17 px squares 22 px apart, starting 15 px left of the blue slider and 15 px
    // below its bottom. A red slider at (700, 100, 256, 13) puts blue at y 142 and the presets at
    // y 169, with x at 685, 707 and so on.
    for (int i = 0; i < 8; ++i)
        m_presets[static_cast<size_t>(i)] = QRect(blue.left() - 15 + 22 * i, blue.bottom() + 1 + 14, 17, 17);
    // Without a wheel picture the rectangle stays empty.
    m_wheelRect = HasPicture(m_wheel) ? QRect(wheelAt, m_wheel.size()) : QRect();
}

void InlineColourPanel::Show(GdiColour c) {
    // Slider ch takes byte ch of c, lowest byte first: 0x123456 sets slider 0 to 86, slider 1 to
    // 52 and slider 2 to 18.
    for (int ch = 0; ch < 3; ++ch)
        if (CPngSliderBar* s = Slider(ch)) s->SetPos((c >> (8 * ch)) & 0xFF, false);
    m_colour = c;
}

bool InlineColourPanel::OnSlider(uint32_t msg, int id) {
    if (!m_page || id < m_firstId || id >= m_firstId + 3) return false;
    // Moves only repaint. The colour is built from the three sliders and reported when a slider is
    // let go, and only when all three sliders exist.
    if (msg == kMsgSliderSet && m_rgb[0] && m_rgb[1] && m_rgb[2] && m_picked)
        m_picked(MakeGdi(static_cast<uint8_t>(m_rgb[0]->GetValue()),
                         static_cast<uint8_t>(m_rgb[1]->GetValue()),
                         static_cast<uint8_t>(m_rgb[2]->GetValue())));
    m_page->update();
    return true;
}

bool InlineColourPanel::OnPress(QPoint at) {
    const auto c = PickedPanelColour(m_wheel, m_wheelRect, m_presets, at);
    if (!c) return false;
    // Presses outside the wheel and the presets return false, so the page can handle them itself.
    if (m_picked) m_picked(*c);
    return true;
}

void InlineColourPanel::SetSlidersVisible(bool on) {
    for (auto& s : m_rgb)
        if (s) s->setVisible(on);
}

ColourPanelLook InlineColourPanel::Look() const {
    // The look holds pointers into this panel, so it is only usable while the panel lives.
    return {&m_ring, m_ringAt, &m_wheel, m_wheelAt, {Slider(0), Slider(1), Slider(2)}, m_colour, &m_presets};
}

}  // namespace tarsel::gui
