#pragma once
// Tolm keyboard driver: two HID interfaces under vendor page 0xFF00, usage 1:
//  - the command interface (feature report 5, 6 bytes with the report id): a command of up to five
//    bytes; the longer command forms of the firmware tools only add trailing zeros, which are left
//    off so that the report keeps the length the keyboard declares;
//  - the data interface (feature report 6, 1032 bytes): blocks written as {block, address, 0, length
//    code, 0, 0, 0, payload...}, and the answer of the last read command (payload at report byte 8).
// Every exchange is tried 3 times with 200 ms after each failure; a short answer is a failure.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/device/HidDrv.h"

namespace tarsel::device {

constexpr uint16_t kTolmUsagePage = 0xFF00;
constexpr uint16_t kTolmUsage = 1;
constexpr int kTolmDataFeatureLen = 1032;
constexpr int kTolmCmdFeatureLen = 6;
constexpr uint8_t kTolmCmdReportId = 5;
constexpr uint8_t kTolmDataReportId = 6;
constexpr size_t kTolmPayloadOffset = 8;  // report byte of the first payload byte
constexpr size_t kTolmPayloadMax = kTolmDataFeatureLen - kTolmPayloadOffset;  // 1024

// Block codes of the data interface.
constexpr uint8_t kTolmBlockProfile = 3;
constexpr uint8_t kTolmBlockMatrix = 4;
constexpr uint8_t kTolmBlockMacro = 5;
constexpr uint8_t kTolmBlockRgb = 8;
constexpr uint8_t kTolmBlockLed = 9;
// Commands.
constexpr uint8_t kTolmCmdIdentity = 0x01;
constexpr uint8_t kTolmCmdGetProfile = 0x83;
constexpr uint8_t kTolmCmdGetMatrix = 0x84;
constexpr uint8_t kTolmMatrixAddr = 0xC8;
constexpr uint8_t kTolmRgbAddr = 0xA8;
constexpr uint8_t kTolmLengthCode = 0x40;

using TolmReport = std::array<uint8_t, kTolmDataFeatureLen>;
// A data report: block header and payload (at most kTolmPayloadMax bytes; the caller checks).
TolmReport MakeTolmBlock(uint8_t block, uint8_t addr, uint8_t lengthCode, const uint8_t* payload, size_t len);

class CDrvTolm : public CHidDrv {
  public:
    ~CDrvTolm() override { ClearHandle(); }
    // Opens both interfaces of the keyboard VID/PID; 1 when both are open, else 0 (all closed).
    int FindDev() override;
    uint32_t OpenDataOnly() override;
    HidHandle GetCmdHandle() override { return m_hDevice; }
    void ClearHandle() override;

    // Results: 1 done, 0 failed (LastError() keeps the system error).
    int SendCommand(const uint8_t* cmd, size_t len);  // up to 5 bytes
    int SendIdentity(const uint8_t* psd4);
    int GetProfile(uint8_t* image136);      // the answer's byte 1 must echo the command
    // A short answer fails, one without the echo of the command fails with EPROTO: the caller never
    // uses an answer that did not check out.
    int GetKeyMatrix(uint8_t* matrix1024);
    int SetProfile(const uint8_t* image136);
    int SetKeyMatrix(const uint8_t* matrix1024);
    int SetMacroData(uint8_t addr, const uint8_t* block1024);
    int SetRgbTable(const uint8_t* table, size_t len);  // len above 1024 refused
    int SetLedMatrix(uint8_t addr, const uint8_t* block792);
    int LastError() const override { return m_nLastError; }

  protected:
    int Exchange(bool get, HidHandle h, uint8_t* buf, uint32_t len);
    int SendBlock(const TolmReport& r);
    int ReadAnswer(uint8_t cmd, TolmReport& r);

    HidHandle m_hDevice = kNoHandle;  // data interface
    HidHandle m_hCmd = kNoHandle;     // command interface
    int m_nLastError = 0;
    char m_search[40] = {};
};

}  // namespace tarsel::device
