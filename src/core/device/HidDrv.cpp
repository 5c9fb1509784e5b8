/*
 * Binds a driver to the process transport and forwards HID calls to it. Each forwarder first
 * checks the binding. Without one it records ENOSYS through SetLastHidError and returns no handle
 * or 0, so callers see an ordinary failure.
 */
#include "core/device/HidDrv.h"

#include <cerrno>

#include "core/platform/Log.h"

namespace tarsel::device {

int CHidDrv::LoadDll() {
    // The result is stored even when null, so a failed load leaves IsLoaded false and every
    // forwarder failing.
    m_hModule = GetTransport();
    if (!m_hModule) {
        app::Log("load dll failed.");
        return 0;
    }
    return 1;
}

HidHandle CHidDrv::OpenHidDevice(uint16_t usagePage, uint16_t usage, const std::string& search,
                                 const HidMatchFn& match, int debug, uint32_t access, uint32_t* outValue) {
    if (!m_hModule) return SetLastHidError(ENOSYS), kNoHandle;
    // Every open asks for overlapped access (kFileFlagOverlapped), whatever the family.
    return m_hModule->OpenHidDevice(usagePage, usage, search, match, 0, 0, debug, access, kFileFlagOverlapped,
                                    outValue);
}

int CHidDrv::SetFeature(HidHandle h, const uint8_t* buf, uint32_t len) {
    if (!m_hModule) return SetLastHidError(ENOSYS), 0;
    return m_hModule->SetFeature(h, buf, len);
}

int CHidDrv::GetFeature(HidHandle h, uint8_t* buf, uint32_t len) {
    if (!m_hModule) return SetLastHidError(ENOSYS), 0;
    return m_hModule->GetFeature(h, buf, len);
}

int CHidDrv::GetInputReport(HidHandle h, uint8_t* buf, uint32_t len) {
    if (!m_hModule) return SetLastHidError(ENOSYS), 0;
    return m_hModule->GetInputReport(h, buf, len);
}

int CHidDrv::GetProductString(HidHandle h, std::string& out) {
    if (!m_hModule) return SetLastHidError(ENOSYS), 0;
    // The product string is read with a limit of 260 characters.
    return m_hModule->GetProductString(h, out, 260);
}

void CHidDrv::CloseHidHandle(HidHandle& h) {
    // The handle is reset even when no transport is bound, so a second close is a no-op.
    if (h != kNoHandle && m_hModule) m_hModule->CloseHandle(h);
    h = kNoHandle;
}

}  // namespace tarsel::device
