#pragma once
// Device-model base: converts between a profile record (the 56724-byte record of the profile store)
// and the device's bytes, and runs the family's apply sequence through its driver. No I/O of its own.
#include <cstdint>

#include "core/config/KeyInfo.h"
#include "core/device/HidDrv.h"
#include "core/device/MessageTarget.h"

namespace tarsel::keys {
struct StMacro;
}

namespace tarsel::device {

class CHidDev {
  public:
    CHidDev() = default;
    CHidDev(const CHidDev&) = delete;
    CHidDev& operator=(const CHidDev&) = delete;
    virtual ~CHidDev() = default;

    virtual int GetCount() { return 1; }
    virtual int GetNumEnterPos() { return 1; }
    virtual void InitProfile(uint8_t* profile) { (void)profile; }
    virtual int32_t keyinfo_to_hardware_code(const keys::KeyInfo& key) {
        (void)key;
        return 1;
    }
    // Encodes a macro into `out` (512 bytes); returns the encoded length.
    virtual int StMacro_To_HdMacro(const keys::StMacro* macro, uint8_t* out) {
        (void)macro, (void)out;
        return 1;
    }
    // Writes the profile to the device; progress goes to `wnd` as (msg, percent, 0).
    virtual int Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t flags) {
        (void)profile, (void)wnd, (void)msg, (void)flags;
        return 1;
    }
    // Mode mask: bit n = mode n (0..2).
    virtual void DefaultDpi(uint8_t* profile, int sensorId, int modeMask) {
        (void)profile, (void)sensorId, (void)modeMask;
    }
    virtual void DefaultLight(uint8_t* profile, int modeMask) { (void)profile, (void)modeMask; }
    virtual void DefaultLod(uint8_t* profile, int modeMask) { (void)profile, (void)modeMask; }
    virtual void DefaultSystem(uint8_t* profile, int modeMask) { (void)profile, (void)modeMask; }
    // mode 0..2 or -1 (current), set 0..4 or -1 (active); null for anything else.
    virtual keys::KeyInfo* GetKeySet(uint8_t* profile, int mode, int set) {
        (void)profile, (void)mode, (void)set;
        return nullptr;
    }
    virtual int UpdateMatrix(int arg) {
        (void)arg;
        return 0;
    }

    uint32_t m_nType = 0;          // MsFw, KbFw, PadFw or the KbIC value
    CHidDrv* m_pDrv = nullptr;     // the paired driver (owned by the pair)
    int32_t m_bWriteAllModes = 0;  // set by restore-defaults: the next apply writes every mode
};

}  // namespace tarsel::device
