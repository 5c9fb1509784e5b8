// The code of a keyboard key that plays a macro: one code per loop mode of the macro, and a missing
// macro logged and refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device/MacroKeyCode.h"
#include "core/keys/MacroRecord.h"
#include "core/platform/Log.h"

namespace tarsel::device {
namespace {

TEST(MacroKeyCode, EachLoopModeTakesItsCodeAndAMissingMacroIsLogged) {
    keys::CMacroList macros;
    for (uint32_t loop : {0u, 1u, 2u, 7u}) {
        keys::StMacro m{};
        m.dwID = 0x40 + loop;
        m.dwLoopMode = loop;
        macros.Add(m);
    }
    const std::array<uint32_t, 4> codes = {0xA0, 0xA1, 0xA2, 0xAF};
    EXPECT_EQ(MacroKeyCode(0x40, macros, codes, 0xFFFFFFFF), 0xA0u);
    EXPECT_EQ(MacroKeyCode(0x41, macros, codes, 0xFFFFFFFF), 0xA1u);
    EXPECT_EQ(MacroKeyCode(0x42, macros, codes, 0xFFFFFFFF), 0xA2u);
    EXPECT_EQ(MacroKeyCode(0x47, macros, codes, 0xFFFFFFFF), 0xAFu);

    std::vector<std::string> log;
    app::SetupLog(0, "/tmp/");
    app::SetLogObserver([&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(MacroKeyCode(0x99, macros, codes, 0xFFFFFFFF), 0xFFFFFFFFu);
    app::SetLogObserver({});
    app::ResetLog();
    EXPECT_EQ(log, std::vector<std::string>{"keyinfo_to_hardware_code can't find macro id 0x99"});
}

}  // namespace
}  // namespace tarsel::device
