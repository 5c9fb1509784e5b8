#pragma once
// Pirn keyboard pair (only ever the key-switch keyboard). Discovery comes with the keyboard work.
#include "core/device/HidDev.h"
#include "core/device/HidDrv.h"

namespace tarsel::device {

class CDrvPirn : public CHidDrv {
  public:
    ~CDrvPirn() override { ClearHandle(); }
    int FindDev() override { return 0; }
    HidHandle GetCmdHandle() override { return m_hMatrix; }
    void ClearHandle() override;

  protected:
    HidHandle m_hMatrix = kNoHandle;  // the only handle ever opened
    HidHandle m_hLed = kNoHandle;
    HidHandle m_hColor = kNoHandle;
    HidHandle m_hMacro = kNoHandle;
};

class CDevPirn : public CHidDev {
  public:
    int GetCount() override { return 126; }
    int GetNumEnterPos() override { return 124; }
    int StMacro_To_HdMacro(const keys::StMacro*, uint8_t*) override { return 0; }
    int Apply(uint8_t*, IMessageTarget*, uint32_t, uint32_t) override { return 0; }
};

}  // namespace tarsel::device
