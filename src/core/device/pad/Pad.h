#pragma once
// Pad pair. Discovery and the identity check come with the pad work.
#include "core/device/HidDev.h"
#include "core/device/HidDrv.h"

namespace tarsel::device {

class CDrvPad : public CHidDrv {
  public:
    ~CDrvPad() override { ClearHandle(); }
    int FindDev() override { return 0; }
    uint32_t OpenDataOnly() override { return 1; }
    int Init(IMessageTarget* wnd) override {
        CHidDrv::Init(wnd);
        return 1;
    }
    HidHandle GetCmdHandle() override { return m_hGeneral; }
    void ClearHandle() override;

  protected:
    HidHandle m_hGeneral = kNoHandle;
};

class CDevPad : public CHidDev {};

}  // namespace tarsel::device
