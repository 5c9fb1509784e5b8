/*
 * Implements the StMacro helpers: the name field, counting events, creating a new record with a
 * unique identifier, and checking mouse-button events against the allowed mask.
 */
#include "core/keys/MacroRecord.h"

#include "core/keys/MacroList.h"
#include "core/platform/TimeId.h"
#include "core/platform/WideText.h"

namespace tarsel::keys {

std::string StMacro::Name() const { return profiles::GetWideField(szName); }

void StMacro::SetName(std::string_view utf8) { profiles::SetWideField(szName, utf8, kMacroNameMax); }

int StMacro::EventCount(int maxEvents) const {
    // The limit is clamped into 0..171, so for example 200 reads at most 171 events and -5 reads
    // none.
    int limit = maxEvents < 0 ? 0 : (maxEvents > kMacroEventSlots ? kMacroEventSlots : maxEvents);
    int n = 0;
    while (n < limit && !events[n].IsEnd()) ++n;
    return n;
}

uint32_t NewMacroId() {
    constexpr uint32_t kIdMask = 0xFFFFFF;
    uint32_t id = profiles::NewTimeId() & kIdMask;
    const size_t known = MacroList.Count() + BulletList.Count();
    // The number of tries is bounded by how many identifiers are in use, so the search ends even
    // when many consecutive identifiers are taken; the mask wraps the identifier back to 0 after
    // 0xFFFFFF, and 0 is skipped because it counts as taken.
    for (size_t tries = 0; (id == 0 || MacroList.FindById(id) || BulletList.FindById(id)) && tries <= known;
         ++tries)
        id = (id + 1) & kIdMask;
    return id;
}

StMacro NewMacro(std::string_view name) {
    StMacro m;
    m.dwMagic = kMacroMagic;
    m.dwID = NewMacroId();
    m.dwAutoDelay = 1;
    m.dwLoopMode = kLoopRepeatCount;
    m.Macro_Buffer_ID = 0;
    m.wRepeat = 1;
    m.SetName(name);
    return m;
}

bool ValidateMacroButtons(const StMacro& macro, int macroHasMsKey) {
    for (const MacroEvent& e : macro.events) {
        if (e.code == 0 && e.amount == 0) break;
        if (e.code >= kEvLeftButton && e.code <= kEvWheelDown) {
            // The bit is the code's offset from the left button; for example middle (0xF2) needs
            // bit 2, so mask 0x03 accepts left and right but rejects middle.
            unsigned bit = 1u << (e.code - kEvLeftButton);
            if ((static_cast<unsigned>(macroHasMsKey) & bit) == 0) return false;
        }
    }
    return true;
}

}  // namespace tarsel::keys
