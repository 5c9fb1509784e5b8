/*
 * Finds the Pirn keyboard by the configured VID/PID and reads and writes its 504-byte key matrix
 * through one HID interface whose feature report is 505 bytes long, with report id 9 in front.
 * FindDev must succeed first, because GetMatrix, SetMatrix and OpenDataOnly use the m_hMatrix and
 * m_search it fills. CDevPirn::UpdateMatrix reads the matrix, lets PirnModel rewrite the
 * switch-key entries, and writes the matrix back only when an entry changed.
 */
#include "core/device/pirn/DrvPirn.h"

#include <cstdio>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"
#include "core/device/pirn/PirnModel.h"
#include "core/platform/Clock.h"

namespace tarsel::device {

int CDrvPirn::FindDev() {
    ClearHandle();
    const auto& kb = app::gVar.kb;
    // The masks keep each ID to four hex digits, so 0x1A2B prints as "VID_1A2B"; OpenDataOnly
    // reuses this search string.
    std::snprintf(m_search, sizeof m_search, "VID_%04X&PID_%04X", kb.VID & 0xFFFF, kb.PID & 0xFFFF);
    app::Log("FindDev: looking for %s", m_search);
    // The filter accepts a candidate only when its last reported value equals the 505-byte matrix
    // report length.
    m_hMatrix = OpenHidDevice(
        kPirnUsagePage, kPirnUsage, m_search, [](int, int, int, int f) { return f == kPirnMatrixFeatureLen; },
        app::gVar.opt.Debug, kAccessDefault);
    app::Log("m_hMatrix=0x%x, m_hLed=0x%x, m_hColor=0x%x, m_hMacro=0x%x", static_cast<unsigned>(m_hMatrix),
             static_cast<unsigned>(m_hLed), static_cast<unsigned>(m_hColor), static_cast<unsigned>(m_hMacro));
    // Without the matrix interface nothing is usable, so every handle is closed and the caller
    // sees 0.
    if (m_hMatrix == kNoHandle) {
        ClearHandle();
        return 0;
    }
    return 1;
}

uint32_t CDrvPirn::OpenDataOnly() {
    uint32_t out = 0;
    // The handle is opened without debug output and closed again at once; only the value written
    // through `out` is returned.
    HidHandle h = OpenHidDevice(
        kPirnUsagePage, kPirnUsage, m_search, [](int, int, int, int f) { return f == kPirnMatrixFeatureLen; },
        0, kAccessDefault, &out);
    CloseHidHandle(h);
    return out;
}

void CDrvPirn::ClearHandle() {
    app::Log("CDrvPirn::ClearHandle");
    CloseHidHandle(m_hMatrix);
    CloseHidHandle(m_hLed);
    CloseHidHandle(m_hColor);
    CloseHidHandle(m_hMacro);
}

int CDrvPirn::GetMatrix(uint8_t* out504) {
    // Only byte 0 carries the report id; the other 504 bytes start as zero before the feature read
    // fills them.
    uint8_t r[kPirnMatrixFeatureLen] = {kPirnMatrixReportId};
    if (!FeatureWithRetries(true, m_hMatrix, r, sizeof r, &m_nLastError)) return 0;
    // The report id is skipped, so 505 report bytes yield the 504 matrix bytes.
    std::memcpy(out504, r + 1, pirn::kMatrixBytes);
    return 1;
}

int CDrvPirn::SetMatrix(const uint8_t* in504) {
    uint8_t r[kPirnMatrixFeatureLen] = {kPirnMatrixReportId};
    std::memcpy(r + 1, in504, pirn::kMatrixBytes);
    return FeatureWithRetries(false, m_hMatrix, r, sizeof r, &m_nLastError);
}

int32_t CDevPirn::keyinfo_to_hardware_code(const keys::KeyInfo& key) {
    return static_cast<int32_t>(pirn::KeyCode(key));
}

int CDevPirn::UpdateMatrix(int mode) {
    auto* drv = static_cast<CDrvPirn*>(m_pDrv);
    uint8_t matrix[pirn::kMatrixBytes];
    if (!drv || !drv->GetMatrix(matrix)) {
        app::Log("UpdateMatrix GetCommand Err.");
        return 0;
    }
    // When no entry changed, nothing is written and the update still counts as done.
    if (pirn::UpdateSwitchEntries(matrix, mode) == 0) return 1;
    app::Log("UpdateMatrix SendCommand.");
    // A 15 ms pause separates the matrix read from the write.
    platform::GetClock().SleepMs(15);
    if (!drv->SetMatrix(matrix)) {
        app::Log("UpdateMatrix SendCommand Err.");
        return 0;
    }
    return 1;
}

}  // namespace tarsel::device
