#pragma once
// The lit mouse pad: one vendor interface (page 0xFF00, usage 1) with feature report 0x30 carrying
// the 26-byte general block. Bytes 0 and 1 are the pad's identity code: a write leaves them as they
// are. Reports of another length are refused.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ButtonlessDevice.h"

namespace tarsel::sim {

struct PadSimConfig {
    uint16_t vid = 0x258A;
    uint16_t pid = 0x0050;
    std::array<uint8_t, 2> psd{0x50, 0x44};
};

class PadEmulator final : public ButtonlessDevice {
  public:
    static constexpr size_t kReportLen = 27, kBlockSize = 26;
    explicit PadEmulator(const PadSimConfig& cfg = {});
    std::string Id() const override { return "pad"; }
    uint16_t Vid() const override { return m_cfg.vid; }
    uint16_t Pid() const override { return m_cfg.pid; }
    std::string Product() const override { return "Lit Mouse Pad"; }
    std::vector<SimInterface> Interfaces() const override;
    int SetFeature(int iface, const uint8_t* buf, size_t len) override;
    int GetFeature(int iface, uint8_t* buf, size_t len) override;
    // psd HHHH: the identity code.
    bool Set(const std::string& key, const std::string& value, std::string* err) override;
    std::string Status() const override;
    std::string SaveState() const override;
    bool LoadState(const std::string& text, std::string* err) override;

    const std::array<uint8_t, kBlockSize>& Block() const { return m_block; }

  private:
    PadSimConfig m_cfg;
    std::array<uint8_t, kBlockSize> m_block{};
};

}  // namespace tarsel::sim
