/*
 * Gives the program one replaceable clock. RealClock sleeps for real and reads the steady and
 * system clocks. VirtualClock only counts time under a mutex, advancing on SleepMs or Advance.
 * GetClock and SetClock swap the active clock through an atomic pointer that falls back to the
 * real one.
 */
#include "core/platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace tarsel::platform {

void RealClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint64_t RealClock::NowMs() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalTime RealClock::Local() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The milliseconds come from the system clock's epoch count because std::tm holds only whole
    // seconds.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

void VirtualClock::SleepMs(uint32_t ms) {
    std::lock_guard lock(m_mutex);
    m_now += ms;
    // Sleeping advances the time and also adds to the slept total; Advance moves only the time.
    m_slept += ms;
}

uint64_t VirtualClock::NowMs() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void VirtualClock::Advance(uint64_t ms) {
    std::lock_guard lock(m_mutex);
    m_now += ms;
}

uint64_t VirtualClock::SleptMs() const {
    std::lock_guard lock(m_mutex);
    return m_slept;
}

LocalTime VirtualClock::Local() const {
    // NowMs takes the lock itself, so Local must not hold it. Example: 90061001 ms leaves 3661001
    // within the day, giving 1:01:01.001 past the start hour.
    uint64_t now = NowMs();
    // 2026-01-02 03:00:00.000 plus the virtual time, within one day for simplicity of tests.
    uint64_t inDay = now % (24ull * 3600 * 1000);
    int h = static_cast<int>(inDay / 3600000), m = static_cast<int>(inDay / 60000 % 60);
    int s = static_cast<int>(inDay / 1000 % 60), ms = static_cast<int>(inDay % 1000);
    return {2026, 1, 2, (3 + h) % 24, m, s, ms};
}

namespace {
RealClock g_real;
std::atomic<Clock*> g_clock{&g_real};
}  // namespace

Clock& GetClock() { return *g_clock.load(); }
// Passing nullptr reinstalls the static real clock, so GetClock always has a clock to return.
void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_real); }

}  // namespace tarsel::platform
