#pragma once
// The Vesk notification listener: reads the 8-byte input reports a Vesk mouse sends on its own (a DPI,
// report-rate, lift-off or mode button pressed on the mouse) and posts them to the window as
// kMsgDeviceBehavior. The loop's sleeps go through the program clock; a pass can be run on its own so
// the behaviour is testable step by step.
#include <atomic>
#include <cstdint>

#include "core/device/MessageTarget.h"
#include "core/device/transport/HidTransport.h"

namespace tarsel::device {

constexpr uint8_t kVeskNotifyReportId = 7;
constexpr uint32_t kVeskNotifyReadLen = 8;
constexpr uint32_t kListenerPassMs = 20;  // pause at the start of every pass
// Pause while the device is absent, for a block that has neither a stop nor a wake event to wait
// on; with either, the listener sleeps until one of them is signalled instead (no wake-ups while idle).
constexpr uint32_t kListenerIdleMs = 100;

// Packs the report bytes into wParam. Variant A (type-4 mice): bytes 1..4; variant B (all others):
// bytes 1, 2, 4, 5 (byte 3 is not passed). The lowest byte of wParam is the first byte taken.
uint32_t PackVeskNotify(const uint8_t* report, bool variantA);

// What the thread reads on every pass. The handle is read anew on each pass, so the listener idles
// while the device is absent and resumes once discovery has reopened it: the driver signals the wake
// event whenever it opens or drops the handle, and the idle listener sleeps until then.
struct ListenerBlock {
    HidTransport* lib = nullptr;
    const std::atomic<HidHandle>* phNotify = nullptr;
    IMessageTarget* wnd = nullptr;
    int stopFd = -1;                          // eventfd signalled when stopping
    int wakeFd = -1;                          // eventfd signalled when the handle changes
    const std::atomic<int>* pStop = nullptr;  // nonzero: end the loop
    std::atomic<uint64_t>* pTurns = nullptr;  // passes run by the thread (may be null)
    uint8_t reportId = kVeskNotifyReportId;
    uint32_t readLen = kVeskNotifyReadLen;
    bool variantA = false;
};

enum class PassResult {
    kIdle,     // no handle: slept until the handle changed (or the stop event)
    kPosted,   // a report was read and posted
    kDropped,  // a report was read but the window is gone
    kStopped,  // the stop event woke the read
    kFailed,   // the read failed or the handle went away
};

// A reader without a handle: sleeps until the stop or the wake event is signalled (the wake event is
// drained); with neither event, for `idleMs` on the program clock.
void WaitForHandle(int stopFd, int wakeFd, uint32_t idleMs);

// One pass of the loop: pause, then wait for one report (or the stop event) and post it.
PassResult VeskListenerPass(const ListenerBlock& block);
// The thread body: logs "ServiceThread Start", runs passes until the stop flag is set, logs "Thread exit!\n".
void VeskListenerThread(const ListenerBlock& block);

}  // namespace tarsel::device
