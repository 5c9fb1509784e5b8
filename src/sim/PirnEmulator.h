#pragma once
// The Pirn keyboard's matrix interface (vendor page 0xFF00, usage 1): feature report 9 carrying the
// 126-entry key matrix (504 bytes), read and written whole. Its lighting and macro interfaces are not
// emulated: the program never opens them. Reports of another length are refused.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ButtonlessDevice.h"

namespace tarsel::sim {

class PirnEmulator final : public ButtonlessDevice {
  public:
    static constexpr size_t kReportLen = 505, kMatrixSize = 504;
    explicit PirnEmulator(uint16_t vid = 0x258A, uint16_t pid = 0x0049)
        : ButtonlessDevice("keyboard"), m_vid(vid), m_pid(pid) {}
    std::string Id() const override { return "pirn"; }
    uint16_t Vid() const override { return m_vid; }
    uint16_t Pid() const override { return m_pid; }
    std::string Product() const override { return "Pirn Keyboard"; }
    std::vector<SimInterface> Interfaces() const override;
    int SetFeature(int iface, const uint8_t* buf, size_t len) override;
    int GetFeature(int iface, uint8_t* buf, size_t len) override;
    std::string Status() const override;
    std::string SaveState() const override;
    bool LoadState(const std::string& text, std::string* err) override;

    const std::array<uint8_t, kMatrixSize>& Matrix() const { return m_matrix; }
    std::array<uint8_t, kMatrixSize>& Matrix() { return m_matrix; }
    int Writes() const { return m_writes; }

  private:
    uint16_t m_vid, m_pid;
    std::array<uint8_t, kMatrixSize> m_matrix{};
    int m_writes = 0;
};

}  // namespace tarsel::sim
