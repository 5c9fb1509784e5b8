// The main window on the desk set (mouse, Tolm keyboard, pad and the Pirn key-switch keyboard), all
// emulated: the devices found at start, the three tabs, the key-switch keyboard switched through
// UpdateMatrix, keyboard and pad applies reaching their emulators, and the pad's removal and arrival.
#include "KbPadWindowSupport.h"

namespace tarsel::gui::test {
namespace {

TEST_F(KbPadWindowTest, DeskSetFindsEveryDeviceShowsThreeTabsAndAppliesToKeyboardAndPad) {
    ASSERT_TRUE(dlg->Init());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    auto& pairs = dlg->Pairs();
    EXPECT_NE(pairs.kb.drv->GetCmdHandle(), device::kNoHandle);
    EXPECT_NE(pairs.pad.drv->GetCmdHandle(), device::kNoHandle);
    EXPECT_NE(pairs.kbSw.drv->GetCmdHandle(), device::kNoHandle);
    for (int tab : {CTarselDlg::kTabMouse, CTarselDlg::kTabKeyboard, CTarselDlg::kTabPad})
        EXPECT_TRUE(dlg->TabButton(tab)->isVisibleTo(dlg.get())) << tab;

    // The key-switch keyboard follows the mouse: its two Win keys send their switch codes.
    EXPECT_EQ(PirnEntry(111), (std::vector<uint8_t>{1, 0, 0x30, 0x5B}));
    EXPECT_EQ(PirnEntry(116), (std::vector<uint8_t>{1, 0, 0x30, 0x5C}));

    // A click on the keyboard tab; then the full apply through the keyboard's worker.
    ASSERT_EQ(dlg->childAt(dlg->TabButton(CTarselDlg::kTabKeyboard)->mapTo(dlg.get(), QPoint(5, 5))),
              dlg->TabButton(CTarselDlg::kTabKeyboard));
    ClickOn(dlg->TabButton(CTarselDlg::kTabKeyboard));
    ASSERT_EQ(dlg->CurrentTab(), CTarselDlg::kTabKeyboard);
    EXPECT_TRUE(dlg->KeyboardContainer()->isVisibleTo(dlg.get()));
    Screen("keyboard_tab");
    dlg->ApplyRun();
    dlg->Worker(CTarselDlg::kTabKeyboard)->WaitCompleted(1);
    EXPECT_TRUE(Logged("Start Apply: hDevice=0x"));
    EXPECT_TRUE(Logged("Apply Over"));
    const auto& image = Emu<sim::TolmEmulator>("kb").Image();
    EXPECT_EQ(image[8 + 5], 1);  // effect code of effect 0 (DefLed)
    EXPECT_EQ(image[8 + 62], 0x5A);
    EXPECT_EQ(Emu<sim::TolmEmulator>("kb").Matrix()[4 * 67 + 3], 0x04);  // A (row 3, column 1): usage 4

    // A click on the pad tab, and its apply.
    ClickOn(dlg->TabButton(CTarselDlg::kTabPad));
    ASSERT_EQ(dlg->CurrentTab(), CTarselDlg::kTabPad);
    Screen("pad_tab");
    dlg->ApplyRun();
    dlg->Worker(CTarselDlg::kTabPad)->WaitCompleted(1);
    EXPECT_EQ(Emu<sim::PadEmulator>("pad").Block()[3], 0x42);  // speed 2, brightness code 4
    EXPECT_EQ(Emu<sim::PadEmulator>("pad").Block()[0], 0x50);

    // The pad goes and comes back. The emulated bus tells the window too: each step lets its
    // notices arrive and the searches end before looking. Arrival pauses run at once (no real
    // waiting).
    dlg->startTimer = [](uint32_t, std::function<void()> fn) { fn(); };
    auto settle = [this] {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        while (dlg->SearchesPending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    std::string err;
    const std::string padName = "USB#VID_258a&PID_0050&MI_00#sim-pad";
    ASSERT_TRUE(hub->Unplug("pad", &err));
    dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, padName);
    settle();
    EXPECT_TRUE(Logged("Device PAD OUT"));
    EXPECT_EQ(pairs.pad.drv->GetCmdHandle(), device::kNoHandle);
    ASSERT_TRUE(hub->Plug("pad", &err));
    dlg->OnDeviceChange(device::kDbtDeviceArrival, padName);
    settle();
    EXPECT_TRUE(Logged("Device PAD IN"));
    EXPECT_NE(pairs.pad.drv->GetCmdHandle(), device::kNoHandle);

    // At the end the key-switch keyboard gets its own keys back (on the search thread).
    dlg->ExitProgram();
    settle();
    EXPECT_EQ(PirnEntry(111), (std::vector<uint8_t>{0, 0, 0xE3, 0}));
}

}  // namespace
}  // namespace tarsel::gui::test
