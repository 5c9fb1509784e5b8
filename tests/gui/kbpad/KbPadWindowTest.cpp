// The main window on the desk set (mouse, Tolm keyboard, pad and the Pirn key-switch keyboard), all
// emulated: the devices found at start, the three tabs, the key-switch keyboard switched through
// UpdateMatrix, keyboard and pad applies reaching their emulators, and the pad's removal and arrival.
#include <QLineEdit>

#include "KbPadWindowSupport.h"
#include "core/keys/MacroEntries.h"
#include "core/platform/Texts.h"
#include "gui/keys/LibraryPage.h"
#include "gui/keys/MacroDlg.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/ui/SkinMenu.h"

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

// Devices that go while their tab is shown: the window shows a remaining device's page; with none
// left the page stays and Apply says that its device is missing, sending nothing.
class KbPadUnplugTest : public KbPadWindowTest {
  protected:
    void SetUp() override {
        KbPadWindowTest::SetUp();
        dlg->startTimer = [](uint32_t, std::function<void()> fn) { fn(); };  // arrival pauses at once
    }
    void Settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        while (dlg->SearchesPending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void Unplug(const char* id, const char* name) {
        std::string err;
        ASSERT_TRUE(hub->Unplug(id, &err)) << err;
        dlg->OnDeviceChange(device::kDbtDeviceRemoveComplete, name);
        Settle();
    }
    void Plug(const char* id, const char* name) {
        std::string err;
        ASSERT_TRUE(hub->Plug(id, &err)) << err;
        dlg->OnDeviceChange(device::kDbtDeviceArrival, name);
        Settle();
    }
    QWidget* Shown() {
        for (QWidget* c : {dlg->MouseContainer(), dlg->KeyboardContainer(), dlg->PadContainer()})
            if (c && c->isVisible()) return c;
        return nullptr;
    }
    static constexpr const char* kMouse = "USB#VID_258a&PID_1007&MI_00#sim-vesk";
    static constexpr const char* kKeyboard = "USB#VID_258a&PID_0049&MI_00#sim-kb";
    static constexpr const char* kPad = "USB#VID_258a&PID_0050&MI_00#sim-pad";
};

TEST_F(KbPadUnplugTest, AnUnpluggedDevicesPageMakesWayAndApplyWithoutItSaysSo) {
    ShowTab(CTarselDlg::kTabKeyboard);
    ASSERT_EQ(Shown(), dlg->KeyboardContainer());
    Unplug("kb", kKeyboard);
    EXPECT_FALSE(dlg->TabButton(CTarselDlg::kTabKeyboard)->isVisible());
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabMouse);
    EXPECT_EQ(Shown(), dlg->MouseContainer());
    EXPECT_TRUE(dlg->TabButton(CTarselDlg::kTabMouse)->Checked());
    Screen("window_keyboard_unplugged");

    // The pad goes while its tab is shown: the mouse's page again.
    ClickOn(dlg->TabButton(CTarselDlg::kTabPad));
    ASSERT_EQ(Shown(), dlg->PadContainer());
    Unplug("pad", kPad);
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabMouse);
    EXPECT_EQ(Shown(), dlg->MouseContainer());

    // The keyboard comes back and its tab is chosen; then the mouse goes, then the keyboard: no
    // device is left, the keyboard's page stays, and Apply says the keyboard is missing.
    Plug("kb", kKeyboard);
    ASSERT_TRUE(dlg->TabButton(CTarselDlg::kTabKeyboard)->isVisible());
    ClickOn(dlg->TabButton(CTarselDlg::kTabKeyboard));
    Unplug("vesk", kMouse);
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabKeyboard);
    Unplug("kb", kKeyboard);
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabKeyboard);
    EXPECT_EQ(Shown(), dlg->KeyboardContainer());
    const int applies = dlg->Worker(CTarselDlg::kTabKeyboard)->Completed();
    messages.shown.clear();
    ClickOn(dlg->ApplyButton());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, app::Text("tc_msg29"));
    dlg->Worker(CTarselDlg::kTabKeyboard)->WaitIdle();
    EXPECT_EQ(dlg->Worker(CTarselDlg::kTabKeyboard)->Completed(), applies);
    Screen("window_no_device");

    // The pad comes back: its page is shown, as the only device there is.
    Plug("pad", kPad);
    EXPECT_EQ(dlg->CurrentTab(), CTarselDlg::kTabPad);
    EXPECT_EQ(Shown(), dlg->PadContainer());
}

// The keyboard's macro page on each shipped keyboard product: the operation buttons under the two
// lists make and delete a macro and edit and delete its lines, as on the mouse's macro page.
class KbMacroPageTest : public KbPadWindowTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void TweakConfig(const QString& path) override {
        QFile::remove(path);
        ASSERT_TRUE(
            QFile::copy(QString(TARSEL_SOURCE_DIR "/data/products/%1/cfg.ini").arg(GetParam()), path));
    }
};

TEST_P(KbMacroPageTest, OperationButtonsMakeAndDeleteMacrosAndTheirLines) {
    ShowTab(CTarselDlg::kTabKeyboard);
    ClickOn(dlg->NaviButton(CTarselDlg::kPageMacro));
    CMacroDlg* page = dlg->MacroEditor();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    page->Dialogs().askText = [](const QString&, QString* out) { return *out = "Combo", true; };
    page->Dialogs().confirm = [](const QString&) { return true; };
    page->Dialogs().askWheel = [](int, int* code, int* amount) { return *code = 0xF5, *amount = 3, true; };
    std::vector<QRect> taken;
    for (int b = 0; b < CMacroDlg::kOperButtons; ++b) {
        CPngBtn* btn = page->OperationButton(static_cast<CMacroDlg::OperButton>(b));
        ASSERT_NE(btn, nullptr) << b;
        ASSERT_TRUE(btn->isVisible()) << b;
        const QRect r = btn->geometry();
        EXPECT_TRUE(page->rect().contains(r)) << b;
        for (QWidget* other :
             {static_cast<QWidget*>(page->Library()), static_cast<QWidget*>(page->EntryList())})
            EXPECT_FALSE(other->geometry().intersects(r)) << b;
        for (const QRect& t : taken) EXPECT_FALSE(t.intersects(r)) << b;
        taken.push_back(r);
    }
    // The repeat count's label, edit and range hint (1 ~ 65535 on a keyboard) stand in one row
    // inside the settings column, in English and German.
    const QRect hint = page->RepeatHintRect(), edit = page->RepeatEdit()->geometry();
    EXPECT_LE(hint.right(), app::gVar.opt.Macro_Opt_X + 236);
    EXPECT_GT(hint.left(), edit.right());
    QFont labels = page->font();
    labels.setPixelSize(13);
    const int labelLeft = page->LoopRadio(0)->x() + 26;
    for (const char* lang : {"en", "de"}) {
        ASSERT_GT(app::LoadTexts(start.programFolder + "Text/" + lang + "/text.xml"), 0);
        EXPECT_LE(QFontMetrics(labels).horizontalAdvance(QString::fromStdString(app::Text("tc_macro_loop1"))),
                  edit.left() - 2 - labelLeft)
            << lang;
    }
    ASSERT_GT(app::LoadTexts(start.programFolder + "Text/en/text.xml"), 0);
    ClickOn(page->OperationButton(CMacroDlg::kOperNewMacro));
    QTreeWidgetItem* node = page->Library()->FindChild(nullptr, "Combo");
    ASSERT_NE(node, nullptr);
    const std::string file = app::gPaths.userDataFolder + "Mac/Combo.mcf";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    // A wheel line from the insert button, then edited and deleted with the buttons.
    ClickOn(page->InsertButton());
    auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
    ASSERT_NE(menu, nullptr);
    bool chosen = false;
    for (int y = 0; y < menu->height() && !chosen; ++y) {
        const int i = menu->IndexAt(QPoint(menu->width() / 2, y));
        if (i >= 0 && menu->ItemId(i) == (kEntryInsert | (keys::kInsertWheelDialog << 16))) {
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, QPoint(menu->width() / 2, y + 2));
            chosen = true;
        }
    }
    ASSERT_TRUE(chosen);
    Pump();
    ASSERT_EQ(page->Entries().size(), 1u);
    page->Dialogs().askWheel = [](int, int* code, int* amount) { return *code = 0xF6, *amount = 5, true; };
    QTreeWidgetItem* line = page->EntryList()->topLevelItem(0);
    QTest::mouseClick(page->EntryList()->viewport(), Qt::LeftButton, {},
                      page->EntryList()->visualItemRect(line).center());
    ClickOn(page->OperationButton(CMacroDlg::kOperEditEntry));
    EXPECT_EQ(page->Entries().front().value, 0xF6u | 5u << 8);
    Screen(("keyboard_macro_page_" + std::string(GetParam())).c_str());
    ClickOn(page->OperationButton(CMacroDlg::kOperDeleteEntry));
    EXPECT_TRUE(page->Entries().empty());
    QTest::mouseClick(page->Library()->viewport(), Qt::LeftButton, {},
                      page->Library()->visualItemRect(page->Library()->FindChild(nullptr, "Combo")).center());
    ClickOn(page->OperationButton(CMacroDlg::kOperDeleteMacro));
    EXPECT_EQ(page->Library()->FindChild(nullptr, "Combo"), nullptr);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

INSTANTIATE_TEST_SUITE_P(KeyboardProducts, KbMacroPageTest, ::testing::Values("desk-combo", "tolm-keyboard"),
                         [](const auto& param) {
                             std::string n = param.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
}  // namespace tarsel::gui::test
