#include "core/keys/KbPreview.h"

namespace tarsel::keys {

// For now only kinds 0 (nothing lit) and 1 (every key in one colour) are described.
std::vector<uint32_t> BuildKbPreview(const KbPreviewParams& p) {
    if (p.kind == 0) return {12, 0, 0};
    if (p.kind == 1) return {16, 1, 300, p.colour};
    return {};
}

void KbPreview::SetKeys(std::vector<KbPreviewKey> keys) {
    m_keys = std::move(keys);
    m_colour.assign(m_keys.size(), 0);
    m_alpha.assign(m_keys.size(), 200);
}

void KbPreview::SetPreview(std::vector<uint32_t> description, int drawType) {
    m_desc = std::move(description);
    m_alpha.assign(m_keys.size(), drawType == 1 ? 255 : 200);
    ClearColours();
    Step();
}

int KbPreview::Period() const { return m_desc.size() > 2 ? static_cast<int>(m_desc[2]) : 0; }

bool KbPreview::Reactive() const {
    if (m_desc.size() < 2) return false;
    const uint32_t t = m_desc[1];
    return (t >= 17 && t <= 20) || t == 24;
}

void KbPreview::Step() {
    if (m_desc.size() > 3 && m_desc[1] == 1) m_colour.assign(m_keys.size(), m_desc[3]);
}

void KbPreview::KeyPressed(int) {}

LightColour KbPreview::Colour(int key) const { return key >= 0 && key < KeyCount() ? m_colour[key] : 0; }

int KbPreview::Alpha(int key) const { return key >= 0 && key < KeyCount() ? m_alpha[key] : 0; }

void KbPreview::ClearColours() { m_colour.assign(m_keys.size(), 0); }

}  // namespace tarsel::keys
