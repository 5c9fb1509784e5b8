#pragma once
// One clock for the whole program. Production sleeps for real; tests install a VirtualClock so
// that device retries (200 ms) and apply pauses (20 ms) cost no real time.
#include <cstdint>
#include <memory>
#include <mutex>

namespace tarsel::platform {

struct LocalTime {
    int year, month, day, hour, minute, second, millisecond;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual void SleepMs(uint32_t ms) = 0;
    // Monotonic milliseconds since an arbitrary start.
    virtual uint64_t NowMs() const = 0;
    virtual LocalTime Local() const = 0;
};

class RealClock final : public Clock {
public:
    void SleepMs(uint32_t ms) override;
    uint64_t NowMs() const override;
    LocalTime Local() const override;
};

// Time moves only when somebody sleeps or Advance is called; local time starts at a fixed date.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint64_t startMs = 0) : m_now(startMs) {}
    void SleepMs(uint32_t ms) override;
    uint64_t NowMs() const override;
    LocalTime Local() const override;
    void Advance(uint64_t ms);
    // Total time slept through SleepMs, for tests that check pauses.
    uint64_t SleptMs() const;

private:
    mutable std::mutex m_mutex;
    uint64_t m_now;
    uint64_t m_slept = 0;
};

Clock& GetClock();
// Installs a clock (nullptr restores the real clock). The caller keeps ownership.
void SetClock(Clock* clock);

// Installs a VirtualClock for the lifetime of the object.
class ScopedVirtualClock {
public:
    ScopedVirtualClock() { SetClock(&clock); }
    ~ScopedVirtualClock() { SetClock(nullptr); }
    VirtualClock clock;
};

}  // namespace tarsel::platform
