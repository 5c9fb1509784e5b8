/*
 * Watches a companion keyboard's reports on a background thread and turns presses of the three
 * configured switch keys into key-set switches. OpenChannel may run on another thread. It
 * publishes the handle through the atomic m_h and signals the wake eventfd, so a Pass idling in
 * WaitForHandle picks the handle up. Start creates both eventfds and then runs Pass until Stop
 * signals the stop eventfd.
 */
#include "core/device/KbMonitor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>

#include "core/device/Listener.h"
#include "core/platform/Log.h"

namespace tarsel::device {

// Joins bytes 1 and 2 little-endian and accepts only a high byte of 0x30. The first of the three
// keys to match the low byte wins. Example: bytes 1E 30 give v = 0x301E, which is index 0 when
// keySwVk[0] is 0x1E; bytes 1E 31 give -1.
int KbMonitorKeySet(const uint8_t* r, const uint8_t keySwVk[3]) {
    uint32_t v = static_cast<uint32_t>(r[1]) | static_cast<uint32_t>(r[2]) << 8;
    if ((v & 0xFF00) != 0x3000) return -1;
    for (int i = 0; i < 3; ++i)
        if ((v & 0xFF) == keySwVk[i]) return i;
    return -1;
}

KbMonitor::~KbMonitor() {
    Stop();
    // Stop runs first so the thread no longer reads the handle when it is closed; exchange leaves
    // kNoHandle behind.
    if (HidTransport* lib = m_lib.load(); lib && m_h.load() != kNoHandle)
        lib->CloseHandle(m_h.exchange(kNoHandle));
}

bool KbMonitor::OpenChannel(HidTransport* lib) {
    if (!lib) return false;
    m_lib = lib;
    if (m_h.load() != kNoHandle) return true;
    for (uint16_t pid : {kKbMonPid1, kKbMonPid2}) {
        char search[40];
        std::snprintf(search, sizeof search, "VID_%04x&PID_%04x", kKbMonVid, pid);
        // The filter takes a collection only when its `input` argument is 3; the first product
        // that opens wins.
        HidHandle h = lib->OpenHidDevice(
            kKbMonUsagePage, 1, search, [](int, int input, int, int) { return input == 3; }, 0, 0, 0,
            kGenericRead | kGenericWrite, kFileFlagOverlapped, nullptr);
        if (h == kNoHandle) continue;
        HidHandle none = kNoHandle;
        if (!m_h.compare_exchange_strong(none, h)) lib->CloseHandle(h);  // opened meanwhile
        if (const int fd = m_wakeFd.load(); fd >= 0) {  // the idle reader takes the new handle
            uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
        }
        return true;
    }
    return false;
}

bool KbMonitor::SendSwitchMode(CHidDev* kbSwDev) {
    // With no device, driver or command handle there is nothing to switch, and that returns true
    // rather than a refusal.
    if (!kbSwDev || !kbSwDev->m_pDrv || kbSwDev->m_pDrv->GetCmdHandle() == kNoHandle) return true;
    return kbSwDev->UpdateMatrix(1);
}

void KbMonitor::Start(IMessageTarget* wnd, KeySetSwitcher* switcher, const uint8_t keySwVk[3]) {
    m_wnd = wnd;
    m_switcher = switcher;
    // Keys and targets are stored even when the thread already runs, so a later call refreshes
    // them without starting a second thread.
    for (int i = 0; i < 3; ++i) m_keys[i] = keySwVk[i];
    if (m_thread.joinable()) return;
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_stop = 0;
    m_thread = std::thread([this] {
        app::Log("KbMonitor Thread Start...");
        while (!m_stop.load() && Pass()) {
        }
    });
}

void KbMonitor::Stop() {
    m_stop = 1;
    if (m_stopFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_stopFd, &one, sizeof one);
    }
    // Joining before closing keeps the thread from waiting on a closed descriptor. A second Stop
    // finds -1 and no joinable thread, so it does nothing more.
    if (m_thread.joinable()) m_thread.join();
    if (m_stopFd >= 0) ::close(m_stopFd);
    m_stopFd = -1;
    if (const int fd = m_wakeFd.exchange(-1); fd >= 0) ::close(fd);
}

bool KbMonitor::Pass() {
    HidHandle h = m_h.load();
    HidTransport* lib = m_lib.load();
    if (h == kNoHandle || !lib) {
        // No keyboard: sleep until the window opens its channel again (or the monitor stops).
        WaitForHandle(m_stopFd, m_wakeFd.load(), kKbMonIdleMs);
        return true;
    }
    uint8_t buf[4] = {kKbMonReportId, 0, 0, 0};
    uint32_t got = 0;
    ReadStatus st = lib->ReadReport(h, buf, kKbMonReadLen, m_stopFd, &got);
    if (st == ReadStatus::kStopped) {
        app::Log("Thread exit!\n");
        return false;
    }
    if (st == ReadStatus::kClosed) {
        // The keyboard went away: stop reading it; the window reopens the monitor on arrival.
        if (m_h.compare_exchange_strong(h, kNoHandle)) lib->CloseHandle(h);
        return true;
    }
    if (st == ReadStatus::kImmediate)
        app::Log("2 Buffer= %x %x, NumberOfBytesRead=%d", buf[1], buf[2], static_cast<int>(got));
    else if (st == ReadStatus::kData)
        app::Log("Buffer= %x %x, NumberOfBytesRead=%d", buf[1], buf[2], static_cast<int>(got));
    else
        return true;
    if (buf[0] != kKbMonReportId) return true;
    int index = KbMonitorKeySet(buf, m_keys);
    if (index < 0 || !m_switcher) return true;
    // The window is told only when the switcher actually changed the key set.
    if (m_switcher->SwitchKeySet(index) && m_wnd && m_wnd->IsWindow())
        m_wnd->PostMessage(kMsgKeySetSwitch, static_cast<uintptr_t>(index), 0);
    return true;
}

}  // namespace tarsel::device
