/*
 * Finds the Vesk mouse and manages the thread that listens to it. For each candidate product
 * identifier, discovery opens the command, data and notification HID interfaces, telling them
 * apart by their report lengths; it stops at the first candidate with both command and data. Init
 * creates the stop and wake eventfds and fills m_block, which the listener thread reads, before it
 * starts that thread. ClearHandle swaps the notification handle out atomically, because the
 * listener reads it. Exit signals the thread, joins it and only then closes the eventfds.
 */
#include "core/device/vesk/DrvVesk.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"

namespace tarsel::device {

// Example: configured 0x1234 gives {0x1234, 0x1007, 0x0028}. Configured 0x1007 gives {0x1007,
// 0x0028}, so no id is tried twice. Configured 0 gives only the two alternates.
std::vector<uint16_t> VeskCandidatePids(int configuredPid) {
    std::vector<uint16_t> out;
    if (configuredPid != kVeskAltPid1 && configuredPid != kVeskAltPid2 && configuredPid != 0)
        out.push_back(static_cast<uint16_t>(configuredPid));
    out.push_back(kVeskAltPid1);
    out.push_back(kVeskAltPid2);
    return out;
}

CDrvVesk::CDrvVesk() {
    m_nStepDelay = m_variant.StepDelayMs();
    m_block.variantA = m_variant.IsType4();
}

CDrvVesk::~CDrvVesk() {
    // Exit joins the listener first, so the thread no longer reads m_hNotify when ClearHandle
    // closes it.
    Exit();
    ClearHandle();
}

int CDrvVesk::OpenInterfaces() {
    const auto& ms = app::gVar.ms;
    for (uint16_t pid : VeskCandidatePids(ms.PID)) {
        // Closes whatever the previous candidate opened, for example a command interface without a
        // data interface, before the next candidate is tried.
        ClearHandle();
        char search[40];
        // The VID is masked to 16 bits and written as four lower-case hex digits, for example
        // "VID_046d&PID_1007".
        std::snprintf(search, sizeof search, "VID_%04x&PID_%04x", ms.VID & 0xFFFF, pid);
        m_strSearch = search;
        app::Log("CDrvVesk  FindDev: looking for %s", search);
        // Each interface is picked by its report length: the command interface by its 6-byte
        // feature reports and the data interface by its 520-byte ones. Only this open passes the
        // Debug option.
        m_hCmd = OpenHidDevice(
            kVeskUsagePage, kVeskUsage, search,
            [](int, int, int, int feature) { return feature == kVeskCmdFeatureLen; }, app::gVar.opt.Debug,
            kAccessDefault);
        m_hData = OpenHidDevice(
            kVeskUsagePage, kVeskUsage, search,
            [](int, int, int, int feature) { return feature == kVeskDataFeatureLen; }, 0, kAccessDefault);
        m_hNotify = OpenHidDevice(
            kVeskUsagePage, kVeskUsage, search,
            [](int, int input, int, int) { return input == kVeskNotifyInputLen; }, 0,
            kFileGenericRead | kFileGenericWrite);
        // The notification interface is optional: a candidate is accepted with the command and
        // data interfaces alone.
        if (m_hCmd != kNoHandle && m_hData != kNoHandle) break;
    }
    app::Log("m_hCmd=0x%x, m_hData=0x%x, m_hNotify=0x%x", static_cast<unsigned>(m_hCmd),
             static_cast<unsigned>(m_hData), static_cast<unsigned>(m_hNotify.load()));
    // Also closes a notification handle that the last candidate opened without the other two.
    if (m_hCmd == kNoHandle || m_hData == kNoHandle) {
        ClearHandle();
        return 0;
    }
    // An idle listener sleeps on the wake eventfd. This wakes it so it picks up the new
    // notification handle.
    WakeListener();
    return 1;
}

void CDrvVesk::WakeListener() {
    if (m_hWakeEvent < 0) return;
    uint64_t one = 1;
    // Adds 1 to the eventfd counter. The result is ignored because the eventfd is nonblocking.
    [[maybe_unused]] ssize_t n = ::write(m_hWakeEvent, &one, sizeof one);
}

int CDrvVesk::FindDev() {
    if (!OpenInterfaces()) return 0;
    return ReadDeviceState();
}

uint32_t CDrvVesk::OpenDataOnly() {
    uint32_t out = 0;
    HidHandle h = OpenHidDevice(
        kVeskUsagePage, kVeskUsage, m_strSearch,
        [](int, int, int, int feature) { return feature == kVeskDataFeatureLen; }, 0, kAccessDefault, &out);
    CloseHidHandle(h);  // nothing keeps it: the answer is the output value alone
    return out;
}

void CDrvVesk::ClearHandle() {
    app::Log("CDrvVesk::ClearHandle");
    CloseHidHandle(m_hCmd);
    CloseHidHandle(m_hData);
    // exchange() stores kNoHandle atomically, so the listener never sees a handle that is already
    // closed. The wake is sent only when a handle was actually open.
    HidHandle n = m_hNotify.exchange(kNoHandle);
    CloseHidHandle(n);  // wakes the listener if it waits on this handle
    if (n != kNoHandle) WakeListener();
}

int CDrvVesk::Init(IMessageTarget* wnd) {
    LoadDll();
    m_hWnd = wnd;
    // A repeated Init while the thread runs keeps the existing eventfds and thread.
    if (m_thread.joinable()) return 1;
    m_hStopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_hWakeEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_bStop = 0;
    m_block.lib = m_hModule;
    m_block.phNotify = &m_hNotify;
    m_block.wnd = wnd;
    m_block.stopFd = m_hStopEvent;
    m_block.wakeFd = m_hWakeEvent;
    m_block.pStop = &m_bStop;
    m_block.pTurns = &m_nListenerTurns;
    // The eventfds and m_block are ready even with the listener disabled, so tests can run passes
    // on Block() themselves.
    if (m_bListenerEnabled) m_thread = std::thread([this] { VeskListenerThread(m_block); });
    return 1;
}

int CDrvVesk::Exit() {
    // The flag is set before the event is written, so the thread sees it as soon as it wakes.
    m_bStop = 1;
    if (m_hStopEvent >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_hStopEvent, &one, sizeof one);
    }
    // The thread wakes from its read or its idle wait at once (stop event), or from its pass pause
    // within 20 ms; waiting for it here, instead of a fixed pause, makes sure it never touches the
    // driver after this returns.
    if (m_thread.joinable()) m_thread.join();
    // The fds are closed only after the join. Resetting them to -1 lets a later Init create new
    // ones.
    if (m_hStopEvent >= 0) {
        ::close(m_hStopEvent);
        m_hStopEvent = -1;
        m_block.stopFd = -1;
    }
    if (m_hWakeEvent >= 0) {
        ::close(m_hWakeEvent);
        m_hWakeEvent = -1;
        m_block.wakeFd = -1;
    }
    return 1;
}

}  // namespace tarsel::device
