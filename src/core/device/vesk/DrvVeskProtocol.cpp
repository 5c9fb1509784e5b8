// The Vesk command protocol on the driver side: which report goes to which interface, in which
// order, with the retries. The report bytes come from VeskProtocol.
#include <cstdio>
#include <cstring>

#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"

namespace tarsel::device {

namespace {
// Every feature exchange is tried this often; after each failed try the device gets this long to
// recover (a busy firmware stalls reports while it writes its flash).
constexpr int kTries = 3;
// A fully failing exchange spends 3 × 200 = 600 ms in pauses, because the pause also follows the
// last try.
constexpr uint32_t kRetryPauseMs = 200;
constexpr size_t kMacroDumpBytes = 64;
constexpr int kDumpBytesPerLine = 16;
}  // namespace

// m_nStepDelay comes from the variant in the constructor (20 ms before that).
void CDrvVesk::StepDelay() { platform::GetClock().SleepMs(m_nStepDelay); }

int CDrvVesk::Exchange(bool get, HidHandle h, uint8_t* buf, uint32_t len) {
    // The report id comes from the caller's buf[0]. A get clears the buffer before each try, so
    // bytes from a failed try never mix into the next one.
    const uint8_t reportId = buf[0];
    for (int i = 0; i < kTries; ++i) {
        if (get) {
            std::memset(buf, 0, len);
            buf[0] = reportId;
        }
        if (get ? GetFeature(h, buf, len) : SetFeature(h, buf, len)) {
            m_nLastError = 0;
            return 1;
        }
        // m_nLastError keeps the error of the latest failed try. A success resets it to 0.
        m_nLastError = LastHidError();
        platform::GetClock().SleepMs(kRetryPauseMs);
    }
    if (get) std::memset(buf + 1, 0, len - 1);  // never hand on a half-read answer
    return 0;
}

int CDrvVesk::SendCmd(const VeskCmd& cmd) {
    // The log comes before the handle check, so commands issued without a device still show up in
    // the log.
    app::Log("SendCmd: %02x,%02x,%02x,%02x,%02x", cmd[0], cmd[1], cmd[2], cmd[3], cmd[4]);
    if (m_hCmd == kNoHandle) return 0;
    VeskCmdReport r = MakeVeskCmdReport(cmd);
    if (Exchange(false, m_hCmd, r.data(), kVeskCmdReportLen)) return 1;
    app::Log("SendCmd err=%d", m_nLastError);
    return 0;
}

int CDrvVesk::GetCmd(VeskCmd& out) {
    if (m_hCmd == kNoHandle) return 0;
    VeskCmdReport r{};
    r[0] = kVeskCmdReportId;
    if (!Exchange(true, m_hCmd, r.data(), kVeskCmdReportLen)) {
        app::Log("GetCmd err=%d", m_nLastError);
        return 0;
    }
    // The answer starts after the report id byte: r[1..5] become out[0..4].
    std::memcpy(out.data(), r.data() + 1, out.size());
    app::Log("GetCmd %x %x %x %x %x", out[0], out[1], out[2], out[3], out[4]);
    return 1;
}

int CDrvVesk::SendData(const VeskBlock& block) {
    // The data report id comes from the variant, the same id GetData reads with.
    VeskDataReport r = MakeVeskDataReport(m_variant.DataReportId(), block);
    if (Exchange(false, m_hData, r.data(), kVeskDataReportLen)) return 1;
    app::Log("SendData err=%d", m_nLastError);
    return 0;
}

int CDrvVesk::GetData(uint8_t* out500) {
    if (m_hData == kNoHandle) return 0;
    VeskDataReport r{};
    r[0] = m_variant.DataReportId();
    if (!Exchange(true, m_hData, r.data(), kVeskDataReportLen)) {
        app::Log("GetData err=%d", m_nLastError);
        return 0;
    }
    // Only kVeskReadSize bytes from kVeskReadOffset are handed on; the rest of the report is
    // dropped.
    std::memcpy(out500, r.data() + kVeskReadOffset, kVeskReadSize);
    return 1;
}

int CDrvVesk::QueryCmd(const VeskCmd& cmd, VeskCmd& answer) {
    // A failed send skips the delay and the read. The device needs the step delay between the
    // command and its answer.
    if (!SendCmd(cmd)) return 0;
    StepDelay();
    return GetCmd(answer);
}

int CDrvVesk::QueryData(const VeskCmd& cmd, uint8_t* out500) {
    if (!SendCmd(cmd)) return 0;
    StepDelay();
    return GetData(out500);
}

int CDrvVesk::GetPsd(uint8_t* out4) {
    VeskCmd answer{};
    if (!QueryCmd({kVeskCmdPsd, 0, 0, 0, 0}, answer)) return 0;
    // The identity code is answer bytes 1..4; answer[0] is not copied.
    std::memcpy(out4, answer.data() + 1, 4);
    return 1;
}

int CDrvVesk::GetMode() {
    VeskCmd answer{};
    if (!QueryCmd({kVeskCmdMode, 0, 0, 0, 0}, answer)) return kVeskNoMode;
    return VeskModeFromAnswer(answer);
}

int CDrvVesk::SetMode(int mode) {
    // Modes 0..2 on the program side map to device modes 1..3: mode 0 sends byte 1.
    if (mode < 0 || mode > 2) return 0;  // the device knows modes 1..3 only
    return SendCmd({kVeskCmdMode, static_cast<uint8_t>(mode + 1), 0, 0, 0});
}

int CDrvVesk::GetDebounce() {
    VeskCmd answer{};
    if (!QueryCmd({kVeskCmdDebounce, 0, 0, 0, 0}, answer)) return 0;
    // The debounce value is answer byte 1. A failed query gives 0, which ReadDeviceState compares
    // against DebounceVal[0].
    return answer[1];
}

int CDrvVesk::SetDebounce(int value) {
    return SendCmd({kVeskCmdDebounce, static_cast<uint8_t>(value), 0, 0, 0});
}

int CDrvVesk::SetLOD2(uint8_t lod, uint8_t calline) { return SendCmd({kVeskCmdLod2, lod, calline, 0, 0}); }

int CDrvVesk::GetGeneralData(int mode, uint8_t* out500) {
    const uint8_t code = VeskGeneralCode(mode);
    // A code of 0 marks a mode without a general block; nothing is sent then.
    if (!code) return 0;
    return QueryData({code, 0, 0, 0, 0}, out500);
}

int CDrvVesk::GetLOD(int mode, uint8_t* out10) {
    const uint8_t code = VeskLodCode(mode);
    if (!code) return 0;
    // This buffer has the full read size because GetData always copies kVeskReadSize bytes. Only
    // the first kVeskLodBlockSize bytes reach out10.
    uint8_t data[kVeskReadSize];
    if (!QueryData({code, 0, 0, 0, 0}, data)) return 0;
    std::memcpy(out10, data, kVeskLodBlockSize);
    return 1;
}

int CDrvVesk::SetProfile(int mode, const uint8_t* general, size_t len) {
    auto block = VeskGeneralBlock(m_variant, mode, general, len);
    // The builder returns an empty value for a mode or length it refuses, so nothing is sent.
    if (!block) {
        app::Log("SetProfile: parameter err, mode=%d, len=%zu", mode, len);
        return 0;
    }
    return SendData(*block);
}

int CDrvVesk::SetMatrix(int mode, const uint8_t* matrix80) {
    auto block = VeskMatrixBlock(mode, matrix80);
    if (!block) return 0;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "SetMatrix[Pro%d]:", mode);
    // The dump is logged before the send, so the log shows the matrix even when the send fails.
    app::HexDump(matrix80, kVeskMatrixSize, kDumpBytesPerLine, prefix);
    return SendData(*block);
}

int CDrvVesk::SetLOD(int mode, const uint8_t* lod10) {
    auto block = VeskLodBlock(mode, lod10);
    if (!block) return 0;
    return SendData(*block);
}

int CDrvVesk::SetMacro(int index, const uint8_t* data510) {
    auto block = VeskMacroBlock(index, data510);
    if (!block) {
        app::Log("SetMacro: parameter err");
        return 0;
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "SetMacro Buffer[%d]:", index);
    // Only the first 64 of the 510 bytes are dumped.
    app::HexDump(data510, kMacroDumpBytes, kDumpBytesPerLine, prefix);
    return SendData(*block);
}

int CDrvVesk::SetGunData(const uint8_t* gun63, uint8_t gunValue) {
    // There are no argument checks: the gun block is always built and sent.
    return SendData(VeskGunBlock(gun63, gunValue));
}

}  // namespace tarsel::device
