/*
 * Emulates the pad as one vendor feature collection, report id 0x30, over a kBlockSize-byte block.
 * Bytes 0–1 hold the psd identity from the config; SetFeature writes the rest, and GetFeature
 * returns the whole block. Set changes the identity in both the config and the block. The state
 * text is the common head plus the block in hexadecimal.
 */
#include "sim/PadEmulator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/SimDescriptors.h"
#include "sim/SimState.h"

namespace tarsel::sim {

PadEmulator::PadEmulator(const PadSimConfig& cfg) : ButtonlessDevice("pad"), m_cfg(cfg) {
    m_block[0] = cfg.psd[0];
    m_block[1] = cfg.psd[1];
    m_block[2] = 1;     // first effect
    m_block[3] = 0x42;  // speed 2, brightness code 4
}

std::vector<SimInterface> PadEmulator::Interfaces() const {
    return {{0, "general", VendorCollection(0x30, kBlockSize, ReportKind::kFeature)}};
}

int PadEmulator::SetFeature(int iface, const uint8_t* buf, size_t len) {
    // Only a report of exactly kReportLen bytes, on interface 0 and with id 0x30, is taken;
    // anything else gets -EPIPE.
    if (iface != 0 || len != kReportLen || buf[0] != 0x30) return -EPIPE;
    // Bytes from buf[3] on go to block[2] on, so a write never changes identity bytes 0–1; buf[1]
    // and buf[2] are skipped.
    std::memcpy(m_block.data() + 2, buf + 3, kBlockSize - 2);
    return static_cast<int>(len);
}

int PadEmulator::GetFeature(int iface, uint8_t* buf, size_t len) {
    if (iface != 0 || len != kReportLen || buf[0] != 0x30) return -EPIPE;
    // The block goes right after the report id, identity included.
    std::memcpy(buf + 1, m_block.data(), kBlockSize);
    return static_cast<int>(len);
}

bool PadEmulator::Set(const std::string& key, const std::string& value, std::string* err) {
    std::vector<uint8_t> v;
    if (key != "psd") return *err = "pad has no setting \"" + key + "\" (known: psd)", false;
    // The value must decode to exactly 2 bytes, for example "1a2b" gives psd {0x1A, 0x2B}.
    if (!FromHex(value, &v) || v.size() != 2) return *err = "psd takes 4 hexadecimal digits", false;
    m_cfg.psd = {v[0], v[1]};
    m_block[0] = v[0];
    m_block[1] = v[1];
    return true;
}

std::string PadEmulator::Status() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "pad %04x:%04x identity=%02x%02x effect code=%d byte3=0x%02x\n", m_cfg.vid,
                  m_cfg.pid, m_block[0], m_block[1], m_block[2], m_block[3]);
    return buf;
}

std::string PadEmulator::SaveState() const {
    return StateHead("pad") + ("block=" + ToHex(m_block.data(), kBlockSize) + "\n");
}

bool PadEmulator::LoadState(const std::string& text, std::string* err) {
    auto kv = ParseStateLines(text);
    if (kv["kind"] != "pad") return *err = "not a pad state", false;
    // The state is parsed into a fresh emulator and assigned only when every field is good, so a
    // failed load leaves this one unchanged.
    PadEmulator next;
    if (!StateIds(kv, next.m_cfg.vid, next.m_cfg.pid)) return *err = "bad pad state", false;
    if (!HexField(kv, "block", next.m_block.data(), kBlockSize)) return *err = "bad pad block", false;
    // The psd is rebuilt from the block so that the config and the block agree.
    next.m_cfg.psd = {next.m_block[0], next.m_block[1]};
    *this = next;
    return true;
}

}  // namespace tarsel::sim
