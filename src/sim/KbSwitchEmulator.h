#pragma once
// The companion keyboard's switch channel: a keyboard (vendor 0x258A, product 0x0016) whose consumer
// collection (usage page 0x000C, report id 2, 16 bits) reports 0x30nn when the switch key with code nn
// is pressed. Button names: "key-NN" with NN in hexadecimal, e.g. "key-05".
#include "sim/SimDevice.h"

namespace tarsel::sim {

class KbSwitchEmulator final : public SimDevice {
  public:
    explicit KbSwitchEmulator(uint16_t pid = 0x0016) : m_pid(pid) {}
    std::string Id() const override { return "kbsw"; }
    uint16_t Vid() const override { return 0x258A; }
    uint16_t Pid() const override { return m_pid; }
    std::string Product() const override { return "Vesk Switch Keyboard"; }
    std::vector<SimInterface> Interfaces() const override;
    int SetFeature(int, const uint8_t*, size_t) override;
    int GetFeature(int, uint8_t*, size_t) override;
    bool Press(const std::string& button, std::vector<SimInput>* out, std::string* err) override;
    std::vector<std::string> Buttons() const override { return {"key-NN"}; }
    std::string Status() const override;
    std::string SaveState() const override;
    std::string Variant() const override { return ""; }
    bool LoadState(const std::string& text, std::string* err) override;

  private:
    uint16_t m_pid;
    int m_presses = 0;
};

}  // namespace tarsel::sim
