// The desktop pointer settings the apply writes and the "follow the system" defaults read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/device/vesk/VeskApply.h"
#include "core/platform/PointerSettings.h"

using namespace tarsel;
using platform::PointerParam;

TEST(PointerSettings, ProgramStoreStartsAtTheBuiltInValuesAndKeepsChanges) {
    platform::ProgramPointerSettings s;
    EXPECT_EQ(*s.Get(PointerParam::DoubleClickTime), (platform::PointerValue{550, 0, 0}));
    EXPECT_EQ(*s.Get(PointerParam::MouseAccel), (platform::PointerValue{6, 10, 1}));
    // Pointer settings of a mode: 7 wheel lines, 300 ms, speed 14, precision off, trails 2.
    EXPECT_EQ(device::ApplyPointerSettings({7, 300, 14, 0, 2}, s), 5);
    EXPECT_EQ(device::ApplyPointerSettings({7, 300, 14, 0, 2}, s), 0);  // nothing differs any more
    const device::SystemPointerQuery q = device::QueryPointerSettings(s);
    const device::VeskPointerSettings p = device::PointerFromSystem(q);
    EXPECT_EQ(p.wheelLines, 7);
    EXPECT_EQ(p.doubleClickMs, 300);
    EXPECT_EQ(p.speed, 14);
    EXPECT_EQ(p.enhancePrecision, 0);
    EXPECT_EQ(p.trails, 2);
}

TEST(PointerSettings, NoDesktopSessionMeansTheProgramStore) {
    const char* saved = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string keep = saved ? saved : "";
    ::unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_FALSE(platform::GnomePointerSettings::Available());
    platform::ProgramPointerSettings mine;
    platform::SetPointerSettings(&mine);
    EXPECT_EQ(&platform::GetPointerSettings(), &mine);
    platform::SetPointerSettings(nullptr);
    if (saved) ::setenv("XDG_CURRENT_DESKTOP", keep.c_str(), 1);
}
