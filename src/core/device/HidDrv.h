#pragma once
// Driver base: owns a family's HID handles and reaches the device through the transport library
// (the process transport bound by LoadDll). Operations report 1 for success and 0 for failure.
#include <cstdint>
#include <string>

#include "core/device/MessageTarget.h"
#include "core/device/transport/HidTransport.h"

namespace tarsel::device {

class CHidDrv {
  public:
    CHidDrv() = default;
    CHidDrv(const CHidDrv&) = delete;
    CHidDrv& operator=(const CHidDrv&) = delete;
    virtual ~CHidDrv() = default;

    // 1 found and read, 0 not found or a read failed (all handles closed), -1 found but rejected.
    virtual int FindDev() { return 1; }
    virtual uint32_t OpenDataOnly() { return 0; }
    // Binds the transport library; families with threads start them here. `wnd` receives their notices
    // and must outlive the driver's Exit.
    virtual int Init(IMessageTarget* wnd) {
        (void)wnd;
        return LoadDll();
    }
    virtual int Exit() { return 1; }
    // The handle whose presence means "device connected".
    virtual HidHandle GetCmdHandle() { return kNoHandle; }
    virtual void ClearHandle() {}
    // mode 0..2
    virtual int SetMode(int mode) {
        (void)mode;
        return 1;
    }
    // The device's current mode 1..3 as it answers; anything else: unknown (no answer).
    virtual int GetMode() { return 0; }
    // System error (errno value) of the last failed exchange; 0 when the last one succeeded or the
    // family keeps none. Read by the apply worker after a failed apply to say why.
    virtual int LastError() const { return 0; }

    bool IsLoaded() const { return m_hModule != nullptr; }

  protected:
    // Binds the process transport. Without one logs "load dll failed." and returns 0; every open then
    // yields no handle.
    int LoadDll();

    // The library's entry points; each fails (no handle, 0) while the library is not loaded.
    HidHandle OpenHidDevice(uint16_t usagePage, uint16_t usage, const std::string& search,
                            const HidMatchFn& match, int debug, uint32_t access,
                            uint32_t* outValue = nullptr);
    int SetFeature(HidHandle h, const uint8_t* buf, uint32_t len);
    int GetFeature(HidHandle h, uint8_t* buf, uint32_t len);
    int GetInputReport(HidHandle h, uint8_t* buf, uint32_t len);
    int GetProductString(HidHandle h, std::string& out);
    // Closes and clears a handle (no-op for kNoHandle).
    void CloseHidHandle(HidHandle& h);
    // One feature report exchange tried up to 3 times, 200 ms after each failure (the firmware
    // stalls its reports while it writes its flash). `get` reads into buf, which is reset to the
    // report id and zeros before each try and left all zero after the id when every try failed, so
    // a half-read answer is never handed on. 1 done, 0 failed with the system error in *lastError.
    int FeatureWithRetries(bool get, HidHandle h, uint8_t* buf, uint32_t len, int* lastError);

    HidTransport* m_hModule = nullptr;  // the bound library
};

}  // namespace tarsel::device
