/*
 * Builds and exchanges the Tolm keyboard's feature reports over two HID interfaces found by
 * VID/PID: 6-byte command reports on m_hCmd and 1032-byte data reports on m_hDevice. A write is
 * one data report built by MakeTolmBlock. A read sends a command, waits kAnswerDelayMs, fetches
 * the data report and checks that byte 1 echoes the command. Every exchange passes through
 * Exchange, which leaves the error in m_nLastError for callers. FindDev must run first, because it
 * fills both handles and m_search.
 */
#include "core/device/tolm/DrvTolm.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"
#include "core/platform/Clock.h"

namespace tarsel::device {

namespace {
// The keyboard needs this long between a read command and its answer.
constexpr uint32_t kAnswerDelayMs = 20;
}  // namespace

TolmReport MakeTolmBlock(uint8_t block, uint8_t addr, uint8_t lengthCode, const uint8_t* payload,
                         size_t len) {
    TolmReport r{};
    r[0] = kTolmDataReportId;
    r[1] = block;
    r[2] = addr;
    r[4] = lengthCode;
    // The payload is copied only when it is non-null and fits in 1024 bytes; otherwise the report
    // carries the header and zeros. Bytes 3 and 5 to 7 always stay zero.
    if (payload && len <= kTolmPayloadMax) std::memcpy(r.data() + kTolmPayloadOffset, payload, len);
    return r;
}

int CDrvTolm::FindDev() {
    ClearHandle();
    const auto& kb = app::gVar.kb;
    std::snprintf(m_search, sizeof m_search, "VID_%04X&PID_%04X", kb.VID & 0xFFFF, kb.PID & 0xFFFF);
    app::Log("FindDev: looking for %s", m_search);
    // Both interfaces share page and usage, so the filters tell them apart by report length: 1032
    // here, 6 for the command handle.
    m_hDevice = OpenHidDevice(
        kTolmUsagePage, kTolmUsage, m_search, [](int, int, int, int f) { return f == kTolmDataFeatureLen; },
        app::gVar.opt.Debug, kAccessDefault);
    m_hCmd = OpenHidDevice(
        kTolmUsagePage, kTolmUsage, m_search, [](int, int, int, int f) { return f == kTolmCmdFeatureLen; }, 0,
        kAccessDefault);
    app::Log("m_hDevice=0x%x, m_hCmd=0x%x", static_cast<unsigned>(m_hDevice), static_cast<unsigned>(m_hCmd));
    // Both handles are needed; if either is missing, all handles are closed and 0 is returned.
    if (m_hDevice == kNoHandle || m_hCmd == kNoHandle) {
        ClearHandle();
        return 0;
    }
    return 1;
}

uint32_t CDrvTolm::OpenDataOnly() {
    uint32_t out = 0;
    HidHandle h = OpenHidDevice(
        kTolmUsagePage, kTolmUsage, m_search, [](int, int, int, int f) { return f == kTolmDataFeatureLen; },
        0, kAccessDefault, &out);
    CloseHidHandle(h);
    return out;
}

void CDrvTolm::ClearHandle() {
    app::Log("CDrvTolm::ClearHandle");
    CloseHidHandle(m_hDevice);
    CloseHidHandle(m_hCmd);
}

int CDrvTolm::Exchange(bool get, HidHandle h, uint8_t* buf, uint32_t len) {
    return FeatureWithRetries(get, h, buf, len, &m_nLastError);
}

int CDrvTolm::SendCommand(const uint8_t* cmd, size_t len) {
    uint8_t r[kTolmCmdFeatureLen] = {kTolmCmdReportId};
    // At most five command bytes fit after the report id. A 2-byte read command fills bytes 1 and
    // 2, and bytes 3 to 5 stay zero.
    std::memcpy(r + 1, cmd, len < sizeof r - 1 ? len : sizeof r - 1);
    return Exchange(false, m_hCmd, r, sizeof r);
}

int CDrvTolm::SendIdentity(const uint8_t* psd4) {
    const uint8_t cmd[5] = {kTolmCmdIdentity, psd4[0], psd4[1], psd4[2], psd4[3]};
    return SendCommand(cmd, sizeof cmd);
}

int CDrvTolm::ReadAnswer(uint8_t cmd, TolmReport& r) {
    // Only the matrix read carries an address byte (kTolmMatrixAddr); other reads send 0 there.
    const uint8_t c[2] = {cmd, cmd == kTolmCmdGetMatrix ? kTolmMatrixAddr : uint8_t{0}};
    if (!SendCommand(c, sizeof c)) return 0;
    platform::GetClock().SleepMs(kAnswerDelayMs);
    // The buffer is cleared and given report id 6, so the get asks for the data report and no
    // earlier answer remains.
    r.fill(0);
    r[0] = kTolmDataReportId;
    return Exchange(true, m_hDevice, r.data(), kTolmDataFeatureLen);
}

int CDrvTolm::GetProfile(uint8_t* image136) {
    TolmReport r;
    if (!ReadAnswer(kTolmCmdGetProfile, r)) return 0;
    if (r[1] != kTolmCmdGetProfile) {
        app::Log("GetProfile: answer %02x is no configuration image", r[1]);
        // EPROTO lets the caller tell a wrong answer from a missing one and word its message to
        // match.
        m_nLastError = EPROTO;
        return 0;
    }
    // The 136 image bytes start at payload offset 8 of the answer.
    std::memcpy(image136, r.data() + kTolmPayloadOffset, 136);
    return 1;
}

int CDrvTolm::GetKeyMatrix(uint8_t* matrix1024) {
    TolmReport r;
    if (!ReadAnswer(kTolmCmdGetMatrix, r)) return 0;
    // The keyboard echoes the command before the matrix, as it does for the configuration; an
    // answer without it is not the matrix and must never be merged into the one written back.
    if (r[1] != kTolmCmdGetMatrix) {
        app::Log("GetKeyMatrix: answer %02x is no key matrix", r[1]);
        m_nLastError = EPROTO;
        return 0;
    }
    // The full 1024-byte payload is the matrix.
    std::memcpy(matrix1024, r.data() + kTolmPayloadOffset, kTolmPayloadMax);
    return 1;
}

int CDrvTolm::SendBlock(const TolmReport& r) {
    // The copy gives Exchange the writable buffer it takes; the caller's report stays unchanged.
    TolmReport copy = r;
    return Exchange(false, m_hDevice, copy.data(), kTolmDataFeatureLen);
}

int CDrvTolm::SetProfile(const uint8_t* image136) {
    // The profile block sends address and length code 0, unlike the other blocks.
    return SendBlock(MakeTolmBlock(kTolmBlockProfile, 0, 0, image136, 136));
}

int CDrvTolm::SetKeyMatrix(const uint8_t* matrix1024) {
    return SendBlock(MakeTolmBlock(kTolmBlockMatrix, kTolmMatrixAddr, kTolmLengthCode, matrix1024, 1024));
}

int CDrvTolm::SetMacroData(uint8_t addr, const uint8_t* block1024) {
    return SendBlock(MakeTolmBlock(kTolmBlockMacro, addr, kTolmLengthCode, block1024, 1024));
}

int CDrvTolm::SetRgbTable(const uint8_t* table, size_t len) {
    if (len > kTolmPayloadMax) {
        // EMSGSIZE is set so the caller's log shows why. MakeTolmBlock alone would drop an
        // oversized payload and send zeros.
        m_nLastError = EMSGSIZE;
        return 0;
    }
    return SendBlock(MakeTolmBlock(kTolmBlockRgb, kTolmRgbAddr, kTolmLengthCode, table, len));
}

int CDrvTolm::SetLedMatrix(uint8_t addr, const uint8_t* block792) {
    // An LED block carries 792 payload bytes; the rest of the 1024-byte payload stays zero.
    return SendBlock(MakeTolmBlock(kTolmBlockLed, addr, kTolmLengthCode, block792, 792));
}

}  // namespace tarsel::device
