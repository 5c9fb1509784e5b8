#pragma once
// The Vesk mouse as its firmware behaves: three HID interfaces under vendor page 0xFF00 (command
// reports of 6 bytes, data reports of 520 bytes, behaviour input reports of 8 bytes) beside an
// ordinary mouse interface, and the memory those reports read and write.
//
// Command report (id 5): bytes 1..5 = c0..c4. The device keeps the answer of the last command and
// returns it on a GetFeature of report 5:
//   01          identity:   answer {01, psd0, psd1, psd2, psd3}
//   02 00       get mode:   answer {02, mode (1..modes)}
//   02 m        set mode m (1..modes; other values are ignored)
//   1A 00       get debounce: answer {1A, debounce}
//   1A v        set debounce v
//   1B lod cal  set lift-off hardware code and calibration line
//   11/21/31    select the general block of mode 1/2/3 for the next data read
//   51/52       select the lift-off block of mode 1/2 for the next data read
// Any other command is refused (stall).
// Data report (id 4, or 6 for type 4): bytes 1..518 carry a block {code, sub-code, length, 0,0,0,0,
// payload}. Written blocks: general 11/21/31 (length 7B, 140 bytes; type 4: 9F, 158 bytes; byte 1, the
// sensor code, is read only), key matrix 12/22/32 (50, 80 bytes), lift-off 51/52 (0A, 10 bytes), macro
// 30 with sub-code 2 (index 1..20 in payload byte 0, 510 bytes after it), gun data 32 (25, 63 bytes).
// A read returns the selected block in the same layout: payload (500 bytes) at report bytes 8..507.
// Behaviour report (id 7, 8 bytes), after a button changed the state:
//   variant B (all but type 4): {7, mode, DPI position among enabled levels (1-based), 0, lift-off
//     position (1-based), report-rate code, 0, 0}
//   variant A (type 4): {7, kind, mode, value, 0, 0, 0, 0}; kind 16 DPI (value = level + 1; also sent
//     for a mode change), 32 report rate (value = rate code 1..4), 48 lift-off (value = level + 1).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/config/VeskVariant.h"
#include "sim/SimDevice.h"
#include "sim/SimState.h"

namespace tarsel::sim {

struct VeskSimConfig {
    uint16_t vid = 0x258A;
    uint16_t pid = 0x1007;
    int msFw = 1;                                        // the MsFw variant word
    std::array<uint8_t, 4> psd{0x56, 0x45, 0x53, 0x4B};  // identity code
    uint8_t sensorCode = 6;                              // general byte 1 (6 = the 0x3360 sensor)
    int modes = 0;                                       // 0: 2 for the gun variant, else 3
    std::string product = "Vesk Gaming Mouse";
};

class VeskEmulator final : public SimDevice {
  public:
    static constexpr int kIfaceMouse = 0, kIfaceCmdNotify = 1, kIfaceData = 2;
    static constexpr uint8_t kCmdReportId = 5, kNotifyReportId = 7;
    static constexpr size_t kCmdLen = 6, kDataLen = 520, kNotifyLen = 8;
    static constexpr size_t kGeneralSize = 500, kMatrixSize = 80, kMacroSize = 510, kLodSize = 10,
                            kGunSize = 63;
    static constexpr int kMacroBuffers = 20;

    explicit VeskEmulator(const VeskSimConfig& cfg = {});

    std::string Id() const override { return "vesk"; }
    uint16_t Vid() const override { return m_cfg.vid; }
    uint16_t Pid() const override { return m_cfg.pid; }
    std::string Product() const override { return m_cfg.product; }
    std::vector<SimInterface> Interfaces() const override;
    std::string ReportLabel(int iface, uint8_t reportId) const override;
    int SetFeature(int iface, const uint8_t* buf, size_t len) override;
    int GetFeature(int iface, uint8_t* buf, size_t len) override;
    bool Press(const std::string& button, std::vector<SimInput>* out, std::string* err) override;
    std::vector<std::string> Buttons() const override;
    // sensor N (general byte 1, 0..63) | psd HHHHHHHH (identity code) | mode N | debounce N (1..255)
    bool Set(const std::string& key, const std::string& value, std::string* err) override;
    std::string Status() const override;
    std::string SaveState() const override;
    std::string Variant() const override { return "msfw=" + std::to_string(m_cfg.msFw); }
    bool LoadState(const std::string& text, std::string* err) override;

    // Memory, for tests and status.
    const VeskSimConfig& Config() const { return m_cfg; }
    config::VeskVariant Fw() const { return config::VeskVariant(m_cfg.msFw); }
    bool Type4() const { return Fw().IsType4(); }
    uint8_t DataReportId() const { return Fw().DataReportId(); }
    size_t GeneralWriteSize() const { return Fw().GeneralWriteSize(); }
    int Modes() const;
    int Mode() const { return m_mode; }
    int Debounce() const { return m_debounce; }
    const uint8_t* General(int mode) const { return m_general[mode - 1].data(); }  // mode 1..3
    uint8_t* General(int mode) { return m_general[mode - 1].data(); }
    const uint8_t* Matrix(int mode) const { return m_matrix[mode - 1].data(); }
    const uint8_t* Macro(int index) const { return m_macro[index - 1].data(); }  // 1..20
    const uint8_t* Lod(int mode) const { return m_lod[mode - 1].data(); }        // 1..2
    const uint8_t* Gun() const { return m_gun.data(); }
    int Lod2() const { return m_lod2; }
    int CalLine() const { return m_calline; }
    // Current DPI level index (0-based) of a mode, -1 when the block names none.
    int DpiLevel(int mode) const;
    int RateCode(int mode) const { return m_general[mode - 1][2] & 0x0F; }

  private:
    void Reset();
    std::vector<int> EnabledDpiLevels(int mode) const;
    std::vector<uint8_t> Behaviour(int kind, int value) const;
    int LodLevel(int mode) const;  // 0-based, -1 none

    VeskSimConfig m_cfg;
    int m_mode = 1;
    int m_debounce = 4;
    int m_lod2 = 0, m_calline = 0;
    std::array<std::array<uint8_t, kGeneralSize>, 3> m_general{};
    std::array<std::array<uint8_t, kMatrixSize>, 3> m_matrix{};
    std::array<std::array<uint8_t, kMacroSize>, kMacroBuffers> m_macro{};
    std::array<std::array<uint8_t, kLodSize>, 2> m_lod{};
    std::array<uint8_t, kGunSize> m_gun{};
    // What the next reads answer.
    std::array<uint8_t, 5> m_answer{};
    uint8_t m_selCode = 0;  // block selected for the next data read (0: none)
};

}  // namespace tarsel::sim
