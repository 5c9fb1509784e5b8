// The button page in the real window on the emulated demo mouse: a caption is clicked, an entry of
// the real function menu is clicked, its sub-dialog is driven through its widgets, and the stored
// KeyInfo and, after the apply, the mouse's key matrix and macro buffers are checked byte by byte.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "core/keys/ButtonMenu.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroList.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/keys/MacroPickDlg.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/mouse/MouseWindowSupport.h"
#include "gui/pages/ChijiDlg.h"
#include "gui/pages/ColorPanelDlg.h"
#include "gui/pages/FirekeyDlg.h"
#include "gui/pages/KeyMsDlg.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"

namespace tarsel::gui::test {
namespace {

using Bytes = std::vector<uint8_t>;

// X11 keycodes (evdev + 8) of a few key positions.
constexpr quint32 kScanLeftCtrl = 37, kScanY = 29, kScanA = 38;

class ButtonPageTest : public MouseWindowTest {
  protected:
    void SetUp() override {
        Start();
        // The sniper menu: steps 0 and 3 of the sensor (0x3360: 500 and 1200 DPI).
        auto& ms = app::gVar.ms;
        const uint8_t snip[] = {1, 2, 0, 3};
        std::copy(std::begin(snip), std::end(snip), ms.SnipMenu);
        ms.nSnipMenu = 4;
    }
    void TearDown() override {
        keys::MacroList.Clear();
        keys::BulletList.Clear();
        MouseWindowTest::TearDown();
    }
    void Open() {
        Make();
        ClickAt(CentreOf(dlg->NaviButton(CTarselDlg::kPageDpi)));
        page = Ms()->KeyPage();
        runsBefore = dlg->Worker(CTarselDlg::kTabMouse)->Completed();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
    }
    keys::KeyInfo& Entry(int i, int mode = -1) {
        auto& ms = Profile()->ms;
        auto& m = ms.modes[mode < 0 ? ms.currentMode : static_cast<uint32_t>(mode)];
        return m.keySets[m.activeKeySet][i];
    }
    CSkinMenu* Menu() { return qobject_cast<CSkinMenu*>(OpenSkinMenu()); }
    // Clicks the menu entry with `id` at its place in the open menu.
    void Choose(uint32_t id) {
        CSkinMenu* menu = Menu();
        ASSERT_NE(menu, nullptr) << std::hex << id;
        for (int i = 0; i < menu->ItemCount(); ++i) {
            if (menu->ItemId(i) != id) continue;
            const QPoint at(menu->width() / 2, 1 + i * kMenuItemHeight + kMenuItemHeight / 2);
            ASSERT_EQ(menu->IndexAt(at), i);
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
            Pump();
            return;
        }
        FAIL() << "no entry " << std::hex << id;
    }
    void ClickCaption(int i) { ClickAt(CentreOf(page->Caption(i))); }
    // Runs `inside` on the modal dialog that the next click opens.
    void WhenModal(std::function<void(QWidget*)> inside) {
        QTimer::singleShot(0, [inside] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            inside(m);
        });
    }
    static void ClickIn(QWidget* w, QPoint local) {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), local));
        Pump();
    }
    static void ClickIn(QWidget* w) { ClickIn(w, w->rect().center()); }
    // A key as the window system delivers it: the layout's key and text, the position's scan code.
    static void Key(QWidget* dialog, QEvent::Type type, Qt::Key key, quint32 scan, const QString& text = {}) {
        auto* box = qobject_cast<CMsgDlg*>(dialog);
        QWidget* to = box && box->Edit() ? box->Edit() : dialog;  // the box's focus: its edit line
        QKeyEvent e(type, key, Qt::NoModifier, scan, 0, 0, text);
        QApplication::sendEvent(to, &e);
    }
    // Captures Ctrl + the key at the Y position through the real key capture box.
    void CaptureCtrlY(int caption, Qt::Key layoutKey, const QString& text, const char* screen = nullptr) {
        ClickCaption(caption);
        WhenModal([=, this](QWidget* m) {
            auto* box = qobject_cast<CMsgDlg*>(m);
            ASSERT_NE(box, nullptr);
            Key(box, QEvent::KeyPress, Qt::Key_Control, kScanLeftCtrl);
            Key(box, QEvent::KeyPress, layoutKey, kScanY, text);
            Key(box, QEvent::KeyRelease, layoutKey, kScanY, text);
            Key(box, QEvent::KeyRelease, Qt::Key_Control, kScanLeftCtrl);
            EXPECT_EQ(box->Edit()->text(), "L-Ctrl + Y");
            if (screen) Screen(box->grab().toImage(), screen);
            ClickIn(box->OkButton());
        });
        Choose(0x020000A1);
    }
    // Waits for `runs` applies and returns the mouse's key matrix of `mode` (1..3).
    Bytes Matrix(int mode, int runs) {
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(runsBefore + runs);
        return OnMouse([mode](sim::VeskEmulator& m) {
            return Bytes(m.Matrix(mode), m.Matrix(mode) + sim::VeskEmulator::kMatrixSize);
        });
    }
    static Bytes Slot(const Bytes& matrix, int hwIndex) {
        return Bytes(matrix.begin() + 4 * (hwIndex - 1), matrix.begin() + 4 * hwIndex);
    }
    // A macro file in the library: A pressed for 50 ms, then released.
    uint32_t MakeMacroFile(const char* name, const char* folder = "Mac", const char* ext = "mcf") {
        keys::StMacro m = keys::NewMacro(name);
        if (std::string(ext) == "mcb") {
            m.events[0] = {keys::kEvRecoilMove, 0, 0x0302, 10};  // x 2, y 3, 10 ms
        } else {
            m.events[0] = {0x41, 0, 1, 50};
            m.events[1] = {0x41, 0, 0, 1};
        }
        const std::string path = app::gPaths.userDataFolder + folder + "/" + name + "." + ext;
        EXPECT_TRUE(keys::WriteMacroFile(path, m));
        return m.dwID;
    }

    CKeyMsDlg* page = nullptr;
    int runsBefore = 0;
};

TEST_F(ButtonPageTest, PlainButtonsDpiActionsSniperAndCombinationsReachTheMouse) {
    app::gVar.opt.ApplyNow = 1;  // every store is sent at once
    Open();
    EXPECT_EQ(page->Caption(0)->Text(), "Left Click");
    EXPECT_FALSE(page->Caption(8)->isVisible());  // the demo mouse has 8 buttons

    // The pointer over caption 3 marks button 3 on the mouse picture. The hover timer runs only
    // while the pointer is over the list.
    EXPECT_FALSE(page->HoverTimerActive());
    const QPoint over = page->Caption(2)->mapTo(dlg.get(), page->Caption(2)->rect().center());
    QCursor::setPos(dlg->mapToGlobal(over));
    QTest::mouseMove(dlg->windowHandle(), over);
    Pump();
    EXPECT_TRUE(page->HoverTimerActive());
    page->OnHoverTimer();
    EXPECT_EQ(Ms()->MarkView()->Highlighted(), 2);
    Screen(Ms()->grab().toImage(), "buttons_column");
    // Out of the window: the mark goes and the timer stops.
    QCursor::setPos(QPoint(0, 0));
    QTest::mouseMove(dlg->windowHandle(), QPoint(5, 5));
    Pump();
    EXPECT_FALSE(page->HoverTimerActive());
    EXPECT_EQ(Ms()->MarkView()->Highlighted(), -1);

    // Button 2: middle click from the menu.
    ClickCaption(1);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->ItemId(0), 0x01000011u);
    Screen(Menu()->grab().toImage(), "buttons_menu");
    Choose(0x01000012);
    EXPECT_EQ(Entry(1).FunID, 0x01000012u);
    EXPECT_EQ(Entry(1).HwIndex, 2u);
    EXPECT_EQ(page->Caption(1)->Text(), "Middle Click");

    // Button 3: DPI cycle from the DPI sub-menu.
    ClickCaption(2);
    Choose(keys::kMenuDpi);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->ItemCount(), 3);
    Choose(0x080000AA);
    EXPECT_EQ(Entry(2).FunID, 0x080000AAu);

    // Button 5: the sniper at 1200 DPI (step index 3, Param 4).
    ClickCaption(4);
    Choose(keys::kMenuSnipe);
    ASSERT_NE(Menu(), nullptr);
    ASSERT_EQ(Menu()->ItemCount(), 2);
    EXPECT_EQ(Menu()->ItemText(1), "1200");
    Choose(0x080003A6);
    EXPECT_EQ(Entry(4).FunID, 0x080000A6u);
    EXPECT_EQ(Entry(4).Param, 4u);
    EXPECT_EQ(page->Caption(4)->Text(), "Sniper - 1200");

    // Button 4: Ctrl + the Y position, typed on a US layout.
    CaptureCtrlY(3, Qt::Key_Y, "y", "buttons_capture");
    EXPECT_EQ(Entry(3).FunID, 0x020000A1u);
    EXPECT_EQ(Entry(3).Modifiers, 0x01);
    EXPECT_EQ(Entry(3).Key1, 0x59);
    EXPECT_EQ(page->Caption(3)->Text(), "Ctrl + Y");

    // Mode 1 slots: left, middle, DPI cycle, Ctrl+Y (HID usage 0x1C), sniper with the lock code
    // of step index 3 (4), then the defaults: DPI cycle, DPI up, DPI down.
    const Bytes m = Matrix(1, 4);  // four stores, four quick applies
    EXPECT_EQ(Bytes(m.begin(), m.begin() + 32),
              (Bytes{0x11, 0x01, 0x00, 0x00, 0x11, 0x04, 0x00, 0x00, 0x41, 0x00, 0x00,
                     0x00, 0x21, 0x01, 0x1C, 0x00, 0x42, 0x04, 0x00, 0x00, 0x41, 0x00,
                     0x00, 0x00, 0x41, 0x01, 0x00, 0x00, 0x41, 0x02, 0x00, 0x00}));

    // The only left click may not go; choosing it again is allowed.
    ClickCaption(0);
    Choose(0x01000013);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().first, "At least one button must keep the left click.");
    EXPECT_EQ(Entry(0).FunID, 0x01000011u);
    messages.shown.clear();
    ClickCaption(0);
    Choose(0x01000011);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ButtonPageTest, KeysAreCapturedByPositionWhateverTheLayout) {
    Open();
    // The same physical keys under a US and a German layout (where the Y position types Z), and
    // the A position under a French layout (where it types Q).
    CaptureCtrlY(3, Qt::Key_Y, "y");
    const keys::KeyInfo us = Entry(3);
    CaptureCtrlY(5, Qt::Key_Z, "z");
    EXPECT_EQ(Entry(5).Key1, us.Key1);
    EXPECT_EQ(Entry(5).Modifiers, us.Modifiers);
    EXPECT_EQ(Entry(5).Key1, 0x59);

    ClickCaption(6);
    WhenModal([](QWidget* m) {
        auto* box = qobject_cast<CMsgDlg*>(m);
        ASSERT_NE(box, nullptr);
        Key(box, QEvent::KeyPress, Qt::Key_Q, kScanA, "q");
        EXPECT_EQ(box->Edit()->text(), "A");
        ClickIn(box->OkButton());
    });
    Choose(0x020000A1);
    EXPECT_EQ(Entry(6).FunID, 0x020000A0u);  // no modifier
    EXPECT_EQ(Entry(6).Key1, 0x41);
}

TEST_F(ButtonPageTest, FireKeyAndMacroFromTheirDialogs) {
    const uint32_t id = MakeMacroFile("Burst");
    Open();
    ASSERT_NE(keys::MacroList.FindById(id), nullptr);

    // Button 5: a fire key on the back button, interval 3 (stored as 5), count 7.
    ClickCaption(4);
    WhenModal([this](QWidget* m) {
        auto* fire = qobject_cast<CFirekeyDlg*>(m);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->TargetButton()->Text(), "Left Click");
        EXPECT_EQ(fire->Field(0)->text(), "50");
        ClickIn(fire->TargetButton());
        CSkinMenu* targets = Menu();
        ASSERT_NE(targets, nullptr);
        ASSERT_EQ(targets->ItemCount(), 5);
        Choose(5);
        EXPECT_EQ(fire->TargetButton()->Text(), "Back");
        for (int f = 0; f < 2; ++f) {
            fire->Field(f)->setFocus();
            fire->Field(f)->selectAll();
            QTest::keyClicks(fire->Field(f), f == 0 ? "3" : "300");
        }
        EXPECT_EQ(fire->Field(1)->text(), "255");  // above 255: 255
        fire->Field(1)->selectAll();
        QTest::keyClicks(fire->Field(1), "7");
        Screen(fire->grab().toImage(), "buttons_firekey");
        ClickIn(fire->OkButton());
    });
    Choose(keys::kFunFire);
    EXPECT_EQ(Entry(4).FunID, keys::kFunFire);
    EXPECT_EQ(Entry(4).Param, 0xF40507u);

    // Button 4: the macro from the picker.
    ClickCaption(3);
    WhenModal([this, id](QWidget* m) {
        auto* picker = qobject_cast<CPickMacroDlg*>(m);
        ASSERT_NE(picker, nullptr);
        CTreeCtrlEx* tree = picker->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* it = tree->topLevelItem(0);
        EXPECT_EQ(it->text(0), "Burst");
        Screen(picker->grab().toImage(), "buttons_macro_picker");
        ClickIn(picker->OkButton());  // nothing chosen yet: the picker says so and stays
        EXPECT_EQ(messages.shown.back().first, "Please select a macro first.");
        EXPECT_EQ(messages.shown.back().second, "Tips");
        ClickIn(tree->viewport(), tree->visualItemRect(it).center());
        ClickIn(picker->OkButton());
        (void)id;
    });
    Choose(keys::kFunMacro);
    EXPECT_EQ(Entry(3).FunID, keys::kFunMacro);
    EXPECT_EQ(Entry(3).MacroID, id & 0xFFFFFF);
    EXPECT_EQ(page->Caption(3)->Text(), "Macro - Burst");

    ClickAt(CentreOf(dlg->ApplyButton()));
    const Bytes m = Matrix(1, 1);
    EXPECT_EQ(Slot(m, 5), (Bytes{0x31, 0x08, 0x05, 0x07}));  // fire the back button
    EXPECT_EQ(Slot(m, 4), (Bytes{0x70, 0x01, 0x01, 0x01}));  // macro buffer 1, once
    const Bytes buffer = OnMouse([](sim::VeskEmulator& e) { return Bytes(e.Macro(1), e.Macro(1) + 8); });
    EXPECT_EQ(buffer, (Bytes{0x00, 0x02, 0x50, 0x32, 0x04, 0xD0, 0x01, 0x04}));
}

TEST_F(ButtonPageTest, GamePresetAndRecoilMacroOnTheGunMode) {
    const uint32_t spray = MakeMacroFile("Spray", "BMac", "mcb");
    Open();
    ClickAt(CentreOf(dlg->ModeButton(2)));  // mode index 1: the gun mode
    ASSERT_EQ(Profile()->ms.currentMode, 1u);

    // Button 4: AKM with the 8x scope and its colour 0xFF0000 (blue as 0x00BBGGRR), from the preset tab.
    ClickCaption(3);
    WhenModal([this](QWidget* m) {
        auto* chiji = qobject_cast<ChijiDlg*>(m);
        ASSERT_NE(chiji, nullptr);
        EXPECT_TRUE(chiji->WeaponButton(0)->Checked());  // no preset yet: M4, amplitude 13, speed 25
        EXPECT_EQ(chiji->Amplitude()->text(), "13");
        EXPECT_EQ(chiji->Speed()->text(), "25");
        ClickIn(chiji->WeaponButton(3));  // UMP9 has no 4x scope
        EXPECT_FALSE(chiji->ScopeSelector(1)->isVisible());
        ClickIn(chiji->WeaponButton(1));
        EXPECT_TRUE(chiji->ScopeSelector(1)->isVisible());
        ClickIn(chiji->ScopeSelector(1));
        EXPECT_EQ(chiji->Amplitude()->text(), "45");
        ClickIn(chiji->ScopeSelector(2));
        EXPECT_EQ(chiji->Amplitude()->text(), "10");
        chiji->Amplitude()->setFocus();
        chiji->Amplitude()->selectAll();
        QTest::keyClicks(chiji->Amplitude(), "200");
        EXPECT_EQ(chiji->Amplitude()->text(), "127");
        chiji->Amplitude()->selectAll();
        QTest::keyClicks(chiji->Amplitude(), "11");
        Screen(chiji->grab().toImage(), "buttons_game_preset");
        ClickIn(chiji->OkButton());
    });
    Choose(keys::kMenuGamePreset);
    EXPECT_EQ(Entry(3).FunID, keys::kFunGamePreset);
    EXPECT_EQ(Entry(3).Param, 0x190B0021u);  // speed 25, amplitude 11, scope 2, AKM
    EXPECT_EQ(Entry(3).PresetValue, 0xFF0000u);

    // Button 5: the recoil macro, with the game mode switched on.
    ClickCaption(4);
    WhenModal([this, spray](QWidget* m) {
        auto* chiji = qobject_cast<ChijiDlg*>(m);
        ASSERT_NE(chiji, nullptr);
        ClickIn(chiji->RecoilTab());
        EXPECT_TRUE(chiji->Tree()->isVisible());
        EXPECT_FALSE(chiji->ScopeSelector(0)->isVisible());
        ClickIn(chiji->OkButton());  // no recoil macro chosen: the page says so and stays
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().first, "Please select a recoil macro.");
        QTreeWidgetItem* it = chiji->Tree()->FindById(spray);
        ASSERT_NE(it, nullptr);
        ClickIn(chiji->Tree()->viewport(), chiji->Tree()->visualItemRect(it).center());
        ClickIn(chiji->GunRadio(1));
        Screen(chiji->grab().toImage(), "buttons_recoil_macro");
        ClickIn(chiji->OkButton());
    });
    Choose(keys::kMenuGamePreset);
    EXPECT_EQ(Entry(4).FunID, keys::kFunRecoil);
    EXPECT_EQ(Entry(4).MacroID, spray);
    EXPECT_EQ(Profile()->ms.modes[1].gunValue, 1);
    EXPECT_EQ(page->Caption(4)->Text(), "Recoil Macro - Spray");

    // Button 8: the recoil key (the second game entry).
    ClickCaption(7);
    Choose(keys::kMenuGameAction);
    EXPECT_EQ(Entry(7).FunID, keys::kFunGameAction);

    ClickAt(CentreOf(dlg->ApplyButton()));
    const Bytes m = Matrix(2, 1);
    // Game functions carry their gun-table entry in the low nibble of byte 0: the preset entry 1
    // (AKM + 8x: selector 0x22, speed 25, amplitude 11), the recoil macro entry 2.
    EXPECT_EQ(Slot(m, 4), (Bytes{0x61, 0x22, 0x19, 0x0B}));
    // The recoil macro: recoil buffer 1 (0x80 | 1), run once, one repeat.
    EXPECT_EQ(Slot(m, 5), (Bytes{0x62, 0x81, 0x01, 0x01}));
    // Gun table entries 1 and 2: the colours' low three bytes (AKM 0xFF0000, M4 0x0000FF).
    const Bytes gun = OnMouse([](sim::VeskEmulator& e) { return Bytes(e.Gun(), e.Gun() + 6); });
    EXPECT_EQ(gun, (Bytes{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(Slot(m, 8), (Bytes{0x50, 0x08, 0x00, 0x00}));
}

TEST_F(ButtonPageTest, CountingLimitsRefuseAndChangeNothing) {
    const uint32_t id = MakeMacroFile("Extra");
    Open();
    // Ten other macros already on keys of the three modes: the demo mouse takes no eleventh.
    auto& ms = Profile()->ms;
    for (int i = 0; i < 10; ++i) {
        keys::StMacro mac = keys::NewMacro("m" + std::to_string(i));
        mac.dwID = 0x500 + static_cast<uint32_t>(i);  // identifiers of their own (the clock stands still)
        const uint32_t other = keys::MacroList.Add(mac)->dwID;
        keys::KeyInfo& k = ms.modes[i < 7 ? 2 : 0].keySets[0][i < 7 ? i + 1 : i - 3];
        k = keys::MacroAssignment(other);
    }
    const keys::KeyInfo before = Entry(3);
    ClickCaption(3);
    WhenModal([](QWidget* m) {
        auto* picker = qobject_cast<CPickMacroDlg*>(m);
        ASSERT_NE(picker, nullptr);
        CTreeCtrlEx* tree = picker->Tree();
        ASSERT_GE(tree->topLevelItemCount(), 1);
        ClickIn(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center());
        ClickIn(picker->OkButton());
    });
    Choose(keys::kFunMacro);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().first, "The device cannot hold more macros.");
    EXPECT_EQ(Entry(3), before);
    (void)id;

    // Game presets: eight game functions in mode index 1's key set are above 8 keys - 1.
    ClickAt(CentreOf(dlg->ModeButton(2)));
    for (int i = 8; i < 16; ++i)
        ms.modes[1].keySets[ms.modes[1].activeKeySet][i].FunID = keys::kFunGamePreset;
    const keys::KeyInfo before1 = Entry(2);
    ClickCaption(2);
    Choose(keys::kMenuGamePreset);
    EXPECT_EQ(messages.shown.back().first, "No more buttons can take a game preset.");
    EXPECT_EQ(Entry(2), before1);

    // Key snipe on a second button.
    app::gVar.ms.ShowKeySnip = 1;
    Entry(6).FunID = keys::kFunKeySnipe;
    ClickCaption(1);
    Choose(keys::kFunKeySnipe);
    EXPECT_EQ(messages.shown.back().first, "Key Snipe is already assigned to another button.");
    EXPECT_EQ(Entry(1).FunID, 0x01000013u);

    // Once that button has another function, key snipe takes its colour from the colour panel.
    Entry(6).FunID = 0x01000012;
    ClickCaption(1);
    WhenModal([this](QWidget* m) {
        auto* panel = qobject_cast<CColorPanelDlg*>(m);
        ASSERT_NE(panel, nullptr);
        ClickIn(panel, CColorPanelDlg::CellRect(2, 3).center());
        Screen(panel->grab().toImage(), "buttons_key_snipe_colour");
        ClickIn(panel->OkButton());
    });
    Choose(keys::kFunKeySnipe);
    EXPECT_EQ(Entry(1).FunID, keys::kFunKeySnipe);
    EXPECT_EQ(Entry(1).Param, 0x00FFFFu);
}

}  // namespace
}  // namespace tarsel::gui::test
