#pragma once
// The editable form of a macro: one entry per line of the macro page's entry list (a key press or
// release, a delay, a wheel step or a pointer movement), the conversion between entries and the
// events of the stored record, the checks done before inserting, and the recorder that turns key
// messages into entries. Recoil macros have their own entry kinds (clicks and X/Y steps).
#include <cstdint>
#include <vector>

#include "core/keys/MacroRecord.h"

namespace tarsel::keys {

// ---- ordinary macros ------------------------------------------------------------------------

enum class EntryKind : uint8_t {
    Release = 0,  // value: key or button code
    Press = 1,    // value: key or button code
    Delay = 2,    // value: milliseconds
    Move = 3,     // value: code | (amount << 8), codes 0xF7..0xFB
    Wheel = 4,    // value: code | (amount << 8), codes 0xF5, 0xF6
};

struct MacroEntry {
    EntryKind kind = EntryKind::Press;
    uint32_t value = 0;
    bool operator==(const MacroEntry&) const = default;
};
using MacroEntries = std::vector<MacroEntry>;

// Insert codes of the insert menu (high word of its command).
enum : int {
    kInsertKeystroke = 0xF7,
    kInsertDelay = 0xF9,
    kInsertWheelDialog = 0xFA,
    kInsertMoveDialog = 0xFB,
};

// The entry list of a record: one line per event read (up to `maxEvents`, 170 when 0), followed by
// a delay line when the event has a delay.
MacroEntries EntriesFromMacro(const StMacro& macro, int maxEvents);

// Folds each run of adjacent delays into its first entry: the sum, limited to `maxDelay`.
void MergeDelays(MacroEntries& entries, uint32_t maxDelay);

// Writes the entries into the record's events (merging delays in `entries` first). A delay follows
// the event before it; a delay with no event before it (first in the list) cannot be stored, since
// an all-zero event ends the list, and is dropped from `entries`. At most `limits.maxEvents` events
// (170 when 0) are written; the rest of the array is cleared. Returns the number of key entries
// whose code was 0 (the page logs them as "Capture keycode=0").
int StoreEntries(MacroEntries& entries, StMacro& macro, const MacroWriteLimits& limits);

// Device size the entries take: 2 + 3 per key or button press/release.
int DeviceBytes(const MacroEntries& entries);
// Whether another insert must be refused (the size has reached `maxMacroBytes`).
bool InsertRefused(const MacroEntries& entries, int maxMacroBytes);

// The lines a menu insert adds, for insert codes 0xF0..0xF4 (a press, a 50 ms delay when
// `autoDelay`, a release of the same code), 0xF7 with `keyCode` (the same), 0xF5 (one release
// line of 0xF5), 0xF6 (one press line of 0xF6) and 0xF9 (one delay of `number` raised to the
// smallest delay and limited to the largest). 0xFA/0xFB: one wheel or movement line of
// `keyCode` | (`number` << 8). Empty for anything else (or a keystroke without a key).
MacroEntries InsertLines(int insertCode, uint8_t keyCode, uint32_t number, bool autoDelay,
                         const MacroWriteLimits& limits);

// Records key messages into entries while the macro page records.
class MacroRecorder {
  public:
    void Start();
    // One key message (code as the page stores it, release flag, time in ms). Appends a delay entry
    // (with `autoDelay` and a non-empty list: the time since the previous message, when above 0,
    // limited to the largest delay) and the press or release entry. Auto-repeat (the same code and
    // flag as the previous message) and messages beyond the event limit are ignored. Returns
    // whether anything was appended.
    bool Key(uint8_t code, bool released, uint64_t nowMs, bool autoDelay, const MacroWriteLimits& limits,
             MacroEntries& entries);
    int Count() const { return m_nCount; }

  private:
    int m_nCount = 0;
    int m_nLastCode = -1;
    bool m_bLastReleased = false;
    uint64_t m_lastMs = 0;
};

// ---- recoil macros --------------------------------------------------------------------------

enum class RecoilKind : uint8_t {
    Move = 0,     // value: X | (Y << 8), both signed bytes
    Delay = 1,    // value: ms
    Click = 2,    // value: code | (hold ms << 16)
    Press = 3,    // value: code
    Release = 4,  // value: code
};

struct RecoilEntry {
    RecoilKind kind = RecoilKind::Move;
    uint32_t value = 0;
    bool operator==(const RecoilEntry&) const = default;
};
using RecoilEntries = std::vector<RecoilEntry>;

// Weight limit of a recoil entry list: a movement weighs 2, a click 1, the rest 0.
constexpr int kRecoilWeightMax = 168;
int RecoilWeight(const RecoilEntries& entries);
inline uint32_t RecoilMoveValue(int x, int y) {
    return static_cast<uint8_t>(static_cast<int8_t>(x)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(y)) << 8);
}
inline int RecoilMoveX(uint32_t v) { return static_cast<int8_t>(v & 0xFF); }
inline int RecoilMoveY(uint32_t v) { return static_cast<int8_t>((v >> 8) & 0xFF); }

// The values the recoil page edits of an entry: a movement's X (`a`) and Y (`b`), a delay's
// milliseconds or a click's hold time (`a`). A value outside its range (X, Y -127..127; delay and
// hold 0..65535) becomes 0, as the page's fields reset it; bit n of the result is set when value n
// was reset. Entries without values (press, release) are left alone (result 0).
int SetRecoilValues(RecoilEntry& e, int a, int b);

RecoilEntries RecoilEntriesFromMacro(const StMacro& macro, int maxEvents);
// As StoreEntries, with the recoil meanings (movement code 0xFC and the X/Y word; click with its
// hold time; a separate press or release as code | 0x100 with state 1 or 0).
void StoreRecoilEntries(RecoilEntries& entries, StMacro& macro, const MacroWriteLimits& limits);

// ---- new recoil patterns --------------------------------------------------------------------

constexpr int kRecoilPatternEvents = 170;
struct RecoilPatternRequest {
    int count = 0;          // bullets
    int holdMs = 0;         // how long the fire button is held per bullet
    int intervalMs = 0;     // delay after each movement
    int yStep = 0;          // Y step per bullet
    bool oneClick = false;  // one press for the whole burst
};
// The bullet count field's limit: 56, or 85 with the one-click box.
int RecoilCountLimit(bool oneClick);
// The field rules: count to the limit, hold and interval below 1 become 10, a negative Y step
// becomes 10 (and a step above 127, which one movement cannot hold, becomes 127).
RecoilPatternRequest NormaliseRecoilRequest(RecoilPatternRequest r);
// A fresh recoil record (fire code 0xF0, loop mode 0, repeat 1, a new identifier, `name`) holding
// the pattern of the (normalised) request, at most 170 events.
StMacro MakeRecoilPattern(const std::string& name, const RecoilPatternRequest& request);

}  // namespace tarsel::keys
