#pragma once
// The keyboard monitor: watches the companion keyboard's 3-byte reports (id 2) and switches the
// mouse's key set of mode 1 when one of the KeySwVk keys is pressed.
#include <atomic>
#include <cstdint>
#include <thread>

#include "core/device/HidDev.h"
#include "core/device/MessageTarget.h"
#include "core/device/transport/HidTransport.h"

namespace tarsel::device {

constexpr uint16_t kKbMonVid = 0x258A;
constexpr uint16_t kKbMonPid1 = 0x0016;
constexpr uint16_t kKbMonPid2 = 0x002A;
constexpr uint16_t kKbMonUsagePage = 0x000C;
constexpr uint8_t kKbMonReportId = 2;
constexpr uint32_t kKbMonReadLen = 3;
constexpr uint32_t kKbMonIdleMs = 100;  // pause without a channel when there are no events to wait on
// The keyboard needs a moment after a refused mode change before it takes the next one.
constexpr uint32_t kKbModeRetryMs = 300;

// The window side of a key-set switch. Called on the monitor thread.
class KeySetSwitcher {
  public:
    virtual ~KeySetSwitcher() = default;
    // The keyboard asks for key set `index` (0..2) of mode 1. Returns false (nothing done) when there is
    // no current profile, or when mode 1 is current and already uses that set; otherwise sets mode 1's
    // active key set, requests a quick mouse apply with flags 3 and returns true.
    virtual bool SwitchKeySet(int index) = 0;
};

// Decodes one report: -1 to ignore it, else the key set (position of v & 0xFF among the three KeySwVk
// values, v = b1 | b2 << 8, which must have 0x30 in its high byte).
int KbMonitorKeySet(const uint8_t* report, const uint8_t keySwVk[3]);

class KbMonitor {
  public:
    ~KbMonitor();
    // Opens the companion keyboard's switch channel (product 0x0016, else 0x002A); an open channel is
    // kept. May run on another thread than the monitor's.
    bool OpenChannel(HidTransport* lib);
    // Mode 1 for the key-switch keyboard (its switch keys active), when its driver has the device.
    // Returns false when the keyboard refused it; the caller tries once more after kKbModeRetryMs.
    static bool SendSwitchMode(CHidDev* kbSwDev);
    void Start(IMessageTarget* wnd, KeySetSwitcher* switcher, const uint8_t keySwVk[3]);
    void Stop();
    HidHandle Handle() const { return m_h.load(); }
    // One pass of the thread: without a handle it waits until the channel opens, else one report
    // is handled.
    // Returns false when the stop event ended the pass.
    bool Pass();

  private:
    std::atomic<HidTransport*> m_lib{nullptr};
    std::atomic<HidHandle> m_h{kNoHandle};
    IMessageTarget* m_wnd = nullptr;
    KeySetSwitcher* m_switcher = nullptr;
    uint8_t m_keys[3] = {};
    int m_stopFd = -1;
    std::atomic<int> m_wakeFd{-1};  // signalled when the channel opens
    std::atomic<int> m_stop{0};
    std::thread m_thread;
};

}  // namespace tarsel::device
