#pragma once
// Pirn keyboard driver: of its four interfaces only the matrix interface (vendor page 0xFF00,
// usage 1, feature report 9 of 505 bytes with the report id) is ever opened.
#include <cstdint>

#include "core/device/HidDev.h"
#include "core/device/HidDrv.h"

namespace tarsel::device {

constexpr uint16_t kPirnUsagePage = 0xFF00;
constexpr uint16_t kPirnUsage = 1;
constexpr int kPirnMatrixFeatureLen = 505;
constexpr uint8_t kPirnMatrixReportId = 9;

class CDrvPirn : public CHidDrv {
  public:
    ~CDrvPirn() override { ClearHandle(); }
    int FindDev() override;
    uint32_t OpenDataOnly() override;
    HidHandle GetCmdHandle() override { return m_hMatrix; }
    void ClearHandle() override;

    // The 504 matrix bytes; 3 tries 200 ms apart. 1 done, 0 failed.
    int GetMatrix(uint8_t* out504);
    int SetMatrix(const uint8_t* in504);
    int LastError() const override { return m_nLastError; }

  protected:
    HidHandle m_hMatrix = kNoHandle;  // the only handle ever opened
    HidHandle m_hLed = kNoHandle;
    HidHandle m_hColor = kNoHandle;
    HidHandle m_hMacro = kNoHandle;
    int m_nLastError = 0;
    char m_search[40] = {};
};

class CDevPirn : public CHidDev {
  public:
    int GetCount() override { return 126; }
    int GetNumEnterPos() override { return 124; }
    int32_t keyinfo_to_hardware_code(const keys::KeyInfo& key) override;
    int StMacro_To_HdMacro(const keys::StMacro*, uint8_t*) override { return 0; }
    int Apply(uint8_t*, IMessageTarget*, uint32_t, uint32_t) override { return 0; }
    // mode 1: the KeySwVk keys send their switch entries; other modes their own keys. 1 done (also
    // when nothing had to change), 0 failed.
    int UpdateMatrix(int mode) override;
};

}  // namespace tarsel::device
