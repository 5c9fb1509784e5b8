#pragma once
// The apply worker: one thread per device model that writes the current profile to the device when
// asked. A request releases the worker's start semaphore (at most 100 requests wait; more are
// dropped and logged); the worker then looks for the progress window (bit 15 of the flags), runs the
// model's Apply, which posts progress percentages to that window, and closes it. Requests run one
// after another, each with its own flags: a quick apply requested by another thread while a full
// apply waits cannot take the full apply's flags (its progress window would never be closed).
// The worker reaches the window only through message targets, never directly.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/device/HidDev.h"
#include "core/device/MessageTarget.h"

namespace tarsel::app {

constexpr uint32_t kMsgApplyProgress = 0x42B;    // apply -> progress window: wParam = percent 0..100
constexpr uint32_t kMsgClose = 0x0010;           // closes the receiving window (WM_CLOSE)
constexpr uint32_t kApplyShowProgress = 0x8000;  // request flag: a progress window waits for this run
constexpr uint32_t kApplyFullMouse = 0x806F;     // full mouse apply with the progress window
constexpr uint32_t kApplyFullOther = 0x8007;     // full keyboard or pad apply with the progress window
constexpr int kApplySemaphoreMax = 100;
constexpr int kProgressFindTries = 20;         // tries to find the progress window ...
constexpr uint32_t kProgressFindSleepMs = 50;  // ... each after this pause (it is being created)
constexpr uint32_t kCloseRepeatMs = 20;        // pause between the two close requests
constexpr const char* kProgressTitle = "MyProgressDlg";
constexpr const char* kApplyFailedText = "   Update settings failed!      ";

// Why an apply failed, as the user is told (with kApplyFailedText).
enum class ApplyFailure : int {
    kUnknown = 0,     // no reason known (the step that failed said why itself, or there was no profile)
    kDeviceGone = 1,  // unplugged before or while it ran
    kNoAnswer = 2,    // the device did not answer in time
    kRefused = 3,     // the device answered with an error or a wrong answer
};
// The cause of a failed apply from the driver's last system error and whether its handle is open.
ApplyFailure ClassifyApplyFailure(int err, bool handleOpen);
// The cause in English, one sentence ("" for kUnknown): the command line's text; the window shows
// its language's text of the same meaning.
const char* ApplyFailureText(ApplyFailure why);

class ApplyWorker {
  public:
    // The progress window as a message target, or null while none exists (called on the worker).
    using FindProgressFn = std::function<std::shared_ptr<device::IMessageTarget>()>;
    // The current profile record's bytes, or null without a current profile (called on the worker).
    using ProfileFn = std::function<uint8_t*()>;
    // Shows the failure and its cause (the window shows a skinned box over the progress window;
    // tests record).
    using FailFn = std::function<void(const std::string& text, const std::string& caption, ApplyFailure why)>;

    ApplyWorker() = default;
    ~ApplyWorker();  // stops the thread
    ApplyWorker(const ApplyWorker&) = delete;
    ApplyWorker& operator=(const ApplyWorker&) = delete;

    // Starts the thread for `model` (not owned; must outlive the worker). `goWithNoDev`: run the
    // apply even when the model's driver has no command handle.
    void Start(device::CHidDev* model, ProfileFn profile, FindProgressFn findProgress, FailFn fail,
               bool goWithNoDev);
    // Queues the flags and releases the semaphore by one. False when 100 requests already wait.
    bool Request(uint32_t flags);
    // Sets the exit event and waits for the thread.
    void Stop();

    bool Running() const { return m_thread.joinable(); }
    bool Busy() const;
    // Runs finished since the start (tests wait for this instead of sleeping).
    int Completed() const;
    // Blocks until at least `n` runs have finished (or the worker stopped).
    void WaitCompleted(int n) const;
    // Blocks until every request taken so far has run (or the worker stopped).
    void WaitIdle() const;

  private:
    void Loop();
    void RunOne(uint32_t flags);

    device::CHidDev* m_model = nullptr;
    ProfileFn m_profile;
    FindProgressFn m_findProgress;
    FailFn m_fail;
    bool m_bGoWithNoDev = false;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::deque<uint32_t> m_requests;  // the semaphore: one waiting entry per request, at most 100
    bool m_bExit = false;             // exit event (auto-reset: consumed by the worker)
    bool m_bBusy = false;
    int m_nCompleted = 0;
    int m_nRequested = 0;  // requests taken since the start
    bool m_bEnded = false;
    std::thread m_thread;
};

}  // namespace tarsel::app
