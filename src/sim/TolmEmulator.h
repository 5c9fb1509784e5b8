#pragma once
// The Tolm keyboard as its firmware behaves: a keyboard interface beside two vendor interfaces
// (page 0xFF00, usage 1):
//   command (interface 1): feature report 5, 5 bytes: {command, argument...}
//     01 p0 p1 p2 p3  identity code (recorded)
//     83              select the configuration image for the next data read
//     84 C8           select the key matrix for the next data read
//   data (interface 2): feature report 6, 1031 bytes: written blocks {block, address, 0, length code,
//     0, 0, 0, payload}: 3 configuration image (136 bytes), 4/C8 key matrix (1024), 5/CC,D0,D4,D8
//     macro block (1024), 8/A8 RGB table (up to 1024), 9/any per-key colour block (792). A read
//     answers the selected item: {83, ...} or {84, C8, ...} with the payload from report byte 8.
// Reports of another length, unknown commands and blocks are refused (stall).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/ButtonlessDevice.h"

namespace tarsel::sim {

struct TolmSimConfig {
    uint16_t vid = 0x258A;
    uint16_t pid = 0x0049;
    std::string product = "Tolm Gaming Keyboard";
};

class TolmEmulator final : public ButtonlessDevice {
  public:
    static constexpr int kIfaceKeyboard = 0, kIfaceCmd = 1, kIfaceData = 2;
    static constexpr size_t kCmdLen = 6, kDataLen = 1032, kImageSize = 136, kMatrixSize = 1024,
                            kMacroBlockSize = 1024, kLedBlockSize = 792;

    explicit TolmEmulator(const TolmSimConfig& cfg = {});
    std::string Id() const override { return "kb"; }
    uint16_t Vid() const override { return m_cfg.vid; }
    uint16_t Pid() const override { return m_cfg.pid; }
    std::string Product() const override { return m_cfg.product; }
    std::vector<SimInterface> Interfaces() const override;
    int SetFeature(int iface, const uint8_t* buf, size_t len) override;
    int GetFeature(int iface, uint8_t* buf, size_t len) override;
    std::string Status() const override;
    std::string SaveState() const override;
    bool LoadState(const std::string& text, std::string* err) override;

    // Memory, for tests.
    const std::array<uint8_t, kImageSize>& Image() const { return m_image; }
    const std::array<uint8_t, kMatrixSize>& Matrix() const { return m_matrix; }
    std::array<uint8_t, kMatrixSize>& Matrix() { return m_matrix; }
    // Macro block at address (0xCC, 0xD0, 0xD4, 0xD8); null for another address.
    const uint8_t* MacroBlock(uint8_t addr) const;
    const std::vector<uint8_t>& Rgb() const { return m_rgb; }
    // Per-key colour block written at `addr`, empty when none was.
    std::vector<uint8_t> LedBlock(uint8_t addr) const;
    const std::array<uint8_t, 4>& Identity() const { return m_identity; }
    int IdentityCount() const { return m_identityCount; }

  private:
    void Reset();
    TolmSimConfig m_cfg;
    std::array<uint8_t, kImageSize> m_image{};
    std::array<uint8_t, kMatrixSize> m_matrix{};
    std::array<std::array<uint8_t, kMacroBlockSize>, 4> m_macro{};
    std::vector<uint8_t> m_rgb;
    std::map<uint8_t, std::vector<uint8_t>> m_led;
    std::array<uint8_t, 4> m_identity{};
    int m_identityCount = 0;
    uint8_t m_selected = 0;  // 0x83, 0x84 or 0 (nothing to read)
};

}  // namespace tarsel::sim
