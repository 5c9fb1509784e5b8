// The companion keyboard of the desk set (KeySwVk): its switch channel opens and its mode is sent
// on the search thread; a refused mode is sent again after a pause that runs on a timer, so the
// window takes clicks meanwhile. The pauses run on the virtual clock.
#include <mutex>
#include <thread>

#include "gui/mouse/MouseWindowSupport.h"
#include "gui/ui/PngBtn.h"
#include "sim/PirnEmulator.h"

namespace tarsel::gui::test {
namespace {

class KeySwitchChannelTest : public MouseWindowTest {
  protected:
    void SetUp() override {
        Start("desk-combo");
        ASSERT_NE(app::gVar.ms.KeySwVk[0], 0);
        app::SetLogObserver([this](const std::string& l) {
            std::lock_guard lock(mutex);
            log.push_back(l);
        });
        Build(true);
        dlg->startTimer = [this](uint32_t ms, std::function<void()> fn) {
            timers.push_back({ms, std::move(fn)});
        };
    }
    void TearDown() override {
        MouseWindowTest::TearDown();
        app::SetLogObserver(nullptr);
    }
    void Settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        while (dlg->SearchesPending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    int Logged(const std::string& prefix) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // Entry `p` of the key-switch keyboard's matrix: the switch codes of KeySwVk 5B and 5C at
    // positions 111 and 116 once its mode 1 is in.
    std::vector<uint8_t> PirnEntry(int p) {
        return hub->WithDevice("pirn", [p](sim::SimDevice* d) {
            const auto& m = static_cast<sim::PirnEmulator*>(d)->Matrix();
            return std::vector<uint8_t>(m.begin() + 4 * p, m.begin() + 4 * p + 4);
        });
    }

    // The keyboard leaves the three matrix reads of the next mode unanswered.
    void RefuseNextMode() {
        sim::Fault f;
        f.kind = sim::FaultKind::kNoAnswer;
        f.count = 3;
        f.device = "pirn";
        std::string err;
        ASSERT_TRUE(hub->AddFault(f, &err)) << err;
    }

    struct Pause {
        uint32_t ms;
        std::function<void()> fn;
    };
    std::vector<Pause> timers;
    std::mutex mutex;
    std::vector<std::string> log;
};

TEST_F(KeySwitchChannelTest, RefusedModeIsSentAgainAfterAPauseWhileTheWindowAnswers) {
    // The keyboard does not answer the three matrix reads of the first try.
    RefuseNextMode();
    ASSERT_TRUE(dlg->Init());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    Settle();
    EXPECT_EQ(Logged("KbMonitor: switch channel open"), 1);
    EXPECT_EQ(Logged("UpdateMatrix GetCommand Err."), 1);
    EXPECT_NE(PirnEntry(111), (std::vector<uint8_t>{1, 0, 0x30, 0x5B}));  // not switched yet
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].ms, 300u);

    // During the pause the window works: a mode button switches the mode.
    ClickAt(CentreOf(dlg->ModeButton(2)));
    EXPECT_EQ(Profile()->ms.currentMode, 1u);
    EXPECT_TRUE(dlg->ModeButton(2)->Checked());

    clock.clock.Advance(timers[0].ms);
    auto fn = std::move(timers[0].fn);
    timers.clear();
    fn();
    Settle();
    EXPECT_EQ(PirnEntry(111), (std::vector<uint8_t>{1, 0, 0x30, 0x5B}));
    EXPECT_EQ(PirnEntry(116), (std::vector<uint8_t>{1, 0, 0x30, 0x5C}));
    EXPECT_EQ(Logged("UpdateMatrix GetCommand Err."), 1);
    EXPECT_TRUE(timers.empty());  // tried twice, as the keyboard wants: no third time
}

TEST_F(KeySwitchChannelTest, ReturningKeyboardGetsItsChannelAndModeAgain) {
    ASSERT_TRUE(dlg->Init());
    Settle();
    ASSERT_EQ(PirnEntry(111), (std::vector<uint8_t>{1, 0, 0x30, 0x5B}));
    dlg->startTimer = [](uint32_t, std::function<void()> fn) { fn(); };  // arrival pauses at once
    std::string err;
    // The keyboard went back to its own keys while away; its arrival gives it mode 1 again.
    ASSERT_TRUE(hub->Unplug("kbsw", &err)) << err;
    ASSERT_TRUE(hub->Unplug("pirn", &err)) << err;
    Settle();
    // The monitor lets go of the channel once its read sees the keyboard gone.
    for (int i = 0; i < 10000000 && dlg->KeyboardMonitor().Handle() != device::kNoHandle; ++i)
        std::this_thread::yield();
    ASSERT_EQ(dlg->KeyboardMonitor().Handle(), device::kNoHandle);
    hub->WithDevice("pirn", [](sim::SimDevice* d) {
        auto& m = static_cast<sim::PirnEmulator*>(d)->Matrix();
        const uint8_t own[4] = {0, 0, 0xE3, 0};
        std::copy(own, own + 4, m.begin() + 4 * 111);
        return 0;
    });
    ASSERT_TRUE(hub->Plug("kbsw", &err)) << err;
    ASSERT_TRUE(hub->Plug("pirn", &err)) << err;
    Settle();
    EXPECT_EQ(Logged("KbMonitor: switch channel open"), 2);
    EXPECT_EQ(PirnEntry(111), (std::vector<uint8_t>{1, 0, 0x30, 0x5B}));
    EXPECT_NE(dlg->KeyboardMonitor().Handle(), device::kNoHandle);
}

// The virtual clock, noting which threads slept.
class SleepRecordingClock final : public platform::Clock {
  public:
    explicit SleepRecordingClock(platform::VirtualClock& inner) : m_inner(inner) {}
    void SleepMs(uint32_t ms) override {
        {
            std::lock_guard lock(mutex);
            sleeps.push_back({std::this_thread::get_id(), ms});
        }
        m_inner.SleepMs(ms);
    }
    uint64_t NowMs() const override { return m_inner.NowMs(); }
    platform::LocalTime Local() const override { return m_inner.Local(); }
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, uint32_t>> sleeps;

  private:
    platform::VirtualClock& m_inner;
};

TEST_F(KeySwitchChannelTest, ExitGivesTheKeyboardItsOwnKeysBackWithoutPausingTheWindow) {
    ASSERT_TRUE(dlg->Init());
    Settle();
    ASSERT_EQ(PirnEntry(111), (std::vector<uint8_t>{1, 0, 0x30, 0x5B}));
    // The keyboard refuses the first mode 0: it does not answer the matrix reads of that try.
    RefuseNextMode();
    SleepRecordingClock rec(clock.clock);
    platform::SetClock(&rec);

    dlg->ExitProgram();
    EXPECT_FALSE(dlg->isVisible());  // gone from the screen at once
    for (int i = 0; i < 100000 && Logged("DestroyWindow END") == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    platform::SetClock(&clock.clock);
    ASSERT_EQ(Logged("DestroyWindow END"), 1);
    EXPECT_EQ(PirnEntry(111), (std::vector<uint8_t>{0, 0, 0xE3, 0}));
    EXPECT_EQ(Logged("UpdateMatrix GetCommand Err."), 1);
    // The keyboard's pause ran on the search thread; the UI thread never slept.
    bool pausedElsewhere = false;
    for (const auto& [thread, ms] : rec.sleeps) {
        EXPECT_NE(thread, std::this_thread::get_id()) << ms << " ms on the UI thread";
        pausedElsewhere |= ms == device::kKbModeRetryMs;
    }
    EXPECT_TRUE(pausedElsewhere);
    EXPECT_EQ(timers.size(), 1u);  // the bound, not needed
}

}  // namespace
}  // namespace tarsel::gui::test
