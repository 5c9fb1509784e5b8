#pragma once
// Pad driver and model. The pad has one interface (vendor page 0xFF00, usage 1) carrying feature
// report 0x30 of 27 bytes with the report id: the whole 26-byte general block, read and written.
#include <cstdint>

#include "core/device/HidDev.h"
#include "core/device/HidDrv.h"
#include "core/device/pad/PadModel.h"

namespace tarsel::device {

constexpr uint16_t kPadUsagePage = 0xFF00;
constexpr uint16_t kPadUsage = 1;
constexpr int kPadFeatureLen = 27;
constexpr uint8_t kPadReportId = 0x30;

class CDrvPad : public CHidDrv {
  public:
    ~CDrvPad() override { ClearHandle(); }
    // Opens the interface, reads the general block and checks the identity code (PSD, when both
    // bytes are set). 1 found, 0 not found, unreadable or rejected (closed).
    int FindDev() override;
    uint32_t OpenDataOnly() override { return 1; }
    int Init(IMessageTarget* wnd) override {
        CHidDrv::Init(wnd);
        return 1;
    }
    HidHandle GetCmdHandle() override { return m_hGeneral; }
    void ClearHandle() override;

    // The general block; 3 tries 200 ms apart; logs "GetCommand err=%d" / "SendCommand err=%d".
    int GetCommand(pad::Block& out);
    int SendCommand(const pad::Block& in);
    int LastError() const override { return m_nLastError; }

  protected:
    HidHandle m_hGeneral = kNoHandle;
    int m_nLastError = 0;
};

class CDevPad : public CHidDev {
  public:
    void InitProfile(uint8_t* profile) override { pad::InitProfile(profile); }
    // Runs only when PadFw is 40. 1 done, 0 failed.
    int Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t flags) override;
};

// True when the configured identity code is set (both bytes) and differs from the block's bytes.
bool PadIdentityMismatch(const pad::Block& block);

}  // namespace tarsel::device
