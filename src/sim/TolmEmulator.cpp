/*
 * Emulates the Tolm keyboard's vendor protocol. Writes on the command interface record an identity
 * or select what the next data read returns. Writes on the data interface store blocks into the
 * configuration image, key matrix, four macro slots, RGB table or per-address colour map. A data
 * read fails until command 83 or 84 has selected something. LoadState parses into a fresh emulator
 * and replaces this one only when every field checks out, so a failed load leaves memory
 * unchanged.
 */
#include "sim/TolmEmulator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "sim/SimDescriptors.h"
#include "sim/SimState.h"

namespace tarsel::sim {

namespace {
// The position of an address in this table is its slot index in m_macro.
constexpr uint8_t kMacroAddr[4] = {0xCC, 0xD0, 0xD4, 0xD8};
int MacroSlot(uint8_t addr) {
    for (int i = 0; i < 4; ++i)
        if (kMacroAddr[i] == addr) return i;
    return -1;
}
}  // namespace

TolmEmulator::TolmEmulator(const TolmSimConfig& cfg) : ButtonlessDevice("keyboard"), m_cfg(cfg) { Reset(); }

void TolmEmulator::Reset() {
    m_image.fill(0);
    m_image[8 + 62] = 0x5A;  // a configured keyboard ends its profile bytes with this marker
    m_image[8 + 63] = 0xA5;
    m_matrix.fill(0);
    for (auto& b : m_macro) b.fill(0);
    m_rgb.clear();
    m_led.clear();
    m_identity.fill(0);
    m_identityCount = 0;
    m_selected = 0;
}

std::vector<SimInterface> TolmEmulator::Interfaces() const {
    return {{kIfaceKeyboard, "kbd", KeyboardWithConsumer()},
            {kIfaceCmd, "cmd", VendorCollection(5, kCmdLen - 1, ReportKind::kFeature)},
            {kIfaceData, "data", VendorCollection(6, kDataLen - 1, ReportKind::kFeature)}};
}

int TolmEmulator::SetFeature(int iface, const uint8_t* buf, size_t len) {
    if (iface == kIfaceCmd) {
        // kCmdLen counts the report id byte 5 plus the five command bytes, so buf[1] is the
        // command.
        if (len != kCmdLen || buf[0] != 5) return -EPIPE;
        switch (buf[1]) {
            case 0x01:
                std::memcpy(m_identity.data(), buf + 2, 4);
                // The count grows on every identity write, even when the code repeats.
                ++m_identityCount;
                return static_cast<int>(len);
            case 0x83:
                m_selected = 0x83;
                return static_cast<int>(len);
            case 0x84:
                // 84 is accepted only with argument C8.
                if (buf[2] != 0xC8) return -EPIPE;
                m_selected = 0x84;
                return static_cast<int>(len);
            default:
                return -EPIPE;
        }
    }
    // Data writes carry the block at byte 1, the address at byte 2 and the payload from byte 8;
    // bytes 3 to 7 are not checked.
    if (iface != kIfaceData || len != kDataLen || buf[0] != 6) return -EPIPE;
    const uint8_t block = buf[1], addr = buf[2];
    const uint8_t* payload = buf + 8;
    switch (block) {
        case 3:
            // Only the first 136 payload bytes are kept; the rest of the report is ignored.
            std::memcpy(m_image.data(), payload, kImageSize);
            break;
        case 4:
            if (addr != 0xC8) return -EPIPE;
            std::memcpy(m_matrix.data(), payload, kMatrixSize);
            break;
        case 5: {
            const int slot = MacroSlot(addr);
            if (slot < 0) return -EPIPE;
            std::memcpy(m_macro[slot].data(), payload, kMacroBlockSize);
            break;
        }
        case 8:
            if (addr != 0xA8) return -EPIPE;
            // The whole payload of kDataLen - 8 = 1024 bytes replaces any earlier table.
            m_rgb.assign(payload, payload + (kDataLen - 8));
            break;
        case 9:
            // Any address is accepted; each address keeps its own 792-byte block, and a rewrite
            // replaces it.
            m_led[addr].assign(payload, payload + kLedBlockSize);
            break;
        default:
            return -EPIPE;
    }
    return static_cast<int>(len);
}

int TolmEmulator::GetFeature(int iface, uint8_t* buf, size_t len) {
    // The selection is not cleared by a read, so repeated reads return the same item until another
    // command changes it.
    if (iface != kIfaceData || len != kDataLen || buf[0] != 6 || !m_selected) return -EPIPE;
    // Every byte after the report id is zeroed first, so unused answer bytes read as zero.
    std::memset(buf + 1, 0, len - 1);
    buf[1] = m_selected;
    if (m_selected == 0x83) {
        std::memcpy(buf + 8, m_image.data(), kImageSize);
    } else {
        buf[2] = 0xC8;
        std::memcpy(buf + 8, m_matrix.data(), kMatrixSize);
    }
    return static_cast<int>(len);
}

const uint8_t* TolmEmulator::MacroBlock(uint8_t addr) const {
    const int slot = MacroSlot(addr);
    return slot < 0 ? nullptr : m_macro[slot].data();
}

std::vector<uint8_t> TolmEmulator::LedBlock(uint8_t addr) const {
    auto it = m_led.find(addr);
    return it == m_led.end() ? std::vector<uint8_t>{} : it->second;
}

std::string TolmEmulator::Status() const {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "kb %04x:%04x config=%02x effect code=%d identity sends=%d colour blocks=%zu\n", m_cfg.vid,
                  m_cfg.pid, m_image[0], m_image[8 + 5], m_identityCount, m_led.size());
    return buf;
}

std::string TolmEmulator::SaveState() const {
    std::ostringstream o;
    o << StateHead("tolm") << "product=" << m_cfg.product << "\n";
    o << "identity=" << ToHex(m_identity.data(), 4) << "\nidentitycount=" << m_identityCount << "\n";
    o << "image=" << ToHex(m_image.data(), kImageSize) << "\n";
    o << "matrix=" << ToHex(m_matrix.data(), kMatrixSize) << "\n";
    for (int i = 0; i < 4; ++i) o << "macro" << i << "=" << ToHex(m_macro[i].data(), kMacroBlockSize) << "\n";
    o << "rgb=" << ToHex(m_rgb.data(), m_rgb.size()) << "\n";
    // The address is written as a decimal number, for example led168, which LoadState reads back
    // with atoi.
    for (const auto& [addr, bytes] : m_led)
        o << "led" << int(addr) << "=" << ToHex(bytes.data(), bytes.size()) << "\n";
    return o.str();
}

bool TolmEmulator::LoadState(const std::string& text, std::string* err) {
    auto kv = ParseStateLines(text);
    // The comma operator stores the message and yields false.
    if (kv["kind"] != "tolm") return *err = "not a tolm state", false;
    // next starts from Reset memory with the current configuration, so colour blocks missing from
    // the text stay empty.
    TolmEmulator next(m_cfg);
    if (!StateIds(kv, next.m_cfg.vid, next.m_cfg.pid)) return *err = "bad tolm state", false;
    try {
        next.m_cfg.product = kv["product"];
        // at throws when the key is missing and stoi throws on non-numeric text; both cases are
        // caught. A missing product becomes an empty string through operator[].
        next.m_identityCount = std::stoi(kv.at("identitycount"));
    } catch (const std::exception&) {
        return *err = "bad tolm state", false;
    }
    bool ok = HexField(kv, "identity", next.m_identity.data(), 4) &&
              HexField(kv, "image", next.m_image.data(), kImageSize) &&
              HexField(kv, "matrix", next.m_matrix.data(), kMatrixSize);
    for (int i = 0; i < 4 && ok; ++i)
        ok = HexField(kv, "macro" + std::to_string(i), next.m_macro[i].data(), kMacroBlockSize);
    // rgb may hold any even number of hex digits, including none.
    if (!ok || !FromHex(kv["rgb"], &next.m_rgb)) return *err = "bad tolm memory", false;
    for (const auto& [key, value] : kv) {
        // Every key that starts with "led" must be a 792-byte colour block, or the whole load
        // fails.
        if (key.rfind("led", 0) != 0) continue;
        std::vector<uint8_t> v;
        if (!FromHex(value, &v) || v.size() != kLedBlockSize) return *err = "bad tolm colour block", false;
        // The text after "led" is narrowed to one byte, so "led168" becomes address 0xA8.
        next.m_led[static_cast<uint8_t>(std::atoi(key.c_str() + 3))] = v;
    }
    *this = next;
    return true;
}

}  // namespace tarsel::sim
