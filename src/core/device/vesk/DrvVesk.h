#pragma once
// Vesk mouse driver: the three HID interfaces of the mouse (command: 6-byte feature reports, data:
// 520-byte feature reports, notification: 8-byte input reports), their discovery, and the listener
// thread that turns notification reports into kMsgDeviceBehavior messages.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/device/HidDrv.h"
#include "core/device/Listener.h"

namespace tarsel::device {

constexpr uint16_t kVeskUsagePage = 0xFF00;
constexpr uint16_t kVeskUsage = 1;
constexpr int kVeskCmdFeatureLen = 6;
constexpr int kVeskDataFeatureLen = 520;
constexpr int kVeskNotifyInputLen = 8;
// Product identifiers every Vesk configuration also answers to.
constexpr uint16_t kVeskAltPid1 = 0x1007;
constexpr uint16_t kVeskAltPid2 = 0x0028;

// The product identifiers discovery tries, in order: the configured one unless it is one of the two
// alternates, then the alternates. Zero is skipped.
std::vector<uint16_t> VeskCandidatePids(int configuredPid);

class CDrvVesk : public CHidDrv {
  public:
    // Reads MsFw (step delay, listener variant) and the identifiers from gVar.
    CDrvVesk();
    ~CDrvVesk() override;

    // Discovery (OpenInterfaces), then the first read of the device state (ReadDeviceState).
    int FindDev() override;
    uint32_t OpenDataOnly() override;
    // LoadDll, then the stop event and the listener thread. Returns 1.
    int Init(IMessageTarget* wnd) override;
    // Stops the listener and waits for it. Returns 1.
    int Exit() override;
    HidHandle GetCmdHandle() override { return m_hCmd; }
    void ClearHandle() override;
    int SetMode(int mode) override;

    // First part of FindDev: opens the command, data and notification interfaces of the first candidate
    // product that has both the command and the data interface. 1 when both are open, else 0 (closed).
    int OpenInterfaces();
    // Second part of FindDev: identity, mode, debounce, general blocks, sensor, levels.
    // 1 read, 0 failed, -1 rejected; closes the handles on 0 and -1.
    int ReadDeviceState();

    HidHandle DataHandle() const { return m_hData; }
    HidHandle NotifyHandle() const { return m_hNotify.load(); }
    uint32_t StepDelayMs() const { return m_nStepDelay; }
    int CurrentMode() const { return m_nMode; }
    bool ListenerRunning() const { return m_thread.joinable(); }
    // The block the listener thread reads; tests run passes on it directly.
    const ListenerBlock& Block() const { return m_block; }
    // Tests that drive the listener pass by pass turn the thread off before Init.
    void SetListenerEnabled(bool on) { m_bListenerEnabled = on; }

  protected:
    IMessageTarget* m_hWnd = nullptr;
    int m_hStopEvent = -1;  // eventfd that wakes the listener's read
    std::thread m_thread;
    std::atomic<int> m_bStop{0};
    HidHandle m_hCmd = kNoHandle;
    HidHandle m_hData = kNoHandle;
    std::atomic<HidHandle> m_hNotify{kNoHandle};
    int m_nMode = -1;            // 1..3 as read from the device, 0xFF unknown
    uint32_t m_nStepDelay = 20;  // ms between a query's command and its answer
    ListenerBlock m_block;
    bool m_bListenerEnabled = true;
    std::string m_strSearch;  // search text of the last candidate tried
};

}  // namespace tarsel::device
