// Unit tests never reach real devices: unless a test installs its own transport, the process transport
// is one that fails the test on any call.
#include <gtest/gtest.h>

#include "core/device/transport/HidTransport.h"

namespace {

using namespace tarsel::device;

// Every override reports a non-fatal gtest failure through ADD_FAILURE and then returns a failure
// value, so the test that strayed runs on but ends marked failed. CloseHandle stays silent, since
// no handle can ever have been opened through this transport.
class ForbiddenTransport final : public HidTransport {
  public:
    HidHandle OpenHidDevice(uint16_t, uint16_t, const std::string& search, const HidMatchFn&, int, int, int,
                            uint32_t, uint32_t, uint32_t*) override {
        ADD_FAILURE() << "real device I/O in a unit test: OpenHidDevice " << search;
        // Returning kNoHandle makes the caller see an ordinary failed open rather than a crash.
        return kNoHandle;
    }
    int SetFeature(HidHandle, const uint8_t*, uint32_t) override { return Fail("SetFeature"); }
    int GetFeature(HidHandle, uint8_t*, uint32_t) override { return Fail("GetFeature"); }
    int GetInputReport(HidHandle, uint8_t*, uint32_t) override { return Fail("GetInputReport"); }
    int GetProductString(HidHandle, std::string&, uint32_t) override { return Fail("GetProductString"); }
    ReadStatus ReadReport(HidHandle, uint8_t*, uint32_t, int, uint32_t*) override {
        Fail("ReadReport");
        return ReadStatus::kError;
    }
    void CloseHandle(HidHandle) override {}

  private:
    static int Fail(const char* what) {
        ADD_FAILURE() << "real device I/O in a unit test: " << what;
        return 0;
    }
};

class GuardEnvironment : public ::testing::Environment {
  public:
    // gtest runs SetUp once before the first test and TearDown once after the last, so the guard
    // covers the whole program; the final nullptr clears the process transport.
    void SetUp() override { SetTransport(std::make_unique<ForbiddenTransport>()); }
    void TearDown() override { SetTransport(nullptr); }
};

// Registering during static initialisation installs the guard before main calls RUN_ALL_TESTS;
// gtest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const g_guard =
    ::testing::AddGlobalTestEnvironment(new GuardEnvironment);

}  // namespace
