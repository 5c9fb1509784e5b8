// The event text of `tarselctl macro new --events`, within the limits of each family combination,
// and its round trip through the text form.
#include "core/keys/MacroText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel;
    fuzz::Prepare();
    const std::string text(fuzz::Bytes(data, size));
    keys::MacroWriteLimits limits[3];
    limits[0].maxEvents = 168, limits[0].maxDelay = 4095, limits[0].maxRepeat = 255;
    limits[1].maxEvents = 60, limits[1].maxDelay = 65280, limits[1].maxRepeat = 65535;
    limits[2].maxEvents = 0, limits[2].maxDelay = 0xFFFFFFFFu, limits[2].maxRepeat = 65535;
    for (const keys::MacroWriteLimits& l : limits) {
        keys::StMacro m{};
        std::string error;
        if (!keys::ParseMacroEvents(text, l, m, error)) continue;
        // What the text form prints parses back to the same events.
        keys::StMacro again{};
        if (!keys::ParseMacroEvents(keys::FormatMacroEvents(m), l, again, error)) __builtin_trap();
        if (keys::FormatMacroEvents(again) != keys::FormatMacroEvents(m)) __builtin_trap();
    }
    uint64_t n = 0;
    (void)keys::ParseMacroNumber(text, 0xFFFF, n);
    return 0;
}
