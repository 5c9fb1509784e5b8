#pragma once
// Tolm keyboard model: the keyboard area of a profile record in the keyboard's form (TolmModel) and
// the apply sequence that sends it through CDrvTolm. Also serves as the attached key-switch keyboard.
#include <cstdint>

#include "core/device/HidDev.h"
#include "core/device/tolm/DrvTolm.h"

namespace tarsel::device {

// Apply flags of the keyboard.
constexpr uint32_t kTolmApplyMatrix = 0x01;     // key matrix and macros
constexpr uint32_t kTolmApplyProfile = 0x02;    // profile bytes and effects
constexpr uint32_t kTolmApplyAllGroups = 0x04;  // every per-key colour group
constexpr uint32_t kTolmApplyCurGroup = 0x10;   // the current per-key colour group only
constexpr uint32_t kTolmApplyFull = 0x07;

class CDevTolm : public CHidDev {
  public:
    int GetCount() override { return 130; }
    int GetNumEnterPos() override { return 130; }
    void InitProfile(uint8_t* profile) override;
    int32_t keyinfo_to_hardware_code(const keys::KeyInfo& key) override;
    // Encodes into `out` (at least 128 bytes); returns the bytes used.
    int StMacro_To_HdMacro(const keys::StMacro* macro, uint8_t* out) override;
    // 1 done, 0 failed (a failed step ends the apply unless GoWithNoDev is set).
    int Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t flags) override;
    void DefaultLight(uint8_t* profile, int modeMask) override;
    // mode 1: the KeySwVk keys send their switch codes; other modes: their own keys. 1 done (also when
    // nothing had to change), 0 failed.
    int UpdateMatrix(int mode) override;

  private:
    CDrvTolm* Drv() const { return static_cast<CDrvTolm*>(m_pDrv); }
};

}  // namespace tarsel::device
