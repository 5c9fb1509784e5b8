#pragma once
// The stored macro: StMacro (1480 bytes) and its events. Ordinary macros and recoil (bullet)
// macros share the record; the bytes are also the content of a .mcf/.mcb file once deciphered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarsel::keys {

constexpr uint32_t kMacroMagic = 0xFAFB88A0;
constexpr size_t kMacroRecordSize = 1480;
constexpr int kMacroEventSlots = 171;   // capacity of the record
constexpr int kMacroReadEvents = 170;   // events read when no family sets MaxEvents
constexpr size_t kMacroNameChars = 40;  // UTF-16 units, zero-terminated
constexpr size_t kMacroNameMax = 39;

// State flags (word at offset 8). Either bit set = dirty; both are cleared before writing.
constexpr uint32_t kMacroEventsChanged = 0x80000000u;
constexpr uint32_t kMacroSettingsChanged = 0x40000000u;
constexpr uint32_t kMacroDirtyBits = kMacroEventsChanged | kMacroSettingsChanged;

constexpr uint8_t kMacroSealed = 0xC7;  // sealed recoil macro: events hidden, no change allowed

// Loop modes (word at offset 16).
constexpr uint32_t kLoopRepeatCount = 0;  // play `wRepeat` times
constexpr uint32_t kLoopMode3 = 1;        // the option shown with tc_macro_loop3
constexpr uint32_t kLoopMode2 = 2;        // the option shown with tc_macro_loop2

// Event codes. 0x01..0xEF are layout-independent virtual-key codes.
enum : uint8_t {
    kEvLeftButton = 0xF0,
    kEvRightButton = 0xF1,
    kEvMiddleButton = 0xF2,
    kEvForwardButton = 0xF3,
    kEvBackButton = 0xF4,
    kEvWheelUp = 0xF5,    // amount = steps
    kEvWheelDown = 0xF6,  // amount = steps
    kEvMoveVNeg = 0xF7,   // pointer movement, vertical axis, negative direction; amount = steps
    kEvMoveVPos = 0xF8,
    kEvMoveHNeg = 0xF9,  // horizontal axis, negative direction
    kEvMoveHPos = 0xFA,
    kEvMsg29 = 0xFB,       // shown without amount
    kEvRecoilMove = 0xFC,  // recoil macros: one pointer step, X in state byte 0, Y in byte 1 (signed)
};

#pragma pack(push, 1)
struct MacroEvent {
    uint8_t code = 0;    // what happens
    uint8_t amount = 0;  // steps of wheel and movement events (0..127); 0 for keys and buttons
    uint16_t state = 0;  // keys and buttons: 1 press, 0 release; recoil: hold ms or X/Y bytes
    uint32_t delay = 0;  // ms to wait after this event

    // The list ends at the first event whose code, amount and delay are all 0.
    bool IsEnd() const { return code == 0 && amount == 0 && delay == 0; }
};
static_assert(sizeof(MacroEvent) == 8);

struct StMacro {
    uint32_t dwMagic = 0;                   // kMacroMagic
    uint32_t dwID = 0;                      // identifier (24 significant bits); KeyInfo::MacroID refers to it
    uint32_t dwState = 0;                   // kMacroEventsChanged | kMacroSettingsChanged
    uint32_t dwAutoDelay = 0;               // 1 = delays recorded automatically; recoil: low byte = fire code
    uint32_t dwLoopMode = 0;                // kLoopRepeatCount, kLoopMode3, kLoopMode2
    uint16_t szName[kMacroNameChars] = {};  // UTF-16LE, zero-terminated, at most 39 characters
    uint8_t Macro_Buffer_ID = 0;            // device memory slot (1..10), kept by the apply code; 0 = none
    uint8_t reserved101 = 0;
    uint8_t bSealed = 0;  // kMacroSealed or 0
    uint8_t reserved103 = 0;
    uint16_t wRepeat = 0;  // plays for loop mode 0, at least 1
    MacroEvent events[kMacroEventSlots] = {};
    uint8_t reserved1474[6] = {};

    bool IsDirty() const { return (dwState & kMacroDirtyBits) != 0; }
    bool IsSealed() const { return bSealed == kMacroSealed; }
    uint8_t FireCode() const { return static_cast<uint8_t>(dwAutoDelay); }
    std::string Name() const;
    void SetName(std::string_view utf8);  // cut to 39 characters
    // Number of events before the end marker, reading at most `maxEvents`.
    int EventCount(int maxEvents = kMacroEventSlots) const;
};
#pragma pack(pop)

static_assert(sizeof(StMacro) == kMacroRecordSize);
static_assert(offsetof(StMacro, dwID) == 4);
static_assert(offsetof(StMacro, dwState) == 8);
static_assert(offsetof(StMacro, dwAutoDelay) == 12);
static_assert(offsetof(StMacro, dwLoopMode) == 16);
static_assert(offsetof(StMacro, szName) == 20);
static_assert(offsetof(StMacro, Macro_Buffer_ID) == 100);
static_assert(offsetof(StMacro, bSealed) == 102);
static_assert(offsetof(StMacro, wRepeat) == 104);
static_assert(offsetof(StMacro, events) == 106);
static_assert(offsetof(StMacro, reserved1474) == 1474);

// The macro limits that depend on the configured families (set once at start-up by the
// application from the family combination). Writers of events stop at maxEvents.
struct MacroWriteLimits {
    int maxEvents = kMacroEventSlots;  // 0: no family; readers then use 170
    uint32_t minDelay = 1;
    uint32_t maxDelay = 0xFFFFFFFFu;  // largest delay in ms
    uint32_t maxRepeat = 65535;
    int EventsForReading() const { return maxEvents > 0 ? maxEvents : kMacroReadEvents; }
};

// A fresh record: zero-filled, magic, a new identifier, auto-delay 1, loop mode 0, buffer 0,
// repeat count 1, no events, the name cut to 39 characters.
StMacro NewMacro(std::string_view name);
// The time-based identifier (pauses 20 ms through the clock first), made unique within the library:
// when a macro or recoil macro of MacroList or BulletList already has it, the next free identifier
// after it is taken (24 significant bits, never 0). A key names its macro by this identifier, so
// two macros with one identifier would make keys play the wrong one.
uint32_t NewMacroId();

// Whether every mouse-button and wheel event (0xF0..0xF6) is allowed by the configured
// `MacroHasMsKey` mask (bit code - 0xF0). Key events and movements are always allowed.
// The walk ends at the first event whose code and amount are both 0.
bool ValidateMacroButtons(const StMacro& macro, int macroHasMsKey);

}  // namespace tarsel::keys
