/*
 * Emulates the Pirn keyboard's matrix interface as a plain 504-byte memory. SetFeature overwrites
 * it whole and counts the write, and GetFeature copies it back. SaveState and LoadState carry the
 * identity, the write count and the matrix as text lines, with the matrix in hex.
 */
#include "sim/PirnEmulator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/SimDescriptors.h"
#include "sim/SimState.h"

namespace tarsel::sim {

std::vector<SimInterface> PirnEmulator::Interfaces() const {
    return {{0, "kbd", KeyboardWithConsumer()},
            {1, "matrix", VendorCollection(9, kMatrixSize, ReportKind::kFeature)}};
}

int PirnEmulator::SetFeature(int iface, const uint8_t* buf, size_t len) {
    // Any other interface, a buffer that is not exactly 505 bytes, or a report id other than 9
    // gets the stall code, so a partial write never touches the matrix.
    if (iface != 1 || len != kReportLen || buf[0] != 9) return -EPIPE;
    std::memcpy(m_matrix.data(), buf + 1, kMatrixSize);
    ++m_writes;
    return static_cast<int>(len);
}

int PirnEmulator::GetFeature(int iface, uint8_t* buf, size_t len) {
    // As in SetFeature, the caller puts report id 9 in buf[0]; byte 0 stays as it is and bytes 1
    // to 504 receive the matrix.
    if (iface != 1 || len != kReportLen || buf[0] != 9) return -EPIPE;
    std::memcpy(buf + 1, m_matrix.data(), kMatrixSize);
    return static_cast<int>(len);
}

std::string PirnEmulator::Status() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "pirn %04x:%04x matrix writes=%d\n", m_vid, m_pid, m_writes);
    return buf;
}

std::string PirnEmulator::SaveState() const {
    return StateHead("pirn") + "writes=" + std::to_string(m_writes) +
           "\nmatrix=" + ToHex(m_matrix.data(), kMatrixSize) + "\n";
}

bool PirnEmulator::LoadState(const std::string& text, std::string* err) {
    auto kv = ParseStateLines(text);
    if (kv["kind"] != "pirn") return *err = "not a pirn state", false;
    // The state is parsed into a fresh emulator and copied over this one only after every field
    // has passed, so a failed load leaves the device unchanged.
    PirnEmulator next;
    if (!StateIds(kv, next.m_vid, next.m_pid)) return *err = "bad pirn state", false;
    try {
        // at() throws when the writes line is missing and stoi throws when it is not a number;
        // both end in the same refusal.
        next.m_writes = std::stoi(kv.at("writes"));
    } catch (const std::exception&) {
        return *err = "bad pirn state", false;
    }
    if (!HexField(kv, "matrix", next.m_matrix.data(), kMatrixSize)) return *err = "bad pirn matrix", false;
    *this = next;
    return true;
}

}  // namespace tarsel::sim
