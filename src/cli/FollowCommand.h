#pragma once
// tarselctl follow: automatic profile switching without the window. The loop waits on the follow
// engine's descriptor, its deadline and SIGINT/SIGTERM; it ends on either signal.
//
// Tests run the command in a thread of their own process on the virtual clock. They hand the loop
// a control block: the loop then also waits on its wake descriptor (written after the test moved
// the clock on, or to stop the loop) and reports what it saw.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tarsel::cli {

struct FollowLoopControl {
    FollowLoopControl();
    ~FollowLoopControl();
    FollowLoopControl(const FollowLoopControl&) = delete;
    FollowLoopControl& operator=(const FollowLoopControl&) = delete;

    // Wakes the loop (after the virtual clock moved), or stops it.
    void Kick();
    void Stop();
    // Waits (for real, up to `limit`) until `done` holds; the loop notifies after each step.
    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));

    int wakeFd = -1;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    // Written by the loop under `mutex`:
    bool started = false;
    int activeChanges = 0;  // the application in use changed
    int switches = 0;       // profiles switched to
    int steps = 0;          // passes through the loop
};

// Installs the control block for the next `follow` run of this process (null removes it).
void SetFollowLoopControl(FollowLoopControl* control);

}  // namespace tarsel::cli
