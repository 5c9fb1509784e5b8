/*
 * Checks that CreateDevicePairs builds a mouse, keyboard, pad and keyboard-switch pair only for
 * the firmware selectors and switch settings given, and how each built pair is wired. Each case
 * runs on an empty emulated bus under a virtual clock, so lookups find nothing and the mouse
 * listener can be stopped without real waiting.
 */
#include <gtest/gtest.h>

#include "DeviceTestUtil.h"
#include "core/device/DevicePairs.h"
#include "core/device/pad/DrvPad.h"
#include "core/device/pirn/DrvPirn.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Clock.h"

using namespace tarsel;
using namespace tarsel::device;

TEST(DevicePairs, TheFamilySelectorsDecideWhichPairsExist) {
    struct Case {
        int msFw, kbFw, padFw;
        uint8_t keySw;
        int kbIc;
        bool ms, kb, pad, kbSw;
        Family kbSwFamily;
    } cases[] = {
        {0x01, 0, 0, 0, 0, true, false, false, false, Family::kTolm},
        {0, 20, 40, 0, 0, false, true, true, false, Family::kTolm},
        {0, 21, 41, 0, 0, false, false, false, false, Family::kTolm},
        {0x14, 0, 0, 0x05, kKbIcTolm, true, false, false, true, Family::kTolm},
        {0x14, 0, 0, 0x05, kKbIcPirn, true, false, false, true, Family::kPirn},
        {0x14, 0, 0, 0x05, 99, true, false, false, false, Family::kTolm},
        {0x14, 0, 0, 0, kKbIcPirn, true, false, false, false, Family::kTolm},
    };
    // The Vesk listener idles on the virtual clock, so stopping it costs no real time.
    platform::ScopedVirtualClock clock;
    test::SimRig rig;  // an empty bus: nothing is found, nothing real is touched
    // Firmware 20 and 40 give a keyboard and a pad while 21 and 41 give neither; a switch pair
    // needs a mouse, a nonzero first switch key and a keyboard chip of kKbIcTolm or kKbIcPirn, so
    // chip 99 or key 0 gives none.
    for (const auto& c : cases) {
        app::GlobalVars cfg;
        cfg.opt.MsFw = c.msFw;
        cfg.opt.KbFw = c.kbFw;
        cfg.opt.PadFw = c.padFw;
        cfg.ms.KeySwVk[0] = c.keySw;
        cfg.ms.KbIC = c.kbIc;
        MessageQueue wnd;
        DevicePairs p = CreateDevicePairs(cfg, &wnd);
        EXPECT_EQ(bool(p.ms), c.ms) << c.msFw;
        EXPECT_EQ(bool(p.kb), c.kb) << c.kbFw;
        EXPECT_EQ(bool(p.pad), c.pad) << c.padFw;
        EXPECT_EQ(bool(p.kbSw), c.kbSw) << c.kbIc;
        if (p.ms) {
            EXPECT_EQ(p.ms.dev->m_nType, static_cast<uint32_t>(c.msFw));
            // The mouse device records its firmware code as its type and points at the pair's own
            // driver, whose listener is already running.
            EXPECT_EQ(p.ms.dev->m_pDrv, p.ms.drv.get());
            EXPECT_EQ(p.ms.dev->GetCount(), 10);
            EXPECT_TRUE(static_cast<CDrvVesk*>(p.ms.drv.get())->ListenerRunning());
        }
        if (p.kbSw) {
            EXPECT_EQ(p.kbSw.family, c.kbSwFamily);
            EXPECT_EQ(p.kbSw.dev->m_nType, static_cast<uint32_t>(c.kbIc));
            EXPECT_EQ(p.kbSw.dev->GetCount(), c.kbSwFamily == Family::kPirn ? 126 : 130);
        }
        if (p.kb) {
            EXPECT_EQ(p.kb.drv->FindDev(), 0);
        }
        if (p.pad) {
            EXPECT_EQ(p.pad.drv->OpenDataOnly(), 1u);
        }
    }
}
