#pragma once
// Vesk mouse driver: the three HID interfaces of the mouse (command: 6-byte feature reports, data:
// 520-byte feature reports, notification: 8-byte input reports), their discovery, and the listener
// thread that turns notification reports into kMsgDeviceBehavior messages.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/config/VeskVariant.h"
#include "core/device/HidDrv.h"
#include "core/device/Listener.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/device/vesk/VeskProtocol.h"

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
    // Passes the listener thread has run (it sleeps while the device is absent: no passes then).
    uint64_t ListenerTurns() const { return m_nListenerTurns.load(); }
    // The block the listener thread reads; tests run passes on it directly.
    const ListenerBlock& Block() const { return m_block; }
    // Tests that drive the listener pass by pass turn the thread off before Init.
    void SetListenerEnabled(bool on) { m_bListenerEnabled = on; }

    // ---- Command protocol (DrvVeskProtocol.cpp). Results: 1 done, 0 failed (logged with the error,
    // which LastError() keeps). Every feature exchange is tried up to 3 times with 200 ms pauses. ----
    // Sends a short command; fails at once without the command handle.
    int SendCmd(const VeskCmd& cmd);
    // Reads the answer of the last command (c0..c4); fails at once without the command handle.
    int GetCmd(VeskCmd& out);
    // Sends a 518-byte data block in a data report.
    int SendData(const VeskBlock& block);
    // Reads a data report and copies its 500 payload bytes; fails at once without the data handle.
    int GetData(uint8_t* out500);
    // Queries: the command, the step delay, then the answer.
    int QueryCmd(const VeskCmd& cmd, VeskCmd& answer);
    int QueryData(const VeskCmd& cmd, uint8_t* out500);

    // Short commands.
    int GetPsd(uint8_t* out4);                      // 4-byte identity code
    int GetMode();                                  // 1..3, kVeskNoMode on failure or a wrong answer
    int GetDebounce();                              // debounce time, 0 on failure
    int SetDebounce(int value);                     // one byte
    int SetLOD2(uint8_t lod, uint8_t calline);      // lift-off hardware code, calibration line
    int GetGeneralData(int mode, uint8_t* out500);  // general block of mode 1..3
    int GetLOD(int mode, uint8_t* out10);           // lift-off block of mode 1..2; others fail silently
    // Data blocks. Modes count from 1 here, as the block codes do.
    int SetProfile(int mode, const uint8_t* general, size_t len);  // general block; len > 511 refused
    int SetMatrix(int mode, const uint8_t* matrix80);              // logs "SetMatrix[Pro%d]:" + dump
    int SetLOD(int mode, const uint8_t* lod10);                    // modes 1..2 only
    int SetMacro(int index, const uint8_t* data510);               // buffer 1..; logs 64 bytes
    int SetGunData(const uint8_t* gun63, uint8_t gunValue);

    // System error code of the last failed exchange (errno value).
    int LastError() const override { return m_nLastError; }
    const VeskVariant& Variant() const { return m_variant; }
    // What the last FindDev that found the interfaces read (opened false: none did yet).
    const VeskDeviceState& DeviceState() const { return m_state; }

  protected:
    // Tells an idle listener that the notification handle changed.
    void WakeListener();
    // Pause of the step delay (before a read, between a query's command and its answer).
    void StepDelay();
    // One feature exchange with the 3 tries; `get` reads into buf (reset to the id and zeros per try).
    int Exchange(bool get, HidHandle h, uint8_t* buf, uint32_t len);
    // FindDev's lift-off and DPI level reads of one mode (1..3) from its general block.
    void ReadLodLevel(int mode, const uint8_t* general);
    void ReadDpiLevel(int mode, const uint8_t* general);

    VeskVariant m_variant = ConfiguredVeskVariant();
    VeskDeviceState m_state;
    int m_nLastError = 0;

    IMessageTarget* m_hWnd = nullptr;
    int m_hStopEvent = -1;  // eventfd that wakes the listener's read
    int m_hWakeEvent = -1;  // eventfd that wakes the idle listener when the handles change
    std::atomic<uint64_t> m_nListenerTurns{0};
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
