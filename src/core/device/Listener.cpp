/*
 * Runs the Vesk notification loop. Each pass pauses, reads the current handle, waits for one
 * report or the stop eventfd, and posts the packed bytes as kMsgDeviceBehavior. Without a handle,
 * a pass blocks in WaitForHandle until the wake or stop eventfd fires, so the thread does no work
 * while the device is absent.
 */
#include "core/device/Listener.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform/Clock.h"
#include "core/platform/Log.h"

namespace tarsel::device {

// Example: bytes 1..5 = 11 22 33 44 55 give 0x44332211 for variant A and 0x55442211 for variant B.
uint32_t PackVeskNotify(const uint8_t* r, bool variantA) {
    if (variantA)
        return static_cast<uint32_t>(r[1]) | static_cast<uint32_t>(r[2]) << 8 |
               static_cast<uint32_t>(r[3]) << 16 | static_cast<uint32_t>(r[4]) << 24;
    return static_cast<uint32_t>(r[1]) | static_cast<uint32_t>(r[2]) << 8 |
           static_cast<uint32_t>(r[4]) << 16 | static_cast<uint32_t>(r[5]) << 24;
}

void WaitForHandle(int stopFd, int wakeFd, uint32_t idleMs) {
    if (stopFd < 0 && wakeFd < 0) {
        platform::GetClock().SleepMs(idleMs);
        return;
    }
    // poll ignores an entry with a negative descriptor, so when one event is missing the other is
    // still waited on, with no timeout.
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    // Reading the eventfd resets its counter, so the next idle wait blocks again. The stop eventfd
    // is left set, so every later wait returns at once.
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) {
        uint64_t n = 0;
        [[maybe_unused]] ssize_t r = ::read(wakeFd, &n, sizeof n);
    }
}

PassResult VeskListenerPass(const ListenerBlock& b) {
    platform::GetClock().SleepMs(kListenerPassMs);
    HidHandle h = b.phNotify ? b.phNotify->load() : kNoHandle;
    if (h == kNoHandle || !b.lib) {
        WaitForHandle(b.stopFd, b.wakeFd, kListenerIdleMs);
        return PassResult::kIdle;
    }
    uint8_t buf[10] = {};
    buf[0] = b.reportId;
    uint32_t got = 0;
    ReadStatus st = b.lib->ReadReport(h, buf, b.readLen, b.stopFd, &got);
    switch (st) {
        case ReadStatus::kImmediate:
            app::Log("2 Buffer= %x %x %x %x, NumberOfBytesRead=%d", buf[1], buf[2], buf[3], buf[4],
                     static_cast<int>(got));
            break;
        case ReadStatus::kData:
            app::Log("Buffer= %x %x %x %x, NumberOfBytesRead=%d", buf[1], buf[2], buf[3], buf[4],
                     static_cast<int>(got));
            break;
        case ReadStatus::kStopped:
            app::Log("hObject[1] is signal");
            return PassResult::kStopped;
        case ReadStatus::kClosed:
            return PassResult::kFailed;
        case ReadStatus::kError:
            app::Log("GetLastError=%d\n", LastHidError());
            return PassResult::kFailed;
    }
    // A hidraw node carries every report of its interface; only the behaviour report's id belongs to
    // the notification collection (the original platform opened that collection alone).
    if (buf[0] != b.reportId) return PassResult::kFailed;
    if (!b.wnd || !b.wnd->IsWindow()) return PassResult::kDropped;
    b.wnd->PostMessage(kMsgDeviceBehavior, PackVeskNotify(buf, b.variantA), 0);
    return PassResult::kPosted;
}

void VeskListenerThread(const ListenerBlock& b) {
    app::Log("ServiceThread Start");
    // pStop must be non-null. The pass's result is not used, so after kFailed the next pass tries
    // again with whatever handle is current then.
    while (b.pStop->load() == 0) {
        if (b.pTurns) ++*b.pTurns;
        VeskListenerPass(b);
    }
    app::Log("Thread exit!\n");
}

}  // namespace tarsel::device
