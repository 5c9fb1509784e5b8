// Loader of the pad section PAD of cfg.ini.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/ValueReaders.h"
#include "core/platform/Hooks.h"

namespace tarsel::config {

bool LoadPadSection(const platform::IniFile& cfg) {
    constexpr const char* kPad = "PAD";
    PadConfig& pad = app::gVar.pad;
    pad.VID = cfg.GetInt(kPad, "VID", 0) & 0xFFFF;
    pad.PID = cfg.GetInt(kPad, "PID", 0) & 0xFFFF;
    pad.ShowEffect = static_cast<uint32_t>(cfg.GetInt(kPad, "ShowEffect", 0));
    pad.LedMask = static_cast<uint32_t>(cfg.GetInt(kPad, "LedMask", 0));
    std::fill(std::begin(pad.PSD), std::end(pad.PSD), 0);
    std::vector<uint8_t> psd = ReadByteList(cfg, kPad, "PSD", 16, 2);
    std::copy(psd.begin(), psd.end(), pad.PSD);
    pad.ptPadDlg = ReadPoint(cfg, kPad, "ptPadDlg", {380, 60});
    std::vector<int> led = ReadNumberList(cfg, kPad, "LedParam", 16, 20);
    std::copy(led.begin(), led.end(), pad.LedParam);
    // The first number names the effect a reset selects; the pad has kPadEffects of them.
    const int64_t sum = int64_t{pad.LedParam[0]} + pad.LedParam[1] + pad.LedParam[2] + pad.LedParam[3];
    if (sum != 0 && (pad.LedParam[0] < 0 || pad.LedParam[0] >= kPadEffects)) {
        platform::ShowMessage("Invalid LedParam", "Warning");
        std::fill(std::begin(pad.LedParam), std::end(pad.LedParam), 0);
    } else if (sum != 0 && (pad.LedParam[1] < 1 || pad.LedParam[1] > kPadMaxSpeed)) {
        // The speed goes to the pad in four bits next to the brightness; it knows 1 to 3.
        const int kept = std::clamp(pad.LedParam[1], 1, kPadMaxSpeed);
        char text[96];
        std::snprintf(text, sizeof text, "LedParam speed %d is outside 1 to %d; %d is used", pad.LedParam[1],
                      kPadMaxSpeed, kept);
        platform::ShowMessage(text, "Warning");
        pad.LedParam[1] = kept;
    }
    pad.ptEft1 = ReadPoint(cfg, kPad, "ptEft1", {66, 31});
    pad.ptEft2 = ReadPoint(cfg, kPad, "ptEft2", {454, 304});
    pad.EftGridW = cfg.GetInt(kPad, "EftGridW", 18);
    return true;
}

}  // namespace tarsel::config
