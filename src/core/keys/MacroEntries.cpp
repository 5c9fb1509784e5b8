/*
 * Converts between the fixed event array of a StMacro and editable entry lists, and builds recoil
 * macros. Reading splits each event into an action entry and, when it has a delay, a Delay entry
 * right after it. Storing merges adjacent delays and drops a leading delay. It then clears every
 * event and packs each action with the delay that follows it back into one event, up to the write
 * limit. The general entries and the recoil entries follow this same scheme. MacroRecorder turns
 * live key events into entries, with delays taken from their time gaps.
 */
#include "core/keys/MacroEntries.h"

#include <algorithm>

namespace tarsel::keys {
namespace {

// A maxEvents of 0 or less means the default kMacroReadEvents; a positive value is capped at the
// slot count.
int ReadLimit(int maxEvents) {
    return maxEvents > 0 ? std::min(maxEvents, kMacroEventSlots) : kMacroReadEvents;
}
int WriteLimit(const MacroWriteLimits& l) { return std::min(l.EventsForReading(), kMacroEventSlots); }
// Code in the low byte, amount in the high byte: code 0x12 with amount 3 gives 0x0312.
uint16_t CodeAndAmount(const MacroEvent& e) { return static_cast<uint16_t>(e.code | (e.amount << 8)); }

}  // namespace

MacroEntries EntriesFromMacro(const StMacro& macro, int maxEvents) {
    MacroEntries out;
    const int n = ReadLimit(maxEvents);
    for (int i = 0; i < n; ++i) {
        const MacroEvent& e = macro.events[i];
        // An event whose code, amount and delay are all zero ends the list; its state is not
        // looked at.
        if (CodeAndAmount(e) == 0 && e.delay == 0) break;
        const uint32_t value = CodeAndAmount(e);
        // Wheel and move entries keep the amount in their value; key entries take press or release
        // from the state.
        if (e.code == kEvWheelUp || e.code == kEvWheelDown)
            out.push_back({EntryKind::Wheel, value});
        else if (e.code >= kEvMoveVNeg && e.code <= kEvMsg29)
            out.push_back({EntryKind::Move, value});
        else
            out.push_back({e.state ? EntryKind::Press : EntryKind::Release, value});
        if (e.delay != 0) out.push_back({EntryKind::Delay, e.delay});
    }
    return out;
}

// Adjacent Delay entries are summed and capped at maxDelay, for example 40 + 30 with a cap of 50
// gives 50. The sum is done in 64 bits so two large delays cannot wrap before the cap applies.
void MergeDelays(MacroEntries& entries, uint32_t maxDelay) {
    MacroEntries out;
    out.reserve(entries.size());
    for (const MacroEntry& e : entries) {
        if (e.kind == EntryKind::Delay && !out.empty() && out.back().kind == EntryKind::Delay) {
            const uint64_t sum = static_cast<uint64_t>(out.back().value) + e.value;
            out.back().value = static_cast<uint32_t>(std::min<uint64_t>(sum, maxDelay));
            continue;
        }
        out.push_back(e);
    }
    entries.swap(out);
}

// Changes `entries` itself: the delays are merged and a leading delay is removed. Entries past the
// write limit are not stored. Returns how many press or release events got code 0.
int StoreEntries(MacroEntries& entries, StMacro& macro, const MacroWriteLimits& limits) {
    MergeDelays(entries, limits.maxDelay);
    // A leading delay has no earlier event to attach to.
    if (!entries.empty() && entries.front().kind == EntryKind::Delay) entries.erase(entries.begin());
    // Clears every slot so the events after the new list read as the end marker.
    for (MacroEvent& e : macro.events) e = MacroEvent{};
    const int n = WriteLimit(limits);
    int zeroCodes = 0;
    int i = 0;
    for (size_t k = 0; k < entries.size() && i < n; ++k) {
        const MacroEntry& en = entries[k];
        MacroEvent& ev = macro.events[i];
        switch (en.kind) {
            case EntryKind::Press:
            case EntryKind::Release:
                ev.code = static_cast<uint8_t>(en.value & 0xFF);
                ev.state = en.kind == EntryKind::Press ? 1 : 0;
                if (ev.code == 0) ++zeroCodes;
                break;
            case EntryKind::Move:
            case EntryKind::Wheel:
                ev.code = static_cast<uint8_t>(en.value & 0xFF);
                ev.amount = static_cast<uint8_t>((en.value >> 8) & 0xFF);
                break;
            case EntryKind::Delay:
                continue;  // only after a merge of a delay run that started the list; never here
        }
        // The following delay is stored in this event, and ++k consumes it.
        if (k + 1 < entries.size() && entries[k + 1].kind == EntryKind::Delay) {
            ev.delay = entries[k + 1].value;
            ++k;
        }
        ++i;
    }
    return zeroCodes;
}

// Counts 3 bytes per press or release plus 2; delays, moves and wheels add nothing. One click (a
// press and a release) gives 8.
int DeviceBytes(const MacroEntries& entries) {
    int keys = 0;
    for (const MacroEntry& e : entries) keys += e.kind == EntryKind::Press || e.kind == EntryKind::Release;
    return 2 + 3 * keys;
}

bool InsertRefused(const MacroEntries& entries, int maxMacroBytes) {
    // A count equal to the maximum already refuses.
    return DeviceBytes(entries) >= maxMacroBytes;
}

MacroEntries InsertLines(int insertCode, uint8_t keyCode, uint32_t number, bool autoDelay,
                         const MacroWriteLimits& limits) {
    // A click is a press, an optional 50 ms delay, then a release.
    auto click = [&](uint8_t code) {
        MacroEntries out{{EntryKind::Press, code}};
        if (autoDelay) out.push_back({EntryKind::Delay, 50});
        out.push_back({EntryKind::Release, code});
        return out;
    };
    if (insertCode >= kEvLeftButton && insertCode <= kEvBackButton)
        return click(static_cast<uint8_t>(insertCode));
    switch (insertCode) {
        case kInsertKeystroke:
            // Keystroke code 0 inserts nothing.
            return keyCode ? click(keyCode) : MacroEntries{};
        case kEvWheelUp:
            return {{EntryKind::Release, kEvWheelUp}};
        case kEvWheelDown:
            return {{EntryKind::Press, kEvWheelDown}};
        case kInsertDelay:
            return {{EntryKind::Delay,
                     std::clamp(number, limits.minDelay, std::max(limits.minDelay, limits.maxDelay))}};
        case kInsertWheelDialog:
            // keyCode goes in the low byte and the amount, capped at 127, in the high byte, the
            // same layout EntriesFromMacro reads.
            return {{EntryKind::Wheel, keyCode | (std::min(number, 127u) << 8)}};
        case kInsertMoveDialog:
            return {{EntryKind::Move, keyCode | (std::min(number, 127u) << 8)}};
        default:
            return {};
    }
}

void MacroRecorder::Start() {
    m_nCount = 0;
    // -1 matches no uint8_t code, so the first key always passes the repeat check.
    m_nLastCode = -1;
    m_bLastReleased = false;
    m_lastMs = 0;
}

bool MacroRecorder::Key(uint8_t code, bool released, uint64_t nowMs, bool autoDelay,
                        const MacroWriteLimits& limits, MacroEntries& entries) {
    // A key repeated with the same code and direction is taken as auto-repeat. The count limit
    // applies only to keys that pass this check.
    if (code == m_nLastCode && released == m_bLastReleased) return false;  // auto-repeat
    if (m_nCount >= limits.EventsForReading()) return false;
    ++m_nCount;
    // A delay is added only when there is an earlier entry and time has moved on. If recording
    // appends to a non-empty list, the first gap is measured from 0 and is capped at maxDelay.
    if (autoDelay && !entries.empty() && nowMs > m_lastMs) {
        const uint64_t gap = std::min<uint64_t>(nowMs - m_lastMs, limits.maxDelay);
        if (gap > 0) entries.push_back({EntryKind::Delay, static_cast<uint32_t>(gap)});
    }
    entries.push_back({released ? EntryKind::Release : EntryKind::Press, code});
    m_nLastCode = code;
    m_bLastReleased = released;
    m_lastMs = nowMs;
    return true;
}

// ---- recoil ---------------------------------------------------------------------------------

int RecoilWeight(const RecoilEntries& entries) {
    // Moves weigh 2 and clicks 1; presses, releases and delays weigh nothing.
    int w = 0;
    for (const RecoilEntry& e : entries)
        w += e.kind == RecoilKind::Move ? 2 : e.kind == RecoilKind::Click ? 1 : 0;
    return w;
}

// Any value out of range is set to 0 and sets a bit in the result: bit 0 for `a`, bit 1 for `b`
// (moves only). A move of (200, -5) stores (0, -5) and returns 1. A click keeps its low 16 bits
// (the code) and takes `a` in the high 16 bits. Presses and releases are left unchanged and return
// 0.
int SetRecoilValues(RecoilEntry& e, int a, int b) {
    int reset = 0;
    auto inRange = [&reset](int v, int lo, int hi, int bit) {
        if (v >= lo && v <= hi) return v;
        reset |= 1 << bit;
        return 0;
    };
    switch (e.kind) {
        case RecoilKind::Move:
            e.value = RecoilMoveValue(inRange(a, -127, 127, 0), inRange(b, -127, 127, 1));
            break;
        case RecoilKind::Delay:
            e.value = static_cast<uint32_t>(inRange(a, 0, 65535, 0));
            break;
        case RecoilKind::Click:
            e.value = (e.value & 0xFFFF) | (static_cast<uint32_t>(inRange(a, 0, 65535, 0)) << 16);
            break;
        default:
            break;
    }
    return reset;
}

RecoilEntries RecoilEntriesFromMacro(const StMacro& macro, int maxEvents) {
    RecoilEntries out;
    // Capped at kMacroReadEvents even when maxEvents asks for more.
    const int n = std::min(ReadLimit(maxEvents), kMacroReadEvents);
    for (int i = 0; i < n; ++i) {
        const MacroEvent& e = macro.events[i];
        if (e.IsEnd()) break;
        // A non-zero amount marks a press or release. Otherwise the event is a click whose state
        // rides in the high 16 bits next to the code.
        if (e.code == kEvRecoilMove)
            out.push_back({RecoilKind::Move, e.state});
        else if (e.amount != 0)
            out.push_back({e.state ? RecoilKind::Press : RecoilKind::Release, e.code});
        else
            out.push_back({RecoilKind::Click, e.code | (static_cast<uint32_t>(e.state) << 16)});
        if (e.delay != 0) out.push_back({RecoilKind::Delay, e.delay});
    }
    return out;
}

// Merges delays and drops a leading one in the same way as MergeDelays and StoreEntries, then
// writes the result back into `entries`.
void StoreRecoilEntries(RecoilEntries& entries, StMacro& macro, const MacroWriteLimits& limits) {
    RecoilEntries merged;
    for (const RecoilEntry& e : entries) {
        if (e.kind == RecoilKind::Delay && !merged.empty() && merged.back().kind == RecoilKind::Delay) {
            merged.back().value = static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t{merged.back().value} + e.value, limits.maxDelay));
            continue;
        }
        merged.push_back(e);
    }
    if (!merged.empty() && merged.front().kind == RecoilKind::Delay) merged.erase(merged.begin());
    entries.swap(merged);
    for (MacroEvent& e : macro.events) e = MacroEvent{};
    const int n = WriteLimit(limits);
    int i = 0;
    for (size_t k = 0; k < entries.size() && i < n; ++k) {
        const RecoilEntry& en = entries[k];
        MacroEvent& ev = macro.events[i];
        switch (en.kind) {
            case RecoilKind::Move:
                ev.code = kEvRecoilMove;
                ev.state = static_cast<uint16_t>(en.value & 0xFFFF);
                break;
            case RecoilKind::Click:
                ev.code = static_cast<uint8_t>(en.value & 0xFF);
                ev.state = static_cast<uint16_t>(en.value >> 16);
                break;
            case RecoilKind::Press:
            case RecoilKind::Release:
                ev.code = static_cast<uint8_t>(en.value & 0xFF);
                // Amount 1 is what lets RecoilEntriesFromMacro tell a press or release from a
                // click.
                ev.amount = 1;
                ev.state = en.kind == RecoilKind::Press ? 1 : 0;
                break;
            case RecoilKind::Delay:
                continue;
        }
        if (k + 1 < entries.size() && entries[k + 1].kind == RecoilKind::Delay) {
            ev.delay = entries[k + 1].value;
            ++k;
        }
        ++i;
    }
}

int RecoilCountLimit(bool oneClick) { return oneClick ? 85 : 56; }

RecoilPatternRequest NormaliseRecoilRequest(RecoilPatternRequest r) {
    r.count = std::clamp(r.count, 0, RecoilCountLimit(r.oneClick));
    // A hold or interval of zero or less becomes 10. A negative yStep becomes 10, but 0 is kept.
    // The interval has no upper cap.
    if (r.holdMs < 1) r.holdMs = 10;
    if (r.intervalMs < 1) r.intervalMs = 10;
    if (r.yStep < 0) r.yStep = 10;
    r.holdMs = std::min(r.holdMs, 65535);
    r.yStep = std::min(r.yStep, 127);
    return r;
}

StMacro MakeRecoilPattern(const std::string& name, const RecoilPatternRequest& request) {
    const RecoilPatternRequest r = NormaliseRecoilRequest(request);
    StMacro m;
    m.dwMagic = kMacroMagic;
    m.dwID = NewMacroId();
    m.dwAutoDelay = kEvLeftButton;
    m.dwLoopMode = kLoopRepeatCount;
    m.wRepeat = 1;
    m.SetName(name);
    int n = 0;
    auto add = [&](MacroEvent e) {
        if (n < kRecoilPatternEvents) m.events[n++] = e;
    };
    // Each shot adds a left-button event and then a recoil move of (0, yStep) carrying intervalMs.
    // In one-click mode only the first shot has the button event, and its hold value is 0. So 3
    // shots give 6 events normally and 4 in one-click mode; `add` drops anything past
    // kRecoilPatternEvents.
    for (int j = 0; j < r.count && n < kRecoilPatternEvents; ++j) {
        if (!(r.oneClick && j > 0))
            add({kEvLeftButton, 0, static_cast<uint16_t>(r.oneClick ? 0 : r.holdMs), 10});
        add({kEvRecoilMove, 0, static_cast<uint16_t>(RecoilMoveValue(0, r.yStep)),
             static_cast<uint32_t>(r.intervalMs)});
    }
    return m;
}

}  // namespace tarsel::keys
