/*
 * Answers the keyboard lighting page's questions from the keyboard settings in app::gVar.kb and
 * the profile's group colour tables: which controls an effect shows, whether a group may be
 * painted, which keys a drag selects, and how a pressed key maps for the reactive preview.
 * PaintKeys depends on both GroupEditable and GroupColours, so a group must pass both checks
 * before any key is touched.
 */
#include "core/device/tolm/TolmLightPage.h"

#include <cstdlib>
#include <utility>

#include "core/config/GlobalVars.h"
#include "core/device/tolm/TolmModel.h"
#include "core/platform/Log.h"

namespace tarsel::device::tolm {

KbEffectControls ControlsOf(int e) {
    const config::KbConfig& kb = app::gVar.kb;
    KbEffectControls c;
    // An out-of-range e returns every control off and previewKind 0, the defaults of
    // KbEffectControls.
    if (e < 0 || e >= config::kKbLedOptRecords) return c;
    // The per-key colour effect is checked before LedOpt, so its record's switches are never read
    // and only groups is set.
    if (e == kb.GaoshouIndex) {
        c.groups = true;
        return c;
    }
    const config::KbLedOpt& o = kb.LedOpt[e];
    c.previewKind = o.kind;
    // The five sw entries map in order to speed, brightness, direction, option and colours; any
    // non-zero value shows that control.
    c.speed = o.sw[0] != 0;
    c.brightness = o.sw[1] != 0;
    c.direction = o.sw[2] != 0;
    c.option = o.sw[3] != 0;
    c.colours = o.sw[4] != 0;
    return c;
}

bool GroupEditable(int g) {
    const config::KbConfig& kb = app::gVar.kb;
    return g >= 0 && g < kb.GaoshouGroupNum && g >= kb.CustomGp[0] && g <= kb.CustomGp[1];
}

int PaintKeys(uint8_t* profile, int g, const std::vector<int>& matrixIndexes, uint32_t colour) {
    // GroupEditable runs first, so GroupColours is only asked for groups inside both
    // GaoshouGroupNum and the CustomGp range; failing either gives -1.
    uint32_t* colours = GroupEditable(g) ? GroupColours(profile, g) : nullptr;
    if (!colours) return -1;
    // Every index is checked before anything is written, so one bad index leaves the table
    // untouched. A duplicate index is counted at most once, because after the first write the
    // colours compare equal.
    for (int i : matrixIndexes)
        if (i < 0 || i >= kGroupColours) return -1;
    int changed = 0;
    for (int i : matrixIndexes) {
        changed += colours[i] != colour;
        colours[i] = colour;
    }
    return changed;
}

bool ColourfulOption(int e) {
    const config::KbConfig& kb = app::gVar.kb;
    // At most four ColorfulEffect entries are checked, even when nColorfulEffect is larger. The
    // entries hold 1-based effect numbers, so effect 0 matches the value 1.
    for (int i = 0; i < kb.nColorfulEffect && i < 4; ++i)
        if (kb.ColorfulEffect[i] == e + 1) return true;
    return false;
}

int GroupToStore(int g) {
    // Example: 3 is kept, while 15 or -1 become 0 and add a log line.
    if (g >= 0 && g <= 14) return g;
    app::Log("Get wrong nCurGameGroup value");
    return 0;
}

std::vector<uint32_t> PreviewOf(int e, const keys::KbPreviewParams& p) {
    // Effects past 31 have no ShowEffect bit, so they also get the empty description {12, 0, 0}.
    if (e < 0 || e >= 32 || !(app::gVar.kb.ShowEffect & (1u << e))) return {12, 0, 0};
    return keys::BuildKbPreview(p);
}

std::vector<int> KeysInSelection(const std::vector<keys::KbPreviewKey>& keys, int left, int top, int right,
                                 int bottom) {
    // Swapping normalises the corners, so a drag in any direction gives the same rectangle.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    std::vector<int> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        const keys::KbPreviewKey& k = keys[i];
        // The key covers left .. right - 1 and top .. bottom - 1.
        if (left < k.right && right >= k.left && top < k.bottom && bottom >= k.top)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

bool DragIsClick(const std::vector<keys::KbPreviewKey>& keys, int width, int height) {
    // Only the magnitude counts. Example: a drag of -5 x 3 with a first key of 40 x 40 is a click.
    width = std::abs(width), height = std::abs(height);
    if (width == 0 && height == 0) return true;
    // With no keys there is no size to compare against, so any non-zero drag is a selection.
    if (keys.empty()) return false;
    const keys::KbPreviewKey& first = keys.front();
    return width <= first.right - first.left && height <= first.bottom - first.top;
}

int ReactiveKeyCode(int vk, bool keypadEnter) {
    switch (vk) {
        case 16:
            return 160;
        case 17:
            return 162;
        case 18:
            return 164;
        case 13:
            return keypadEnter ? 253 : 13;
        default:
            return vk;
    }
}

}  // namespace tarsel::device::tolm
