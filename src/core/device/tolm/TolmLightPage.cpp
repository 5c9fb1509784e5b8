#include "core/device/tolm/TolmLightPage.h"

#include "core/config/GlobalVars.h"
#include "core/device/tolm/TolmModel.h"

namespace tarsel::device::tolm {

KbEffectControls ControlsOf(int e) {
    const config::KbConfig& kb = app::gVar.kb;
    KbEffectControls c;
    if (e < 0 || e >= config::kKbLedOptRecords) return c;
    if (e == kb.GaoshouIndex) {
        c.groups = true;
        return c;
    }
    const config::KbLedOpt& o = kb.LedOpt[e];
    c.previewKind = o.kind;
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
    uint32_t* colours = GroupEditable(g) ? GroupColours(profile, g) : nullptr;
    if (!colours) return -1;
    for (int i : matrixIndexes)
        if (i < 0 || i >= kGroupColours) return -1;
    int changed = 0;
    for (int i : matrixIndexes) {
        changed += colours[i] != colour;
        colours[i] = colour;
    }
    return changed;
}

}  // namespace tarsel::device::tolm
