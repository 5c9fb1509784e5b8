/*
 * Defines ClearHandle for the Tolm, Pirn and pad drivers. Each logs its name and closes its listed
 * handles through CloseHidHandle, which also resets them to kNoHandle.
 */
#include "core/device/pad/Pad.h"
#include "core/device/pirn/Pirn.h"
#include "core/device/tolm/Tolm.h"
#include "core/platform/Log.h"

namespace tarsel::device {

void CDrvTolm::ClearHandle() {
    app::Log("CDrvTolm::ClearHandle");
    CloseHidHandle(m_hDevice);
    CloseHidHandle(m_hCmd);
}

void CDrvPirn::ClearHandle() {
    app::Log("CDrvPirn::ClearHandle");
    CloseHidHandle(m_hMatrix);
    CloseHidHandle(m_hLed);
    CloseHidHandle(m_hColor);
    CloseHidHandle(m_hMacro);
}

void CDrvPad::ClearHandle() {
    app::Log("CDrvPad::ClearHandle");
    CloseHidHandle(m_hGeneral);
}

}  // namespace tarsel::device
