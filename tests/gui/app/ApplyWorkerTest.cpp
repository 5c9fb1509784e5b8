// The apply worker: requests, the progress window, a missing device, failures, the request limit.
// The worker's pauses run on the virtual clock.
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/app/ApplyWorker.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"

namespace tarsel::app {
namespace {

// Stands in for the driver the device reaches through m_pDrv; each test sets the handle and last
// error it reports, and a handle of kNoHandle makes the worker treat the device as absent.
struct FakeDrv : device::CHidDrv {
    device::HidHandle handle = 7;
    int err = 0;  // the system error of the last exchange
    device::HidHandle GetCmdHandle() override { return handle; }
    int LastError() const override { return err; }
};

// Records the flags of each Apply call and whether it got a window, then returns result. While
// hold is set it blocks inside Apply until the test clears hold and notifies cv, so a test can
// keep the worker busy.
struct FakeDev : device::CHidDev {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<uint32_t> flags;
    std::vector<bool> hadWindow;
    int result = 1;
    bool hold = false;  // Apply waits until released
    bool started = false;
    int Apply(uint8_t* profile, device::IMessageTarget* wnd, uint32_t msg, uint32_t f) override {
        EXPECT_NE(profile, nullptr);
        // Posted before the lock is taken. The progress message therefore comes before the close
        // messages the worker posts after Apply returns, which is why posted[0] is the progress
        // message.
        if (wnd) wnd->PostMessage(msg, 50, 0);
        std::unique_lock lock(mu);
        flags.push_back(f);
        hadWindow.push_back(wnd != nullptr);
        started = true;
        cv.notify_all();
        // The wait releases mu, so the test can lock it to read started or to clear hold.
        cv.wait(lock, [&] { return !hold; });
        return result;
    }
};

class ApplyWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be set before Start, because the worker gets the handle and last error through the
        // device's driver.
        dev.m_pDrv = &drv;
        SetupLog(0, "/nonexistent/");
        // Lines arrive on the worker thread, so they are collected under logMu.
        SetLogObserver([this](const std::string& l) {
            std::lock_guard lock(logMu);
            log.push_back(l);
        });
    }
    void TearDown() override {
        // The worker stops first, so its last lines, such as "thread exit", still reach the
        // observer.
        worker.Stop();
        SetLogObserver(nullptr);
        ResetLog();
    }
    void Start(bool goWithNoDev = false) {
        // The profile supplier is read on each run, so a test can set profile to null between
        // requests. The window lookup returns null for the first missesBeforeFound calls: with 3,
        // calls 1 to 3 miss and call 4 finds the queue, so lookups ends at 4.
        worker.Start(
            &dev, [this] { return profile; },
            [this]() -> std::shared_ptr<device::IMessageTarget> {
                ++lookups;
                return lookups > missesBeforeFound ? progress : nullptr;
            },
            [this](const std::string& t, const std::string& c, ApplyFailure why) {
                std::lock_guard lock(logMu);
                failures.emplace_back(t, c);
                causes.push_back(why);
            },
            goWithNoDev);
    }
    bool Logged(const std::string& prefix) {
        std::lock_guard lock(logMu);
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<device::PostedMessage> Posted() {
        std::vector<device::PostedMessage> out;
        device::PostedMessage m;
        while (progress->TryPop(&m)) out.push_back(m);
        return out;
    }

    // Pauses cost no real time, and SleptMs adds them up for the timing check.
    platform::ScopedVirtualClock clock;
    FakeDrv drv;
    FakeDev dev;
    uint8_t profileBytes[16] = {};
    // Points at 16 zero bytes; setting it to null makes the worker run with no current profile.
    uint8_t* profile = profileBytes;
    std::shared_ptr<device::MessageQueue> progress = std::make_shared<device::MessageQueue>();
    std::atomic<int> lookups{0};
    int missesBeforeFound = 0;
    std::mutex logMu;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> failures;
    std::vector<ApplyFailure> causes;
    ApplyWorker worker;
};

TEST_F(ApplyWorkerTest, QuickAppliesRunInOrderEachWithItsOwnFlags) {
    Start();
    worker.Request(1);
    worker.Request(3);
    // Clearing kApplyShowProgress from kApplyFullMouse leaves 0x6F. The full value is logged as
    // 0x806f further down, so that bit is 0x8000.
    worker.Request(kApplyFullMouse & ~kApplyShowProgress);
    worker.WaitCompleted(3);
    EXPECT_EQ(dev.flags, (std::vector<uint32_t>{1, 3, 0x6F}));
    EXPECT_EQ(lookups, 0);  // no progress window is looked for without bit 15
    EXPECT_TRUE(Logged("ApplyThread Start"));
    EXPECT_TRUE(Logged("Start Apply: hDevice=0x7, nFlag=0x1, hWnd=0x0, bGoNoDev=0"));
    EXPECT_TRUE(Logged("Apply Over"));
    worker.Stop();
    EXPECT_TRUE(Logged("thread exit"));
}

TEST_F(ApplyWorkerTest, FullApplyFindsTheProgressWindowPostsProgressAndClosesItTwice) {
    missesBeforeFound = 3;  // the window appears while the worker looks
    Start();
    const uint64_t before = clock.clock.SleptMs();
    worker.Request(kApplyFullMouse);
    worker.WaitCompleted(1);
    EXPECT_EQ(lookups, 4);
    ASSERT_EQ(dev.flags.size(), 1u);
    EXPECT_EQ(dev.flags[0], kApplyFullMouse);  // Apply gets the flags unchanged
    EXPECT_TRUE(dev.hadWindow[0]);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].msg, kMsgApplyProgress);
    EXPECT_EQ(posted[0].wParam, 50u);
    EXPECT_EQ(posted[1].msg, kMsgClose);
    EXPECT_EQ(posted[2].msg, kMsgClose);
    // Expects one pause for each of the four lookups and one pause between the two close messages.
    EXPECT_EQ(clock.clock.SleptMs() - before, 4 * kProgressFindSleepMs + kCloseRepeatMs);
}

TEST_F(ApplyWorkerTest, NoProgressWindowAfterTwentyTriesAppliesWithoutOne) {
    // This is more than kProgressFindTries, so the lookup gives up and Apply runs with no window.
    missesBeforeFound = 1000;
    Start();
    worker.Request(kApplyFullOther);
    worker.WaitCompleted(1);
    EXPECT_EQ(lookups, kProgressFindTries);
    ASSERT_EQ(dev.hadWindow.size(), 1u);
    EXPECT_FALSE(dev.hadWindow[0]);
}

TEST_F(ApplyWorkerTest, AbsentDeviceClosesTheWindowWithoutApplyingUnlessGoWithNoDev) {
    // With no handle and no goWithNoDev, the window is closed once, Apply never runs and no
    // failure is reported. After the restart with goWithNoDev, Apply runs anyway and logs hDevice
    // 0.
    drv.handle = device::kNoHandle;
    Start();
    worker.Request(kApplyFullMouse);
    worker.WaitCompleted(1);
    EXPECT_TRUE(dev.flags.empty());
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].msg, kMsgClose);
    EXPECT_TRUE(failures.empty());
    worker.Stop();

    Start(true);
    worker.Request(kApplyFullMouse);
    worker.WaitCompleted(2);  // runs are counted over the worker's whole life
    EXPECT_EQ(dev.flags.size(), 1u);
    EXPECT_TRUE(Logged("Start Apply: hDevice=0x0, nFlag=0x806f, hWnd=0x1, bGoNoDev=1"));
}

TEST_F(ApplyWorkerTest, FailedApplyOrMissingProfileShowsTheFailureOnce) {
    dev.result = 0;
    Start();
    worker.Request(kApplyFullMouse);
    worker.WaitCompleted(1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, "   Update settings failed!      ");
    EXPECT_EQ(failures[0].second, "Error");
    EXPECT_EQ(Posted().back().msg, kMsgClose);  // the window is closed all the same

    // Apply is not called this time, but a second failure is still reported.
    profile = nullptr;  // no current profile: nothing is written, the user is told
    dev.result = 1;
    worker.Request(1);
    worker.WaitCompleted(2);
    EXPECT_EQ(dev.flags.size(), 1u);
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_EQ(causes, (std::vector<ApplyFailure>{ApplyFailure::kUnknown, ApplyFailure::kUnknown}));
}

TEST_F(ApplyWorkerTest, AFailureSaysWhetherTheDeviceWentAwayDidNotAnswerOrRefused) {
    const struct {
        int err;
        device::HidHandle handle;
        ApplyFailure why;
        const char* text;
    } cases[] = {
        {ENODEV, 7, ApplyFailure::kDeviceGone, "The device was unplugged."},
        {0, 0, ApplyFailure::kDeviceGone, "The device was unplugged."},  // a step found no handle
        {ETIMEDOUT, 7, ApplyFailure::kNoAnswer, "The device did not answer."},
        {ETIMEDOUT, 0, ApplyFailure::kDeviceGone, "The device was unplugged."},
        {EPIPE, 7, ApplyFailure::kRefused, "The device refused the settings."},
        {EMSGSIZE, 7, ApplyFailure::kRefused, "The device refused the settings."},
        {0, 7, ApplyFailure::kUnknown, ""},  // the failing step said why itself
    };
    // Every Apply fails, so each case adds exactly one cause.
    dev.result = 0;
    Start(true);  // goes on without a handle, as GoWithNoDev lets it
    int runs = 0;
    for (const auto& c : cases) {
        drv.err = c.err;
        drv.handle = c.handle;
        worker.Request(1);
        worker.WaitCompleted(++runs);
        ASSERT_EQ(causes.size(), static_cast<size_t>(runs));
        EXPECT_EQ(causes.back(), c.why) << c.err << " " << c.handle;
        EXPECT_STREQ(ApplyFailureText(c.why), c.text);
    }
}

TEST_F(ApplyWorkerTest, AtMostOneHundredRequestsWait) {
    dev.hold = true;
    Start();
    ASSERT_TRUE(worker.Request(1));
    {
        std::unique_lock lock(dev.mu);
        // Waiting until Apply has started means the first request has already left the queue, so
        // the next kApplySemaphoreMax requests fill the queue exactly and the one after is
        // refused.
        dev.cv.wait(lock, [&] { return dev.started; });
    }
    EXPECT_TRUE(worker.Busy());
    for (int i = 0; i < kApplySemaphoreMax; ++i) ASSERT_TRUE(worker.Request(2));
    EXPECT_FALSE(worker.Request(3));
    {
        std::lock_guard lock(dev.mu);
        dev.hold = false;
    }
    dev.cv.notify_all();
    // The held request plus kApplySemaphoreMax queued ones give kApplySemaphoreMax + 1 runs.
    worker.WaitCompleted(kApplySemaphoreMax + 1);
    EXPECT_EQ(dev.flags.size(), static_cast<size_t>(kApplySemaphoreMax + 1));
    EXPECT_FALSE(worker.Busy());
}

}  // namespace
}  // namespace tarsel::app
