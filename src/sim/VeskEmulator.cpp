/*
 * Emulates a vendor mouse with three HID interfaces: a boot mouse, a command/notify interface
 * whose feature reports carry five-byte commands and whose input reports carry notices, and a data
 * interface whose feature reports carry blocks. The state is held per mode: three general blocks
 * and three key matrices, plus two lift-off blocks, a gun block and the macro buffers. A command
 * write stores its answer in m_answer and may select a block in m_selCode; the next data read
 * returns that block. Press changes the current mode's general block and queues a notify report,
 * while Set, Status, SaveState and LoadState serve the hub's control and state folder.
 */
#include "sim/VeskEmulator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "sim/SimDescriptors.h"

namespace tarsel::sim {

namespace {

// Block layout inside a data report: report id, then the block.
constexpr size_t kBlkCode = 1, kBlkSub = 2, kBlkLen = 3, kBlkPayload = 8;
// Length bytes of each block kind; SetFeature accepts a block only when its length byte matches
// its code's kind, which is what tells a mode 3 matrix from the gun block, both under code 0x32.
constexpr uint8_t kLenGeneral = 0x7B, kLenGeneralT4 = 0x9F, kLenMatrix = 0x50, kLenLod = 0x0A, kLenGun = 0x25;
constexpr uint8_t kCodeMacro = 0x30, kSubMacro = 2;
// General block bytes the buttons touch.
constexpr size_t kGenSensor = 1, kGenRate = 2, kGenDpi = 3, kGenDpiMask = 4, kGenLod = 122, kGenLodMask = 123;
// Values written to byte 1 of a type 4 notify report to say which setting changed.
constexpr int kKindDpi = 16, kKindRate = 32, kKindLod = 48;

int ModeOfCode(uint8_t code) { return code >> 4; }  // 0x11 -> 1, 0x21 -> 2, 0x31 -> 3

}  // namespace

// Labels by interface alone and ignores the report id; an interface number the device lacks gets
// "?".
std::string SimDevice::ReportLabel(int iface, uint8_t) const {
    for (const auto& i : Interfaces())
        if (i.number == iface) return i.label;
    return "?";
}

// Reset runs here so that a new emulator starts in factory state rather than with zeroed blocks.
VeskEmulator::VeskEmulator(const VeskSimConfig& cfg) : m_cfg(cfg) { Reset(); }

// A configured count from 1 to 3 wins; otherwise the high nibble of msFw decides, e.g. msFw 0x12
// gives 2 modes and 0x05 gives 3.
int VeskEmulator::Modes() const {
    if (m_cfg.modes >= 1 && m_cfg.modes <= 3) return m_cfg.modes;
    return (m_cfg.msFw & 0xF0) ? 2 : 3;
}

// Factory state: mode 1, four DPI levels (six on type 4) with the first current, 1000 reports per
// second, two lift-off levels.
void VeskEmulator::Reset() {
    m_mode = 1;
    m_debounce = 4;
    m_lod2 = m_calline = 0;
    for (auto& g : m_general) {
        g.fill(0);
        g[0] = 0x64;
        g[kGenSensor] = m_cfg.sensorCode;
        g[kGenRate] = 4;
        if (Type4()) {
            // The DPI byte packs the level count in its low nibble and the 1-based current level
            // in its high nibble: 0x16 is six levels with the first current. Mask 0 leaves every
            // level enabled.
            g[kGenDpi] = 6 | 1 << 4;
            g[kGenDpiMask] = 0;
            const uint8_t codes[6] = {0x08, 0x10, 0x20, 0x30, 0x40, 0x60};
            for (int i = 0; i < 6; ++i) g[5 + i] = codes[i];
            const uint8_t colours[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                           {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
            for (int i = 0; i < 6; ++i) std::memcpy(&g[45 + 3 * i], colours[i], 3);
        } else {
            // 0x14 means four levels, first current; mask 0xF0 disables bits 4 to 7, so
            // EnabledDpiLevels gives levels 0 to 3.
            g[kGenDpi] = 4 | 1 << 4;
            g[kGenDpiMask] = 0xF0;
            const uint8_t codes[4] = {0x10, 0x20, 0x40, 0x80};
            for (int i = 0; i < 4; ++i) g[5 + i] = codes[i];
            const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
            for (int i = 0; i < 4; ++i) std::memcpy(&g[21 + 3 * i], colours[i], 3);
            // Same packing for lift-off: 0x12 has level 1 current, and mask 0xFC leaves bits 0 and
            // 1 enabled, i.e. two levels.
            g[kGenLod] = 2 | 1 << 4;
            g[kGenLodMask] = 0xFC;
            g[124] = 1;
            g[125] = 2;
        }
    }
    for (auto& m : m_matrix) {
        m.fill(0);
        for (size_t k = 0; k < kMatrixSize; k += 4) m[k] = 0x50, m[k + 1] = 0x01;  // 0x150: key off
    }
    for (auto& m : m_macro) m.fill(0);
    // Byte 1 is 0x12: current level 1 in the high nibble, count 2 in the low nibble, as LodLevel
    // and the type 4 lod button read it.
    for (auto& l : m_lod) {
        l.fill(0);
        l[0] = 1;
        l[1] = 1 << 4 | 2;
        l[2] = 1;
        l[3] = 2;
    }
    m_gun.fill(0);
    m_answer.fill(0);
    m_selCode = 0;
}

std::vector<SimInterface> VeskEmulator::Interfaces() const {
    // The command and notify collections are joined into one descriptor so one interface carries
    // both report ids; lengths exclude the report id byte.
    std::vector<uint8_t> cmdNotify = VendorCollection(kCmdReportId, kCmdLen - 1, ReportKind::kFeature);
    std::vector<uint8_t> notify = VendorCollection(kNotifyReportId, kNotifyLen - 1, ReportKind::kInput);
    cmdNotify.insert(cmdNotify.end(), notify.begin(), notify.end());
    return {{kIfaceMouse, "mouse", BootMouseWithId()},
            {kIfaceCmdNotify, "cmd", cmdNotify},
            {kIfaceData, "data", VendorCollection(DataReportId(), kDataLen - 1, ReportKind::kFeature)}};
}

std::string VeskEmulator::ReportLabel(int iface, uint8_t reportId) const {
    if (iface == kIfaceCmdNotify) return reportId == kNotifyReportId ? "notify" : "cmd";
    if (iface == kIfaceData) return "data";
    return "mouse";
}

// Anything not matching the exact length and report id is refused with -EPIPE, the stall the
// bridge passes on; a success returns the whole length.
int VeskEmulator::SetFeature(int iface, const uint8_t* buf, size_t len) {
    if (iface == kIfaceCmdNotify) {
        if (len != kCmdLen || buf[0] != kCmdReportId) return -EPIPE;
        const uint8_t* c = buf + 1;
        switch (c[0]) {
            case 0x01:
                m_answer = {0x01, m_cfg.psd[0], m_cfg.psd[1], m_cfg.psd[2], m_cfg.psd[3]};
                break;
            case 0x02:
                // A zero argument only queries the mode; a mode above Modes() is ignored, but the
                // answer still reports the current mode.
                if (c[1] == 0) {
                    m_answer = {0x02, static_cast<uint8_t>(m_mode), 0, 0, 0};
                } else {
                    if (c[1] <= Modes()) m_mode = c[1];
                    m_answer = {0x02, static_cast<uint8_t>(m_mode), 0, 0, 0};
                }
                break;
            case 0x1A:
                // Zero reads the debounce without changing it.
                if (c[1] != 0) m_debounce = c[1];
                m_answer = {0x1A, static_cast<uint8_t>(m_debounce), 0, 0, 0};
                break;
            case 0x1B:
                m_lod2 = c[1];
                m_calline = c[2];
                m_answer = {0x1B, c[1], c[2], 0, 0};
                break;
            case 0x11:
            case 0x21:
            case 0x31:
            case 0x51:
            case 0x52:
                // These codes only choose which block the next data read returns; the answer
                // echoes the code.
                m_selCode = c[0];
                m_answer = {c[0], 0, 0, 0, 0};
                break;
            default:
                return -EPIPE;
        }
        return static_cast<int>(len);
    }
    if (iface != kIfaceData) return -EPIPE;
    if (len != kDataLen || buf[0] != DataReportId()) return -EPIPE;
    // Bytes 4 to 7, between the length byte and the payload, must be zero or the write is refused.
    for (size_t i = 4; i < kBlkPayload; ++i)
        if (buf[i] != 0) return -EPIPE;
    const uint8_t code = buf[kBlkCode], sub = buf[kBlkSub], blen = buf[kBlkLen];
    const uint8_t* p = buf + kBlkPayload;
    if (code == kCodeMacro && sub == kSubMacro) {
        // The macro index is 1-based: index 1 fills m_macro[0] with the kMacroSize bytes after the
        // index byte; 0 or above kMacroBuffers is refused.
        int index = p[0];
        if (index < 1 || index > kMacroBuffers) return -EPIPE;
        std::memcpy(m_macro[index - 1].data(), p + 1, kMacroSize);
        return static_cast<int>(len);
    }
    if (sub != 0) return -EPIPE;
    // Only GeneralWriteSize bytes are taken, and the sensor byte is put back afterwards, so a host
    // cannot change the sensor code through a write.
    if ((code == 0x11 || code == 0x21 || code == 0x31) && blen == (Type4() ? kLenGeneralT4 : kLenGeneral)) {
        auto& g = m_general[ModeOfCode(code) - 1];
        uint8_t sensor = g[kGenSensor];
        std::memcpy(g.data(), p, GeneralWriteSize());
        g[kGenSensor] = sensor;  // read only
        return static_cast<int>(len);
    }
    if ((code == 0x12 || code == 0x22 || code == 0x32) && blen == kLenMatrix) {
        std::memcpy(m_matrix[ModeOfCode(code) - 1].data(), p, kMatrixSize);
        return static_cast<int>(len);
    }
    if (code == 0x32 && blen == kLenGun) {
        std::memcpy(m_gun.data(), p, kGunSize);
        return static_cast<int>(len);
    }
    // Code 0x51 writes lift-off block 1 and 0x52 block 2.
    if ((code == 0x51 || code == 0x52) && blen == kLenLod) {
        std::memcpy(m_lod[code - 0x51].data(), p, kLodSize);
        return static_cast<int>(len);
    }
    return -EPIPE;
}

int VeskEmulator::GetFeature(int iface, uint8_t* buf, size_t len) {
    if (iface == kIfaceCmdNotify) {
        // Returns the five answer bytes of the last accepted command; before any command they are
        // zero after Reset.
        if (len != kCmdLen || buf[0] != kCmdReportId) return -EPIPE;
        std::memcpy(buf + 1, m_answer.data(), 5);
        return static_cast<int>(len);
    }
    if (iface != kIfaceData || len != kDataLen || buf[0] != DataReportId()) return -EPIPE;
    std::memset(buf + 1, 0, len - 1);
    buf[kBlkCode] = m_selCode;
    if (m_selCode == 0x11 || m_selCode == 0x21 || m_selCode == 0x31) {
        buf[kBlkLen] = Type4() ? kLenGeneralT4 : kLenGeneral;
        std::memcpy(buf + kBlkPayload, m_general[ModeOfCode(m_selCode) - 1].data(), kGeneralSize);
    } else if (m_selCode == 0x51 || m_selCode == 0x52) {
        buf[kBlkLen] = kLenLod;
        std::memcpy(buf + kBlkPayload, m_lod[m_selCode - 0x51].data(), kLodSize);
    }
    return static_cast<int>(len);
}

std::vector<int> VeskEmulator::EnabledDpiLevels(int mode) const {
    const auto& g = m_general[mode - 1];
    std::vector<int> out;
    if (Type4()) {
        // Type 4 takes the count from the low nibble, up to 10; the mask has only 8 bits, so
        // levels 8 and 9 are always enabled when counted.
        int count = g[kGenDpi] & 0x0F;
        for (int i = 0; i < count && i < 10; ++i)
            if (i >= 8 || !(g[kGenDpiMask] >> i & 1)) out.push_back(i);
    } else {
        // Other types ignore the count: each clear mask bit enables a level, e.g. mask 0xF2 gives
        // levels 0, 2 and 3.
        for (int i = 0; i < 8; ++i)
            if (!(g[kGenDpiMask] >> i & 1)) out.push_back(i);
    }
    return out;
}

int VeskEmulator::DpiLevel(int mode) const {
    int n = m_general[mode - 1][kGenDpi] >> 4;
    // Type 4 stores the level itself plus one; other types store the 1-based position among
    // enabled levels, so with levels {0, 2, 3} a nibble of 2 means level 2. Nibble 0 or past the
    // list gives -1.
    if (Type4()) return n >= 1 ? n - 1 : -1;
    std::vector<int> en = EnabledDpiLevels(mode);
    return (n >= 1 && n <= static_cast<int>(en.size())) ? en[n - 1] : -1;
}

int VeskEmulator::LodLevel(int mode) const {
    if (Type4()) {
        // Type 4 keeps lift-off in the lift-off blocks, and only modes 1 and 2 have one.
        if (mode > 2) return -1;
        int n = m_lod[mode - 1][1] >> 4;
        return n >= 1 ? n - 1 : -1;
    }
    const auto& g = m_general[mode - 1];
    // Walks the enabled levels and returns the n-th; nibble 0 never matches because seen starts
    // counting at 1.
    int n = g[kGenLod] >> 4, seen = 0;
    for (int i = 0; i < 8; ++i)
        if (!(g[kGenLodMask] >> i & 1) && ++seen == n) return i;
    return -1;
}

std::vector<uint8_t> VeskEmulator::Behaviour(int kind, int value) const {
    std::vector<uint8_t> r(kNotifyLen, 0);
    r[0] = kNotifyReportId;
    // Type 4 notices carry the kind, the mode and the new value; other types ignore kind and value
    // and report the mode, DPI nibble, lift-off nibble and rate code of the current mode.
    if (Type4()) {
        r[1] = static_cast<uint8_t>(kind);
        r[2] = static_cast<uint8_t>(m_mode);
        r[3] = static_cast<uint8_t>(value);
        return r;
    }
    const auto& g = m_general[m_mode - 1];
    r[1] = static_cast<uint8_t>(m_mode);
    r[2] = g[kGenDpi] >> 4;
    r[4] = g[kGenLod] >> 4;
    r[5] = g[kGenRate] & 0x0F;
    return r;
}

std::vector<std::string> VeskEmulator::Buttons() const {
    return {"dpi-up", "dpi-down", "dpi-cycle", "mode", "rate", "lod"};
}

bool VeskEmulator::Press(const std::string& button, std::vector<SimInput>* out, std::string* err) {
    auto& g = m_general[m_mode - 1];
    auto send = [&](int kind, int value) { out->push_back({kIfaceCmdNotify, Behaviour(kind, value)}); };
    if (button == "dpi-up" || button == "dpi-down" || button == "dpi-cycle") {
        std::vector<int> en = EnabledDpiLevels(m_mode);
        if (en.empty()) return send(kKindDpi, 0), true;
        int cur = DpiLevel(m_mode);
        // If the current level is not among the enabled ones, the position starts at 0.
        int pos = 0;
        for (size_t i = 0; i < en.size(); ++i)
            if (en[i] == cur) pos = static_cast<int>(i);
        int last = static_cast<int>(en.size()) - 1;
        // Up and down stop at the ends; cycle wraps from the last position to the first.
        if (button == "dpi-up")
            pos = pos < last ? pos + 1 : last;
        else if (button == "dpi-down")
            pos = pos > 0 ? pos - 1 : 0;
        else
            pos = pos < last ? pos + 1 : 0;
        // Example on a non-type-4 device with levels {0, 1, 2, 3} and level 1 current: dpi-up
        // moves to position 2, the byte becomes 0x34 and the notice value is 3.
        int nibble = Type4() ? en[pos] + 1 : pos + 1;
        int count = Type4() ? (g[kGenDpi] & 0x0F) : static_cast<int>(en.size());
        g[kGenDpi] = static_cast<uint8_t>((count & 0x0F) | nibble << 4);
        send(kKindDpi, en[pos] + 1);
        return true;
    }
    if (button == "mode") {
        // Wraps back to 1 after the last mode: with 3 modes, 3 % 3 + 1 = 1. The notice gives the
        // new mode's DPI level plus one, or 0 if it has none.
        m_mode = m_mode % Modes() + 1;
        int level = DpiLevel(m_mode);
        send(kKindDpi, level >= 0 ? level + 1 : 0);
        return true;
    }
    if (button == "rate") {
        // The rate code cycles 1, 2, 3, 4, 1 in the low nibble; the high nibble is kept.
        int code = (g[kGenRate] & 0x0F) % 4 + 1;
        g[kGenRate] = static_cast<uint8_t>((g[kGenRate] & 0xF0) | code);
        send(kKindRate, code);
        return true;
    }
    if (button == "lod") {
        if (Type4()) {
            if (m_mode > 2) return true;  // no lift-off block in mode 3: nothing happens
            auto& l = m_lod[m_mode - 1];
            int count = l[1] & 0x0F;
            if (count == 0) return true;
            int level = LodLevel(m_mode);
            // A current level of -1 becomes 0, i.e. the first level; otherwise it wraps modulo the
            // count.
            level = (level + 1) % count;
            l[1] = static_cast<uint8_t>((level + 1) << 4 | count);
            send(kKindLod, level + 1);
            return true;
        }
        std::vector<int> en;
        for (int i = 0; i < 8; ++i)
            if (!(g[kGenLodMask] >> i & 1)) en.push_back(i);
        if (en.empty()) return true;
        int n = g[kGenLod] >> 4;
        // The 1-based position wraps to 1 after the last enabled level, keeping the low nibble.
        n = n < static_cast<int>(en.size()) ? n + 1 : 1;
        g[kGenLod] = static_cast<uint8_t>((g[kGenLod] & 0x0F) | n << 4);
        send(kKindLod, n);
        return true;
    }
    *err = "unknown button \"" + button + "\" (known: dpi-up, dpi-down, dpi-cycle, mode, rate, lod)";
    return false;
}

bool VeskEmulator::Set(const std::string& key, const std::string& value, std::string* err) {
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // The value counts as a number only when the whole non-empty string is decimal; keys that need
    // no number ignore it.
    bool number = !value.empty() && end && *end == 0;
    if (key == "psd") {
        std::vector<uint8_t> v;
        if (!FromHex(value, &v) || v.size() != 4) return *err = "psd takes 8 hexadecimal digits", false;
        std::memcpy(m_cfg.psd.data(), v.data(), 4);
        return true;
    }
    if (key == "sensor") {
        if (!number || n < 0 || n > 63) return *err = "sensor takes a code from 0 to 63", false;
        m_cfg.sensorCode = static_cast<uint8_t>(n);
        // The top two bits of each general block's sensor byte are kept; only the low six take the
        // new code.
        for (auto& g : m_general) g[kGenSensor] = static_cast<uint8_t>((g[kGenSensor] & 0xC0) | n);
        return true;
    }
    if (key == "mode") {
        if (!number || n < 1 || n > Modes())
            return *err = "mode takes 1 to " + std::to_string(Modes()), false;
        m_mode = static_cast<int>(n);
        return true;
    }
    if (key == "debounce") {
        if (!number || n < 1 || n > 255) return *err = "debounce takes 1 to 255", false;
        m_debounce = static_cast<int>(n);
        return true;
    }
    *err = "unknown setting \"" + key + "\" (known: sensor, psd, mode, debounce)";
    return false;
}

std::string VeskEmulator::Status() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "vesk %04x:%04x MsFw=0x%x identity=%02x%02x%02x%02x sensor=%d modes=%d\n"
                  "mode=%d debounce=%d lod2=%d calline=%d\n",
                  m_cfg.vid, m_cfg.pid, m_cfg.msFw, m_cfg.psd[0], m_cfg.psd[1], m_cfg.psd[2], m_cfg.psd[3],
                  m_cfg.sensorCode, Modes(), m_mode, m_debounce, m_lod2, m_calline);
    std::string s = buf;
    for (int m = 1; m <= Modes(); ++m) {
        std::snprintf(buf, sizeof buf, "mode %d: dpi level=%d rate code=%d lift-off level=%d\n", m,
                      DpiLevel(m), RateCode(m), LodLevel(m));
        s += buf;
    }
    return s;
}

// key=value lines; blocks as hexadecimal text.
std::string VeskEmulator::SaveState() const {
    std::ostringstream o;
    char buf[64];
    o << "kind=vesk\n";
    std::snprintf(buf, sizeof buf, "vid=%04x\npid=%04x\nmsfw=%x\n", m_cfg.vid, m_cfg.pid, m_cfg.msFw);
    o << buf;
    o << "psd=" << ToHex(m_cfg.psd.data(), 4) << "\n";
    o << "sensor=" << int(m_cfg.sensorCode) << "\nmodes=" << m_cfg.modes << "\nproduct=" << m_cfg.product
      << "\n";
    o << "mode=" << m_mode << "\ndebounce=" << m_debounce << "\nlod2=" << m_lod2 << "\ncalline=" << m_calline
      << "\n";
    // All three modes are saved, whatever Modes() says, so a reload restores every block.
    for (int m = 0; m < 3; ++m)
        o << "general" << m + 1 << "=" << ToHex(m_general[m].data(), kGeneralSize) << "\n";
    for (int m = 0; m < 3; ++m)
        o << "matrix" << m + 1 << "=" << ToHex(m_matrix[m].data(), kMatrixSize) << "\n";
    for (int m = 0; m < 2; ++m) o << "lodblock" << m + 1 << "=" << ToHex(m_lod[m].data(), kLodSize) << "\n";
    o << "gun=" << ToHex(m_gun.data(), kGunSize) << "\n";
    for (int i = 0; i < kMacroBuffers; ++i)
        o << "macro" << i + 1 << "=" << ToHex(m_macro[i].data(), kMacroSize) << "\n";
    return o.str();
}

bool VeskEmulator::LoadState(const std::string& text, std::string* err) {
    std::map<std::string, std::string> kv = ParseStateLines(text);
    // Any other kind, or none, is rejected before anything is parsed.
    if (kv["kind"] != "vesk") return *err = "not a vesk state", false;
    // Everything is built in a separate emulator, so a failure at any step leaves this one
    // unchanged.
    VeskEmulator next(m_cfg);
    try {
        next.m_cfg.vid = static_cast<uint16_t>(std::stoul(kv.at("vid"), nullptr, 16));
        next.m_cfg.pid = static_cast<uint16_t>(std::stoul(kv.at("pid"), nullptr, 16));
        next.m_cfg.msFw = static_cast<int>(std::stoul(kv.at("msfw"), nullptr, 16));
        std::vector<uint8_t> psd;
        if (!FromHex(kv.at("psd"), &psd) || psd.size() != 4) return *err = "bad psd", false;
        std::memcpy(next.m_cfg.psd.data(), psd.data(), 4);
        next.m_cfg.sensorCode = static_cast<uint8_t>(std::stoi(kv.at("sensor")));
        next.m_cfg.modes = std::stoi(kv.at("modes"));
        next.m_cfg.product = kv["product"];
        // Reset clears the command answer, the selection and the counters for the new
        // configuration; the blocks it fills are overwritten below.
        next.Reset();
        next.m_mode = std::stoi(kv.at("mode"));
        next.m_debounce = std::stoi(kv.at("debounce"));
        next.m_lod2 = std::stoi(kv.at("lod2"));
        next.m_calline = std::stoi(kv.at("calline"));
    } catch (const std::exception&) {
        // kv.at throws on a missing key and stoi/stoul on a non-number, so both end here.
        return *err = "missing or bad value", false;
    }
    // Checked against the loaded configuration's mode count, not the current one.
    if (next.m_mode < 1 || next.m_mode > next.Modes()) return *err = "mode out of range", false;
    auto block = [&](const std::string& key, uint8_t* dst, size_t n) {
        std::vector<uint8_t> v;
        // A missing key reads as empty text, so the block is rejected unless its parsed size is
        // exactly n.
        if (!FromHex(kv[key], &v) || v.size() != n) return false;
        std::memcpy(dst, v.data(), n);
        return true;
    };
    // Every block is parsed even after one fails; any single failure rejects the whole state.
    bool ok = true;
    for (int m = 0; m < 3; ++m)
        ok &= block("general" + std::to_string(m + 1), next.m_general[m].data(), kGeneralSize);
    for (int m = 0; m < 3; ++m)
        ok &= block("matrix" + std::to_string(m + 1), next.m_matrix[m].data(), kMatrixSize);
    for (int m = 0; m < 2; ++m)
        ok &= block("lodblock" + std::to_string(m + 1), next.m_lod[m].data(), kLodSize);
    ok &= block("gun", next.m_gun.data(), kGunSize);
    for (int i = 0; i < kMacroBuffers; ++i)
        ok &= block("macro" + std::to_string(i + 1), next.m_macro[i].data(), kMacroSize);
    if (!ok) return *err = "bad block", false;
    *this = std::move(next);
    return true;
}

}  // namespace tarsel::sim
