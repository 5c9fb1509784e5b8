/*
 * Start launches a thread in Loop that waits for queued flags or the exit flag, and RunOne
 * performs the requests one at a time. One mutex guards the queue, the counters and the busy and
 * end flags. The worker and the waiters (WaitCompleted, WaitIdle) share m_cv, so each change they
 * wait on is followed by notify_all. When Apply returns 0, ClassifyApplyFailure turns the driver's
 * last errno into the reason passed to the fail callback.
 */
#include "core/app/ApplyWorker.h"

#include <cerrno>

#include "core/device/HidDrv.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"

namespace tarsel::app {

ApplyFailure ClassifyApplyFailure(int err, bool handleOpen) {
    switch (err) {
        case ENODEV:  // hidraw: the device left while its node was open
        case ENOENT:
        case ENXIO:
        case ESHUTDOWN:
        case EBADF:
            return ApplyFailure::kDeviceGone;
        case ETIMEDOUT:  // a control transfer that got no answer
        case EAGAIN:
        case EIO:
            // A timeout or I/O error with the handle still open means no answer; with it closed,
            // the device is gone. For example, EIO gives kNoAnswer when the handle is open and
            // kDeviceGone when it is not.
            return handleOpen ? ApplyFailure::kNoAnswer : ApplyFailure::kDeviceGone;
        case 0:
            // No exchange failed: a step found no handle (the device went away meanwhile), or the
            // step said why itself (a sensor that does not match).
            return handleOpen ? ApplyFailure::kUnknown : ApplyFailure::kDeviceGone;
        default:  // a stall (EPIPE), a short or wrong answer (EMSGSIZE, EPROTO), a refused report
            return ApplyFailure::kRefused;
    }
}

const char* ApplyFailureText(ApplyFailure why) {
    switch (why) {
        case ApplyFailure::kDeviceGone:
            return "The device was unplugged.";
        case ApplyFailure::kNoAnswer:
            return "The device did not answer.";
        case ApplyFailure::kRefused:
            return "The device refused the settings.";
        default:
            // kUnknown and any other value give an empty text.
            return "";
    }
}

ApplyWorker::~ApplyWorker() { Stop(); }

void ApplyWorker::Start(device::CHidDev* model, ProfileFn profile, FindProgressFn findProgress, FailFn fail,
                        bool goWithNoDev) {
    // A Start while the thread runs is ignored, together with its new model and callbacks.
    if (m_thread.joinable()) return;
    m_model = model;
    m_profile = std::move(profile);
    m_findProgress = std::move(findProgress);
    m_fail = std::move(fail);
    m_bGoWithNoDev = goWithNoDev;
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
        // Both counters are set equal, so WaitIdle does not wait for cleared requests that will
        // never complete.
        m_nRequested = m_nCompleted;  // cleared requests will not run
        m_bExit = false;
        m_bEnded = false;
    }
    m_thread = std::thread([this] { Loop(); });
}

bool ApplyWorker::Request(uint32_t flags) {
    {
        std::lock_guard lock(m_mutex);
        // Only waiting requests count toward the limit; the one being run has already left the
        // queue.
        if (m_requests.size() >= static_cast<size_t>(kApplySemaphoreMax)) {
            Log("ApplyThread: request 0x%x dropped, %d waiting", flags, kApplySemaphoreMax);
            return false;
        }
        m_requests.push_back(flags);
        ++m_nRequested;
    }
    m_cv.notify_all();
    return true;
}

void ApplyWorker::Stop() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_bExit = true;
    }
    m_cv.notify_all();
    // Requests still queued are left in place and are not run; the next Start clears them.
    m_thread.join();
}

bool ApplyWorker::Busy() const {
    std::lock_guard lock(m_mutex);
    return m_bBusy;
}

int ApplyWorker::Completed() const {
    std::lock_guard lock(m_mutex);
    return m_nCompleted;
}

void ApplyWorker::WaitCompleted(int n) const {
    std::unique_lock lock(m_mutex);
    // m_bEnded lets waiters return after Stop instead of blocking on runs that will never happen.
    m_cv.wait(lock, [&] { return m_nCompleted >= n || m_bEnded; });
}

void ApplyWorker::WaitIdle() const {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_nCompleted >= m_nRequested || m_bEnded; });
}

void ApplyWorker::Loop() {
    Log("ApplyThread Start");
    for (;;) {
        uint32_t flags = 0;
        {
            std::unique_lock lock(m_mutex);
            // The exit event is tested first, as the wait on both objects reports it when both are set.
            m_cv.wait(lock, [&] { return m_bExit || !m_requests.empty(); });
            if (m_bExit) {
                // The exit flag is consumed here, and m_bEnded tells waiters that no further runs
                // will finish.
                m_bExit = false;
                m_bEnded = true;
                break;
            }
            flags = m_requests.front();
            m_requests.pop_front();
        }
        // The run happens outside the lock, so Request, Busy and the waiters are not held up
        // during a long apply.
        RunOne(flags);
    }
    Log("thread exit");
    m_cv.notify_all();
}

void ApplyWorker::RunOne(uint32_t flags) {
    device::HidHandle hDevice = device::kNoHandle;
    if (m_model && m_model->m_pDrv) hDevice = m_model->m_pDrv->GetCmdHandle();

    std::shared_ptr<device::IMessageTarget> progress;
    if ((flags & kApplyShowProgress) && m_findProgress) {
        // Up to 20 tries, 50 ms apart: the window gets about one second to appear. The search runs
        // only when flag 0x8000 is set.
        for (int i = 0; i < kProgressFindTries && !progress; ++i) {
            platform::GetClock().SleepMs(kProgressFindSleepMs);
            progress = m_findProgress();
        }
    }
    Log("Start Apply: hDevice=0x%x, nFlag=0x%x, hWnd=0x%x, bGoNoDev=%x", static_cast<unsigned>(hDevice),
        flags, progress ? 1u : 0u, m_bGoWithNoDev ? 1u : 0u);

    // No handle and no permission to run without one: the progress window is closed and no failure
    // is reported, yet the run still counts as completed below.
    if (hDevice == device::kNoHandle && !m_bGoWithNoDev) {
        if (progress) progress->PostMessage(kMsgClose, 0, 0);
    } else {
        {
            std::lock_guard lock(m_mutex);
            m_bBusy = true;
        }
        uint8_t* profile = m_profile ? m_profile() : nullptr;
        int result = 0;  // without a model or a profile there is nothing to write: a failure
        if (m_model && profile)
            result = m_model->Apply(profile, progress.get(), kMsgApplyProgress, flags);
        else
            Log("Apply: no %s", m_model ? "profile" : "device model");
        // Apply's result of 0 is taken as failure; the callback gets the fixed text and the
        // reason.
        if (result == 0 && m_fail) {
            ApplyFailure why = ApplyFailure::kUnknown;
            // The reason is looked for only when Apply actually ran; without a model or a profile
            // it stays kUnknown.
            if (device::CHidDrv* drv = m_model && profile ? m_model->m_pDrv : nullptr)
                why = ClassifyApplyFailure(drv->LastError(), drv->GetCmdHandle() != device::kNoHandle);
            m_fail(kApplyFailedText, "Error", why);
        }
        if (progress) {
            progress->PostMessage(kMsgClose, 0, 0);
            platform::GetClock().SleepMs(kCloseRepeatMs);
            progress->PostMessage(kMsgClose, 0, 0);
        }
        Log("Apply Over");
    }
    {
        // Every taken request is counted, including one skipped for lack of a handle, so
        // WaitCompleted and WaitIdle always advance.
        std::lock_guard lock(m_mutex);
        m_bBusy = false;
        ++m_nCompleted;
    }
    m_cv.notify_all();
}

}  // namespace tarsel::app
