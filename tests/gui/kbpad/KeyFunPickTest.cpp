// The keyboard key picker over the real main window on the desk set: its four tabs pressed where
// they are drawn, a combination typed by key position, a macro from the library tree, a media
// function, the key's default, Cancel, and OK with nothing chosen. Then the whole road: a key
// clicked on the keyboard page in key-assignment mode, a function picked, the profile's key record
// and the keyboard's key matrix afterwards.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "KbPadWindowSupport.h"
#include "core/device/tolm/TolmModel.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroList.h"
#include "core/keys/MacroRecord.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/keys/KeyFunPickDlg.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/pages/KBColorDlg.h"
#include "gui/pages/KbSettingDlg.h"
#include "gui/pages/LedKbDlg_TolmStd.h"

namespace tarsel::gui::test {
namespace {

using Tab = CKeyFunPickDlg::Tab;

// X11 keycodes (Linux input event code + 8) of the key positions typed below.
constexpr quint32 kScanLeftCtrl = 37, kScanLeftShift = 50, kScanA = 38, kScanB = 56, kScanQ = 24, kScanZ = 52,
                  kScanY = 29;

class KeyFunPickTest : public KbPadWindowTest {
  protected:
    void SetUp() override {
        KbPadWindowTest::SetUp();
        Prepare();
        ShowTab(CTarselDlg::kTabKeyboard);
    }
    // What stands ready before the window starts.
    virtual void Prepare() {}
    // The key's function before the picker: A, as the keyboard's table gives it.
    static keys::KeyInfo KeyA() {
        keys::KeyInfo k;
        k.FunID = 0x020000A0;
        k.Key1 = 0x41;
        return k;
    }
    // Runs the picker modally over the main window as the keyboard page does; `inside` drives it
    // while it is open and ends it with OK or Cancel.
    int Pick(const keys::KeyInfo& current, CKeyFunPickDlg::Options o, const std::function<void()>& inside) {
        CKeyFunPickDlg picker(dlg.get(), current, o);
        picker.SetOwnerWindow(dlg.get());
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &picker);
            p = &picker;
            inside();
            if (picker.isVisible()) {
                ADD_FAILURE() << "the picker stayed open";
                picker.reject();
            }
        });
        const int r = picker.exec();
        result = picker.Result();
        p = nullptr;
        return r;
    }
    // Runs `inside` on the picker that the next action opens (the page runs it modally).
    void WhenPickerOpens(std::function<void()> inside) {
        auto* timer = new QTimer(dlg.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer, inside] {
            auto* picker = qobject_cast<CKeyFunPickDlg*>(QApplication::activeModalWidget());
            if (!picker || !picker->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            p = picker;
            inside();
            if (picker->isVisible()) {
                ADD_FAILURE() << "the picker stayed open";
                picker->reject();
            }
            p = nullptr;
        });
        timer->start(0);
    }
    void Press(CPngBtn* b) {
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, b->mapTo(p, b->rect().center()));
        Pump();
    }
    void ClickAtIn(QWidget* w, QPoint local) {
        QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, w->mapTo(p, local));
        Pump();
    }
    // A key as the window system delivers it: the layout's key, the position's scan code.
    void Key(QEvent::Type type, Qt::Key key, quint32 scan) {
        QWidget* to = QApplication::focusWidget();
        if (!to || to->window() != p) to = p;
        QKeyEvent e(type, key, Qt::NoModifier, scan, 0, 0);
        QApplication::sendEvent(to, &e);
    }
    void Tap(Qt::Key key, quint32 scan) {
        Key(QEvent::KeyPress, key, scan);
        Key(QEvent::KeyRelease, key, scan);
    }
    void Shot(const char* name) {
        QDir().mkpath(TARSEL_BINARY_DIR "/screens");
        EXPECT_TRUE(
            p->grab().toImage().save(QString(TARSEL_BINARY_DIR "/screens/kbpad_picker_%1.png").arg(name)));
    }
    uint32_t MakeMacroFile(const char* name) {
        keys::StMacro m = keys::NewMacro(name);
        m.events[0] = {0x41, 0, 1, 50};
        m.events[1] = {0x41, 0, 0, 1};
        QDir().mkpath(QString::fromStdString(app::gPaths.userDataFolder + "Mac"));
        EXPECT_TRUE(keys::WriteMacroFile(app::gPaths.userDataFolder + "Mac/" + name + ".mcf", m));
        return m.dwID;
    }

    CKeyFunPickDlg* p = nullptr;
    keys::KeyInfo result;
};

// The keyboard tab on the desk set, and a macro in the library before the start.
class KeyFunPickPageTest : public KeyFunPickTest {
  protected:
    void Prepare() override { macroId = MakeMacroFile("Burst"); }
    void TearDown() override {
        keys::MacroList.Clear();
        KeyFunPickTest::TearDown();
    }
    config::KbKeyRecord& Record(int k) {
        return *device::tolm::KeyRecord(reinterpret_cast<uint8_t*>(dlg->CurrentProfile()), k);
    }
    std::vector<uint8_t> RecordBytes(int k) {
        const auto* b = reinterpret_cast<const uint8_t*>(&Record(k));
        return {b, b + 88};
    }
    // Matrix entry i of the keyboard after `applies` quick applies, as the keyboard holds it.
    std::vector<uint8_t> MatrixEntry(int applies, int i) {
        dlg->Worker(CTarselDlg::kTabKeyboard)->WaitCompleted(applies);
        const auto& m = Emu<sim::TolmEmulator>("kb").Matrix();
        return {m.begin() + 4 * i, m.begin() + 4 * i + 4};
    }
    uint32_t macroId = 0;
};

TEST_F(KeyFunPickTest, CombinationTypedByKeyPosition) {
    const int r = Pick(KeyA(), {}, [this] {
        // Centred over the main window.
        EXPECT_EQ(p->geometry().center(), dlg->geometry().center());
        EXPECT_EQ(p->CurrentTab(), Tab::kNone);
        Press(p->TabButton(Tab::kKeystroke));
        ASSERT_EQ(p->CurrentTab(), Tab::kKeystroke);
        EXPECT_TRUE(p->TabButton(Tab::kKeystroke)->Checked());
        EXPECT_FALSE(p->ModifierBox(0)->isVisible());
        // Ctrl held, A and B at their positions; the layout reports other keys there (a French
        // layout's Q at the A position): the position counts.
        Key(QEvent::KeyPress, Qt::Key_Control, kScanLeftCtrl);
        Key(QEvent::KeyPress, Qt::Key_Control, kScanLeftCtrl);  // auto-repeat without the flag
        Tap(Qt::Key_Q, kScanA);
        Tap(Qt::Key_B, kScanB);
        Key(QEvent::KeyRelease, Qt::Key_Control, kScanLeftCtrl);
        EXPECT_EQ(p->ComboDisplay()->text(), "Ctrl + A + B");
        Shot("keystroke");
        Press(p->OkButton());
    });
    EXPECT_EQ(r, QDialog::Accepted);
    keys::KeyInfo want;
    want.FunID = 0x02000000;
    want.Modifiers = 0x01;
    want.Key1 = 0x41;
    want.Key2 = 0x42;
    EXPECT_EQ(result, want);
}

// The key at the US Y position under a US and a German layout (Z there), without layout remapping
// and with KbType 1: the combination holds the position, 0x59, and names it as the product's
// layout labels it. Without a scan code the layout's key is mapped back once.
TEST_F(KeyFunPickTest, KeysAreTakenByPositionUnderEveryLayoutAndKbType) {
    struct Case {
        int kbType;
        Qt::Key key;
        quint32 scan;
    } cases[] = {{0, Qt::Key_Y, kScanY},
                 {0, Qt::Key_Z, kScanY},
                 {1, Qt::Key_Y, kScanY},
                 {1, Qt::Key_Z, kScanY},
                 {1, Qt::Key_Z, 0}};
    for (const Case& c : cases) {
        app::gVar.opt.KbType = c.kbType;
        Pick(KeyA(), {}, [&] {
            Press(p->TabButton(Tab::kKeystroke));
            Tap(c.key, c.scan);
            EXPECT_EQ(p->ComboDisplay()->text(), c.kbType == 1 ? "Z" : "Y");
            Press(p->OkButton());
        });
        EXPECT_EQ(result.Key1, 0x59) << c.kbType << " " << c.key << " " << c.scan;
    }
    app::gVar.opt.KbType = 0;
}

TEST_F(KeyFunPickTest, ModifierBoxesGiveTheModifiers) {
    CKeyFunPickDlg::Options o;
    o.modifierBoxes = true;
    Pick(KeyA(), o, [this] {
        Press(p->TabButton(Tab::kKeystroke));
        ASSERT_TRUE(p->ModifierBox(1)->isVisible());
        Tap(Qt::Key_Shift, kScanLeftShift);  // typed modifiers are ignored here
        EXPECT_EQ(p->ComboDisplay()->text(), "");
        Press(p->ModifierBox(1));  // Shift
        Tap(Qt::Key_Q, kScanQ);
        Shot("keystroke_boxes");
        Press(p->OkButton());
    });
    EXPECT_EQ(result.FunID, 0x02000000u);
    EXPECT_EQ(result.Modifiers, 0x02);
    EXPECT_EQ(result.Key1, 0x51);
}

TEST_F(KeyFunPickTest, MacroFromTheLibraryTree) {
    const uint32_t id = MakeMacroFile("Burst");
    const int r = Pick(KeyA(), {}, [this] {
        Press(p->TabButton(Tab::kMacro));
        CTreeCtrlEx* tree = p->Tree();
        ASSERT_TRUE(tree->isVisible());
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* it = tree->topLevelItem(0);
        EXPECT_EQ(it->text(0), "Burst");
        Press(p->OkButton());  // nothing chosen yet: the picker says so and stays
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().first, app::Text("tc_kb6"));
        EXPECT_TRUE(p->isVisible());
        ClickAtIn(tree->viewport(), tree->visualItemRect(it).center());
        Shot("macro");
        Press(p->OkButton());
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(result.FunID, 0x05000000u);
    EXPECT_EQ(result.MacroID, id & 0xFFFFFF);
}

TEST_F(KeyFunPickTest, MediaEntryAndTheDefault) {
    Pick(KeyA(), {}, [this] {
        Press(p->TabButton(Tab::kMedia));
        QListWidget* list = p->MediaList();
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), 12);
        // Every entry is visible at once.
        for (int i = 0; i < list->count(); ++i)
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) << i;
        EXPECT_EQ(list->item(2)->text(), QString::fromStdString(app::Text("tc_next_media")));
        ClickAtIn(list->viewport(), list->visualItemRect(list->item(2)).center());
        Shot("media");
        Press(p->OkButton());
    });
    EXPECT_EQ(result, [] {
        keys::KeyInfo k;
        k.FunID = 0x04000025;
        return k;
    }());

    // The default of table key 0 on a key that now plays media.
    keys::KeyInfo media;
    media.FunID = 0x04000025;
    CKeyFunPickDlg::Options o;
    o.defaultIndex = 0;
    Pick(media, o, [this] {
        Press(p->TabButton(Tab::kDefault));
        Shot("default");
        Press(p->OkButton());
    });
    EXPECT_EQ(0, std::memcmp(&result, &app::gVar.keys.g_defKEY[0], sizeof result));
}

TEST_F(KeyFunPickTest, CancelAndCloseKeepTheFunctionAndOkWithoutTabKeepsIt) {
    for (bool close : {false, true}) {
        const int r = Pick(KeyA(), {}, [this, close] {
            Press(p->TabButton(Tab::kMedia));
            ClickAtIn(p->MediaList()->viewport(),
                      p->MediaList()->visualItemRect(p->MediaList()->item(0)).center());
            Press(close ? p->CloseButton() : p->CancelButton());
        });
        EXPECT_EQ(r, QDialog::Rejected);
        EXPECT_EQ(result, KeyA());
    }
    EXPECT_EQ(Pick(KeyA(), {}, [this] { Press(p->OkButton()); }), QDialog::Accepted);
    EXPECT_EQ(result, KeyA());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(KeyFunPickTest, OkWithNothingChosenOnATabSaysSo) {
    Pick(KeyA(), {}, [this] {
        for (Tab t : {Tab::kKeystroke, Tab::kMedia}) {
            Press(p->TabButton(t));
            Press(p->OkButton());
            EXPECT_TRUE(p->isVisible());
        }
        Press(p->CancelButton());
    });
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].first, "Please choose a function first.");
}

TEST_F(KeyFunPickTest, MacroOnlyOpensTheMacroTab) {
    CKeyFunPickDlg::Options o;
    o.macroOnly = true;
    Pick(KeyA(), o, [this] {
        EXPECT_EQ(p->CurrentTab(), Tab::kMacro);
        EXPECT_TRUE(p->Tree()->isVisible());
        for (Tab t : {Tab::kKeystroke, Tab::kMedia, Tab::kDefault})
            EXPECT_FALSE(p->TabButton(t)->isEnabled());
        Press(p->CancelButton());
    });
}

TEST_F(KeyFunPickTest, WithoutItsPictureThePickerClosesAtOnce) {
    QFile::rename(QString::fromStdString(start.programFolder) + "skins/msg_nr.png",
                  QString::fromStdString(start.programFolder) + "skins/msg_nr.bak");
    CKeyFunPickDlg picker(dlg.get(), KeyA(), {});
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_EQ(picker.Result(), KeyA());
}

// Key A (table key 59: picture 51,180,76,210, matrix and LED position 67) gets Ctrl + Z, key B
// (table key 79, matrix and LED position 93) the library's macro.
TEST_F(KeyFunPickPageTest, KeyClickedOnTheKeyboardGetsThePickedFunctionInProfileAndKeyboard) {
    auto* kb = dynamic_cast<CKbSettingDlg*>(dlg->KeyboardContainer());
    ASSERT_NE(kb, nullptr);
    CPngBtn* assign = kb->LightPage()->ModeSwitch();
    ClickOn(assign);
    ASSERT_EQ(kb->View()->Mode(), CKBColorDlg::kModeAssign);
    auto clickKey = [&](int k) {
        QWidget* view = kb->View();
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {},
                          view->mapTo(dlg.get(), kb->View()->Keys()[static_cast<size_t>(k)].rc.center()));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    ASSERT_EQ(kb->View()->Keys()[59].rc.topLeft(), QPoint(51, 180));

    WhenPickerOpens([this] {
        EXPECT_EQ(p->Result().FunID, 0x020000A0u);
        EXPECT_EQ(p->Result().Key1, 0x41);
        Press(p->TabButton(Tab::kKeystroke));
        Key(QEvent::KeyPress, Qt::Key_Control, kScanLeftCtrl);
        Tap(Qt::Key_Y, kScanZ);  // a German layout's Y sits at the Z position
        Key(QEvent::KeyRelease, Qt::Key_Control, kScanLeftCtrl);
        EXPECT_EQ(p->ComboDisplay()->text(), "Ctrl + Z");
        Press(p->OkButton());
    });
    clickKey(59);
    const std::vector<uint8_t> keyA = {
        0x00, 0x00, 0x00, 0x02,                                           // FunID 0x02000000
        51,   0,    0,    0,    180, 0, 0, 0, 76, 0, 0, 0, 210, 0, 0, 0,  // picture of the key
        67,   0,    0,    0,                                              // matrix index
        0,    0,    0,    0,                                              // macro id
        0x01, 0x5A, 0,    0,     // Ctrl, Z, no second key, no modifier key code
        0,    0,    0,    0,     // parameter
        0xFF, 0xFF, 0xFF, 0xFF,  // no Fn slot
        0,    0,    0,    0,    0,   0, 0, 0, 0,  0, 0, 0, 0,   0, 0, 0, 0, 0,
        0,    0,    0,    0,    0,   0, 0, 0, 0,  0, 0, 0, 0,   0, 0, 0, 0, 0,  // Fn layer: none
        67,   0,    0,    0,                                                    // LED position
        0,    0,    0,    0,    0,   0, 0, 0};
    ASSERT_EQ(keyA.size(), 88u);
    EXPECT_EQ(RecordBytes(59), keyA);
    EXPECT_TRUE(Logged("Key[0][59] set to Ctrl + Z (funid=0x02000000)"));
    // Ctrl (0x01) over the usage of Z (0x1D), big-endian.
    EXPECT_EQ(MatrixEntry(1, 67), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x1D}));

    WhenPickerOpens([this] {
        Press(p->TabButton(Tab::kMacro));
        QTreeWidgetItem* it = p->Tree()->topLevelItem(0);
        ASSERT_NE(it, nullptr);
        ClickAtIn(p->Tree()->viewport(), p->Tree()->visualItemRect(it).center());
        Press(p->OkButton());
    });
    clickKey(79);
    EXPECT_EQ(Record(79).FunID, 0x05000000u);
    EXPECT_EQ(device::tolm::BaseLayerOf(Record(79)).MacroID, macroId & 0xFFFFFF);
    EXPECT_EQ(RecordBytes(79)[20], 93);
    // A macro played once from the first macro place (number 1, low byte 0).
    EXPECT_EQ(MatrixEntry(2, 93), (std::vector<uint8_t>{0x10, 0x00, 0x01, 0x00}));
    EXPECT_EQ(MatrixEntry(2, 67), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x1D}));
    Screen("keyboard_assigned");

    // Back to its default: the key's record is the table's entry again.
    WhenPickerOpens([this] {
        Press(p->TabButton(Tab::kDefault));
        Press(p->OkButton());
    });
    clickKey(59);
    EXPECT_EQ(0, std::memcmp(&Record(59), &app::gVar.keys.g_defKEY[59], 88));
    EXPECT_EQ(MatrixEntry(3, 67), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x04}));
}

}  // namespace
}  // namespace tarsel::gui::test

namespace tarsel::gui::test {
namespace {

// The desk set with a gesture (Page Up) at F5's matrix position 6; F5 (table key 5) has Fn slot 4
// with a media function. Two macros in the library. Keys are given functions the way a user does:
// key-assignment mode, a click on the key, the picker.
class KeyMatrixPageTest : public KeyFunPickTest {
  protected:
    void TweakConfig(const QString& path) override {
        ReplaceLine(path, "SyncKB=1", "SyncKB=1\nShowGest=1");
        ReplaceLine(path, "[PAD]", "[GEST]\nK1=2,21,0,6\n\n[PAD]");
    }
    void Prepare() override {
        burst = MakeMacroFile("Burst");
        spray = MakeMacroFile("Spray");
    }
    void TearDown() override {
        keys::MacroList.Clear();
        KeyFunPickTest::TearDown();
    }
    CKbSettingDlg* Kb() { return dynamic_cast<CKbSettingDlg*>(dlg->KeyboardContainer()); }
    void AssignMode() {
        ClickOn(Kb()->LightPage()->ModeSwitch());
        ASSERT_EQ(Kb()->View()->Mode(), CKBColorDlg::kModeAssign);
    }
    void ClickKey(int k) {
        QWidget* view = Kb()->View();
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {},
                          view->mapTo(dlg.get(), Kb()->View()->Keys()[static_cast<size_t>(k)].rc.center()));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Key k gets the library's macro `name` through the picker's macro tab.
    void GiveMacro(int k, const QString& name) {
        WhenPickerOpens([this, name] {
            Press(p->TabButton(Tab::kMacro));
            const auto found = p->Tree()->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            ClickAtIn(p->Tree()->viewport(), p->Tree()->visualItemRect(found.front()).center());
            Press(p->OkButton());
        });
        ClickKey(k);
    }
    // Matrix entry i as the keyboard holds it (big-endian) once the applies asked so far ran.
    uint32_t Entry(int i) {
        dlg->Worker(CTarselDlg::kTabKeyboard)->WaitIdle();
        const auto& m = Emu<sim::TolmEmulator>("kb").Matrix();
        const size_t o = 4 * static_cast<size_t>(i);
        return uint32_t{m[o]} << 24 | uint32_t{m[o + 1]} << 16 | uint32_t{m[o + 2]} << 8 | m[o + 3];
    }
    uint8_t* Profile() { return reinterpret_cast<uint8_t*>(dlg->CurrentProfile()); }
    uint32_t burst = 0, spray = 0;
};

// Macro numbers land where the keyboard plays the macro: after the pairing of positions 75 and 80,
// and in the Fn single-key table for a key whose Fn layer is in use, even when a gesture holds the
// key's own position.
TEST_F(KeyMatrixPageTest, MacroNumbersReachTheEntriesThatPlayThem) {
    AssignMode();
    GiveMacro(0, "Burst");   // Esc (matrix 0): buffer 1
    GiveMacro(67, "Spray");  // L (matrix 75, paired with 80): buffer 2
    EXPECT_EQ(Entry(0), 0x10000100u);
    EXPECT_EQ(Entry(75), 0x10000101u);
    EXPECT_EQ(Entry(80), 0x10000100u);  // paired before the numbers are given
    GiveMacro(5, "Spray");              // F5: its own function sits in the Fn table at 132 + 4
    EXPECT_EQ(Entry(6), 0x0000004Bu);   // the gesture: Page Up
    EXPECT_EQ(Entry(132 + 4), 0x10000101u);
    EXPECT_EQ(Entry(180 + 4), 0x040000B5u);  // F5's Fn layer: next track
    EXPECT_EQ(Entry(75), 0x10000101u);
}

// Macros on the Fn layer and on the gestures (as an imported profile may carry them) count against
// the keyboard's macro limit; a combination with a second key is not taken, with a message.
TEST_F(KeyMatrixPageTest, TheKeyboardGetsNothingItCannotHoldOrPlay) {
    app::gMacroLimits.MaxDeviceMacros = 2;
    auto* f5 = device::tolm::KeyRecord(Profile(), 5);
    f5->FnFunID = 0x05000000;
    std::memcpy(reinterpret_cast<uint8_t*>(f5) + 40 + 24, &burst, 4);  // its Fn layer plays Burst
    keys::KeyInfo& gesture = *device::tolm::GestureRecord(Profile(), 0);
    gesture.FunID = 0x05000000;
    gesture.MacroID = spray & 0xFFFFFF;
    ASSERT_EQ(device::tolm::MacrosAsked(Profile()), 2);
    const uint32_t third = MakeMacroFile("Third");
    keys::StMacro m = keys::NewMacro("Third");
    m.dwID = third;
    keys::MacroList.Add(m);
    AssignMode();
    const std::vector<uint8_t> before(Profile(), Profile() + sizeof(profiles::ProfileRecord));
    GiveMacro(59, "Third");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().first, app::Text("tc_msg26"));
    EXPECT_EQ(std::vector<uint8_t>(Profile(), Profile() + sizeof(profiles::ProfileRecord)), before);

    // Ctrl + A + B: the keyboard would play Ctrl + A; the picker says so and stays open.
    messages.shown.clear();
    WhenPickerOpens([this] {
        Press(p->TabButton(Tab::kKeystroke));
        Key(QEvent::KeyPress, Qt::Key_Control, kScanLeftCtrl);
        Tap(Qt::Key_A, kScanA);
        Tap(Qt::Key_B, kScanB);
        Key(QEvent::KeyRelease, Qt::Key_Control, kScanLeftCtrl);
        ASSERT_EQ(p->ComboDisplay()->text(), "Ctrl + A + B");
        Press(p->OkButton());
        EXPECT_TRUE(p->isVisible());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown.back().first, keys::kOneKeyOnlyText);
        // A single key with Ctrl is taken.
        Tap(Qt::Key_B, kScanB);
        EXPECT_EQ(p->ComboDisplay()->text(), "B");
        Key(QEvent::KeyPress, Qt::Key_Control, kScanLeftCtrl);
        Tap(Qt::Key_B, kScanB);
        Key(QEvent::KeyRelease, Qt::Key_Control, kScanLeftCtrl);
        EXPECT_EQ(p->ComboDisplay()->text(), "Ctrl + B");
        Press(p->OkButton());
    });
    ClickKey(59);
    EXPECT_EQ(device::tolm::KeyRecord(Profile(), 59)->Key1, 0x42);
    EXPECT_EQ(Entry(67), 0x00000105u);  // Ctrl, B
}

}  // namespace
}  // namespace tarsel::gui::test
