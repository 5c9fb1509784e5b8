#pragma once
// Tolm keyboard pair. Discovery and the protocol come with the keyboard work; until then the driver
// finds nothing and the model keeps the base behaviour.
#include "core/device/HidDev.h"
#include "core/device/HidDrv.h"

namespace tarsel::device {

class CDrvTolm : public CHidDrv {
  public:
    ~CDrvTolm() override { ClearHandle(); }
    int FindDev() override { return 0; }
    HidHandle GetCmdHandle() override { return m_hDevice; }
    void ClearHandle() override;

  protected:
    HidHandle m_hDevice = kNoHandle;
    HidHandle m_hCmd = kNoHandle;
};

class CDevTolm : public CHidDev {
  public:
    int GetCount() override { return 130; }
    int GetNumEnterPos() override { return 130; }
};

}  // namespace tarsel::device
