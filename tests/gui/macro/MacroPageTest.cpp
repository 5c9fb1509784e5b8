// The macro and recoil pages in the real window on the emulated demo mouse: recording by key
// position, the insert menu, the library operations checked on disk, and a recoil pattern made in
// the new-pattern dialog that reaches the emulated mouse through tarselctl. Screens go to
// build/screens/macro_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/device/transport/HidTransport.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"
#include "gui/app/TarselDlg.h"
#include "gui/keys/BulletDlg.h"
#include "gui/keys/MacroDlg.h"
#include "gui/keys/NewBulletDlg.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiTestUtil.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"
#include "sim/VeskEmulator.h"

namespace tarsel::gui {
namespace {

namespace fs = std::filesystem;
using keys::EntryKind;

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

keys::StMacro Decode(const std::string& path) {
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.size(), keys::kMacroRecordSize) << path;
    if (bytes.size() != keys::kMacroRecordSize) return {};
    return keys::DecodeMacroFile(reinterpret_cast<const uint8_t*>(bytes.data()));
}

// X11 key codes (Linux input event code + 8) of the keys used below.
constexpr int kScanA = 30 + 8, kScanY = 21 + 8, kScanRightCtrl = 97 + 8;

class MacroPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        app::StartupOptions so;
        so.programDir = TARSEL_SOURCE_DIR "/data/";
        so.dataDir = tmp.path().toStdString();
        so.logDir = tmp.path().toStdString();
        ASSERT_TRUE(app::RunStartup(so).ok);
        SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
        SetSkinFolder("");
        app::SetupLog(0, tmp.path().toStdString() + "/");
        app::gVar.opt.MacroDir = 1;  // folders in the library
        keys::MacroList.Clear();
        keys::BulletList.Clear();
        hub = std::make_shared<sim::SimHub>("");
        hub->AddDevice(std::make_unique<sim::VeskEmulator>(sim::VeskSimConfigFromGlobals()), true);
        transport = std::make_unique<device::BackendTransport>(std::make_unique<sim::SimBackend>(hub));
        scoped = std::make_unique<device::ScopedTransport>(transport.get());
        dlg = std::make_unique<CTarselDlg>(hub->CreateHotplugMonitor());
        dlg->SetQuitOnClose(false);
        ASSERT_TRUE(dlg->Init());
        dlg->show();
        QApplication::setActiveWindow(dlg.get());  // typing goes to the focused field, as on screen
        for (CLibraryPage* p : {static_cast<CLibraryPage*>(dlg->MacroEditor()),
                                static_cast<CLibraryPage*>(dlg->RecoilEditor())}) {
            p->Dialogs().askText = [this](const QString& prompt, QString* out) {
                asked.push_back(prompt.toStdString());
                *out = nextName;
                return !nextName.isEmpty();
            };
            p->Dialogs().confirm = [](const QString&) { return true; };
            p->Dialogs().askNumber = [this](const QString&, int* n) {
                *n = nextNumber;
                return true;
            };
            p->Dialogs().chooseFolder = [this] { return nextFolder; };
            p->Dialogs().chooseFile = [this](bool, const QString&, const QString&) { return nextFile; };
        }
    }
    void TearDown() override {
        DestroyMenuEx();
        dlg.reset();
        scoped.reset();
        transport.reset();
    }

    std::string User() const { return app::gPaths.userDataFolder; }
    CMacroDlg* Page() const { return dlg->MacroEditor(); }

    // Presses the widget that lies under `at` (window coordinates), as the user's click does.
    void ClickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* w = dlg->childAt(at);
        ASSERT_NE(w, nullptr) << at.x() << "," << at.y();
        QTest::mouseClick(w, button, Qt::NoModifier, w->mapFrom(dlg.get(), at));
    }
    QPoint CentreOf(QWidget* w) const { return w->mapTo(dlg.get(), w->rect().center()); }
    void Press(QWidget* w) { ClickAt(CentreOf(w)); }
    QPoint ItemAt(CTreeCtrlEx* tree, QTreeWidgetItem* item) const {
        return tree->viewport()->mapTo(dlg.get(), tree->visualItemRect(item).center());
    }
    QPoint EmptyAt(CTreeCtrlEx* tree) const {
        return tree->viewport()->mapTo(dlg.get(), QPoint(20, tree->viewport()->height() - 10));
    }
    // Chooses the entry with `id` in the open skinned menu by clicking it.
    void Choose(uint32_t id) {
        auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < menu->ItemCount(); ++i)
            if (menu->ItemId(i) == id) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(20, 1 + i * kMenuItemHeight + 10));
                return;
            }
        FAIL() << "no menu entry 0x" << std::hex << id;
    }
    void LibraryMenu(CLibraryPage* page, QTreeWidgetItem* item, uint32_t id) {
        ClickAt(item ? ItemAt(page->Library(), item) : EmptyAt(page->Library()), Qt::RightButton);
        Choose(id);
    }
    QTreeWidgetItem* Node(CLibraryPage* page, const QString& name, QTreeWidgetItem* parent = nullptr) const {
        return page->Library()->FindChild(parent, name);
    }
    void Key(QEvent::Type type, int scan, int qtKey, const QString& text, bool autoRepeat = false) {
        QKeyEvent ev(type, qtKey, Qt::NoModifier, static_cast<quint32>(scan), 0, 0, text, autoRepeat);
        QApplication::sendEvent(dlg.get(), &ev);
    }
    void Later(uint64_t ms) { clock.clock.Advance(ms); }
    void Screen(const char* name, QWidget* overlay = nullptr) {
        QDir().mkpath(TARSEL_BINARY_DIR "/screens");
        QImage img = dlg->Render();
        if (overlay) {
            QPainter p(&img);
            p.drawImage(overlay->mapToGlobal(QPoint(0, 0)) - dlg->mapToGlobal(QPoint(0, 0)),
                        overlay->grab().toImage());
        }
        EXPECT_TRUE(img.save(QString(TARSEL_BINARY_DIR "/screens/macro_%1.png").arg(name)));
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& m : messages.shown) out.push_back(m.first);
        return out;
    }
    // Records one sequence of keys: the same positions whatever characters the layout gives them.
    void RecordSequence(const QString& a, int aKey, const QString& y, int yKey) {
        Press(Page()->RecordButton());
        ASSERT_TRUE(Page()->Recording());
        Key(QEvent::KeyPress, kScanA, aKey, a);
        Later(30);
        Key(QEvent::KeyPress, kScanA, aKey, a, true);  // auto-repeat: release and press pairs
        Key(QEvent::KeyRelease, kScanA, aKey, a, true);
        Key(QEvent::KeyPress, kScanA, aKey, a, true);
        Later(90);
        Key(QEvent::KeyRelease, kScanA, aKey, a);
        Later(250);
        Key(QEvent::KeyPress, kScanRightCtrl, Qt::Key_Control, QString());
        Later(40);
        Key(QEvent::KeyRelease, kScanRightCtrl, Qt::Key_Control, QString());
        Later(6000);  // beyond the largest delay of the mouse
        Key(QEvent::KeyPress, kScanY, yKey, y);
        Later(10);
        Key(QEvent::KeyRelease, kScanY, yKey, y);
        Press(Page()->RecordButton());
        ASSERT_FALSE(Page()->Recording());
    }

    QTemporaryDir tmp;
    platform::ScopedVirtualClock clock;
    test::MessageLog messages;
    std::shared_ptr<sim::SimHub> hub;
    std::unique_ptr<device::BackendTransport> transport;
    std::unique_ptr<device::ScopedTransport> scoped;
    std::unique_ptr<CTarselDlg> dlg;
    QString nextName, nextFolder, nextFile;
    int nextNumber = 0;
    std::vector<std::string> asked;
};

TEST_F(MacroPageTest, RecordingByKeyPositionSavesTheHandComputedFile) {
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    ASSERT_TRUE(Page()->isVisible());
    // Recording needs a macro.
    Press(Page()->RecordButton());
    EXPECT_EQ(Shown().back(), app::Text("tc_macro_msg1"));
    nextName = "rec";
    LibraryMenu(Page(), nullptr, kLibNew);
    ASSERT_NE(Node(Page(), "rec"), nullptr);
    const std::string file = User() + "Mac/rec.mcf";
    ASSERT_TRUE(fs::exists(file));

    RecordSequence("a", Qt::Key_A, "y", Qt::Key_Y);  // US layout
    using E = keys::MacroEntry;
    EXPECT_EQ(
        Page()->Entries(),
        (keys::MacroEntries{E{EntryKind::Press, 'A'}, E{EntryKind::Delay, 120}, E{EntryKind::Release, 'A'},
                            E{EntryKind::Delay, 250}, E{EntryKind::Press, 0xA3}, E{EntryKind::Delay, 40},
                            E{EntryKind::Release, 0xA3}, E{EntryKind::Delay, 4095}, E{EntryKind::Press, 'Y'},
                            E{EntryKind::Delay, 10}, E{EntryKind::Release, 'Y'}}));

    // The file, computed by hand: the record with its six events, enciphered.
    keys::StMacro want;
    want.dwMagic = keys::kMacroMagic;
    want.dwID = keys::MacroList.begin()->get()->dwID;
    want.dwAutoDelay = 1;
    want.wRepeat = 1;
    const char16_t name[] = u"rec";
    std::copy(std::begin(name), std::end(name), want.szName);
    const keys::MacroEvent events[] = {{'A', 0, 1, 120},   {'A', 0, 0, 250}, {0xA3, 0, 1, 40},
                                       {0xA3, 0, 0, 4095}, {'Y', 0, 1, 10},  {'Y', 0, 0, 0}};
    std::copy(std::begin(events), std::end(events), want.events);
    const keys::MacroFileBytes wantBytes = keys::EncodeMacroFile(want);
    const std::string us = ReadFile(file);
    ASSERT_EQ(us, std::string(wantBytes.begin(), wantBytes.end()));
    Screen("page_recorded");

    // The same keys on German and French layouts (Z at the Y position, Q at the A position) give
    // the same file.
    RecordSequence("q", Qt::Key_Q, "z", Qt::Key_Z);
    EXPECT_EQ(ReadFile(file), us);

    // While recording every other command is refused.
    Press(Page()->RecordButton());
    Press(dlg->NaviButton(CTarselDlg::kPageDpi));
    EXPECT_EQ(Shown().back(), app::Text("tc_macro_msg17"));
    EXPECT_TRUE(Page()->isVisible());
    Press(Page()->RecordButton());
}

// The key at the US Y position under a US and a German layout (which puts Z there), with no layout
// remapping and with KbType 1 (whose key names follow the German layout): the key's position is
// stored, 0x59, however it is captured. Without a scan code the layout's key is mapped back once.
struct LayoutCase {
    int kbType;
    int qtKey;
    const char* text;
    int scan;
};
const LayoutCase kLayoutCases[] = {
    {0, Qt::Key_Y, "y", kScanY}, {0, Qt::Key_Z, "z", kScanY}, {1, Qt::Key_Y, "y", kScanY},
    {1, Qt::Key_Z, "z", kScanY}, {1, Qt::Key_Z, "z", 0},  // German layout, no scan code
};

TEST_F(MacroPageTest, RecordedKeysAreStoredByPositionUnderEveryLayoutAndKbType) {
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    nextName = "pos";
    LibraryMenu(Page(), nullptr, kLibNew);
    for (const LayoutCase& c : kLayoutCases) {
        app::gVar.opt.KbType = c.kbType;
        Press(Page()->RecordButton());
        Key(QEvent::KeyPress, c.scan, c.qtKey, c.text);
        Key(QEvent::KeyRelease, c.scan, c.qtKey, c.text);
        Press(Page()->RecordButton());
        using E = keys::MacroEntry;
        EXPECT_EQ(Page()->Entries(),
                  (keys::MacroEntries{E{EntryKind::Press, 0x59}, E{EntryKind::Release, 0x59}}))
            << c.kbType << " " << c.text << " " << c.scan;
        // Its name as the keyboard's layout labels that key.
        EXPECT_EQ(Page()->EntryList()->topLevelItem(0)->text(0), c.kbType == 1 ? "Z" : "Y");
    }
    app::gVar.opt.KbType = 0;
}

TEST_F(MacroPageTest, KeystrokesOfRecoilMacrosAreStoredByPositionUnderEveryLayoutAndKbType) {
    Press(dlg->NaviButton(CTarselDlg::kPageRecoil));
    CBulletDlg* page = dlg->RecoilEditor();
    page->runNewPattern = [&](CNewBulletDlg& d) {
        QTest::keyClicks(d.NameEdit(), "pos");
        return true;
    };
    Press(page->NewButton());
    ASSERT_NE(Node(page, "pos"), nullptr);
    for (const LayoutCase& c : kLayoutCases) {
        app::gVar.opt.KbType = c.kbType;
        const size_t before = page->Entries().size();
        // The insert button's keystroke asks for the key in the key-capture box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QKeyEvent press(QEvent::KeyPress, c.qtKey, Qt::NoModifier, static_cast<quint32>(c.scan), 0, 0,
                            c.text);
            QKeyEvent release(QEvent::KeyRelease, c.qtKey, Qt::NoModifier, static_cast<quint32>(c.scan), 0, 0,
                              c.text);
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            QTest::mouseClick(box->OkButton(), Qt::LeftButton, {}, box->OkButton()->rect().center());
        });
        Press(page->InsertButton());
        Choose(kEntryInsert | (keys::kInsertKeystroke << 16));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_EQ(page->Entries().size(), before + 2) << c.kbType << " " << c.text << " " << c.scan;
        int pressed = 0;
        for (const keys::RecoilEntry& e : page->Entries())
            if (e.kind == keys::RecoilKind::Press) {
                EXPECT_EQ(e.value, 0x59u) << c.kbType << " " << c.text << " " << c.scan;
                ++pressed;
            }
        EXPECT_GE(pressed, 1);
    }
    app::gVar.opt.KbType = 0;
}

TEST_F(MacroPageTest, InsertMenuAddsLinesAndLimitsDelays) {
    app::gVar.opt.MacroHasMsKey = 0x7F;  // every button and the wheel may go into macros
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    nextName = "ins";
    LibraryMenu(Page(), nullptr, kLibNew);
    Press(Page()->InsertButton());
    auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ItemCount(), static_cast<int>(CMacroDlg::InsertItems().size()));
    EXPECT_EQ(menu->ItemText(0).toStdString(), app::Text("tc_stroke"));
    Screen("insert_menu", menu);
    Choose(kEntryInsert | (0xF0u << 16));  // left button: press, 50 ms, release
    nextNumber = 10000;
    ClickAt(ItemAt(Page()->EntryList(), Page()->EntryList()->topLevelItem(2)), Qt::RightButton);
    Choose(kEntryInsert | (keys::kInsertDelay << 16));  // after the selected (last) line
    const keys::StMacro m = Decode(User() + "Mac/ins.mcf");
    EXPECT_TRUE(m.events[0].code == 0xF0 && m.events[0].state == 1 && m.events[0].delay == 50);
    EXPECT_TRUE(m.events[1].code == 0xF0 && m.events[1].state == 0 && m.events[1].delay == 4095);
    EXPECT_TRUE(m.events[2].IsEnd());

    // Deleting the release line through the entry menu.
    ClickAt(ItemAt(Page()->EntryList(), Page()->EntryList()->topLevelItem(2)), Qt::RightButton);
    Choose(kEntryDelete);
    EXPECT_EQ(Decode(User() + "Mac/ins.mcf").EventCount(), 1);
}

// Up and Down move the selection within a list as on screen; the four operation buttons under the
// lists (the demo shows them) make and delete macros and edit and delete steps.
TEST_F(MacroPageTest, UpDownAndTheOperationButtons) {
    app::gVar.opt.MacroHasMsKey = 0x7F;
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    const std::string mac = User() + "Mac/";
    for (int b = 0; b < CMacroDlg::kOperButtons; ++b) {
        CPngBtn* btn = Page()->OperationButton(static_cast<CMacroDlg::OperButton>(b));
        ASSERT_NE(btn, nullptr) << b;
        ASSERT_EQ(dlg->childAt(CentreOf(btn)), btn) << b;  // nothing lies over it
    }
    auto oper = [this](CMacroDlg::OperButton b) { Press(Page()->OperationButton(b)); };
    auto keyOnFocus = [](Qt::Key k) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k);  // press (swallowed), then release (moves)
    };
    nextName = "one";
    oper(CMacroDlg::kOperNewMacro);
    nextName = "two";
    oper(CMacroDlg::kOperNewMacro);
    ASSERT_TRUE(fs::exists(mac + "one.mcf") && fs::exists(mac + "two.mcf"));
    ASSERT_EQ(Page()->SelectedNode()->text(0), "two");

    // Left then right button: press, 50 ms, release each.
    Press(Page()->InsertButton());
    Choose(kEntryInsert | (0xF0u << 16));
    Press(Page()->InsertButton());
    Choose(kEntryInsert | (0xF1u << 16));
    CTreeCtrlEx* list = Page()->EntryList();
    ASSERT_EQ(list->topLevelItemCount(), 6);
    ClickAt(ItemAt(list, list->topLevelItem(2)));
    ASSERT_EQ(QApplication::focusWidget(), list);
    keyOnFocus(Qt::Key_Down);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 3);
    keyOnFocus(Qt::Key_Up);
    keyOnFocus(Qt::Key_Up);
    ASSERT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);  // the first 50 ms
    nextNumber = 120;
    oper(CMacroDlg::kOperEditEntry);
    keys::StMacro m = Decode(mac + "two.mcf");
    EXPECT_TRUE(m.events[0].code == 0xF0 && m.events[0].state == 1 && m.events[0].delay == 120);
    oper(CMacroDlg::kOperDeleteEntry);
    m = Decode(mac + "two.mcf");
    EXPECT_TRUE(m.events[0].code == 0xF0 && m.events[0].state == 1 && m.events[0].delay == 0);
    EXPECT_TRUE(m.events[1].code == 0xF0 && m.events[1].state == 0 && m.events[1].delay == 0);
    EXPECT_TRUE(m.events[2].code == 0xF1 && m.events[2].state == 1 && m.events[2].delay == 50);
    EXPECT_TRUE(m.events[3].code == 0xF1 && m.events[3].state == 0 && m.events[4].IsEnd());
    Screen("operation_buttons");

    // In the library: Up shows the macro above; at the top of its folder it stays.
    CTreeCtrlEx* tree = Page()->Library();
    ClickAt(ItemAt(tree, Node(Page(), "two")));
    ASSERT_EQ(QApplication::focusWidget(), tree);
    keyOnFocus(Qt::Key_Up);
    EXPECT_EQ(Page()->SelectedNode()->text(0), "one");
    EXPECT_EQ(list->topLevelItemCount(), 0);  // one has no steps
    keyOnFocus(Qt::Key_Up);
    EXPECT_EQ(Page()->SelectedNode()->text(0), "one");
    oper(CMacroDlg::kOperDeleteMacro);
    EXPECT_FALSE(fs::exists(mac + "one.mcf"));
    EXPECT_TRUE(fs::exists(mac + "two.mcf"));
}

TEST_F(MacroPageTest, SettingsAndASaveThatCannotBeWritten) {
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    nextName = "set";
    LibraryMenu(Page(), nullptr, kLibNew);
    const std::string file = User() + "Mac/set.mcf";
    // The repeat count is limited to the mouse's 255; the loop radios pick the mode.
    QLineEdit* repeat = Page()->RepeatEdit();
    ClickAt(CentreOf(repeat));
    repeat->selectAll();
    QTest::keyClicks(repeat, "300");
    EXPECT_EQ(repeat->text(), "255");
    EXPECT_EQ(Decode(file).wRepeat, 255);
    Press(Page()->LoopRadio(1));
    EXPECT_FALSE(repeat->isVisible());
    EXPECT_EQ(Decode(file).dwLoopMode, keys::kLoopMode2);
    Press(Page()->AutoDelayBox());
    EXPECT_EQ(Decode(file).dwAutoDelay, 0u);

    // The file cannot be replaced (its name is taken by a folder): the user is told, the disk keeps
    // what it had and no temporary file is left.
    fs::remove(file);
    fs::create_directories(file + "/keep");
    nextNumber = 300;
    Press(Page()->InsertButton());
    Choose(kEntryInsert | (keys::kInsertDelay << 16));
    EXPECT_EQ(Shown().back(), "Write macro file failed.");
    EXPECT_TRUE(fs::is_directory(file + "/keep"));
    for (const auto& e : fs::directory_iterator(User() + "Mac"))
        EXPECT_EQ(e.path().filename(), "set.mcf") << e.path();
    EXPECT_TRUE(keys::MacroList.begin()->get()->IsDirty());  // saved again on the next change
}

TEST_F(MacroPageTest, LibraryOperationsOnDisk) {
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    const std::string mac = User() + "Mac/";
    // Refused names leave the disk alone.
    for (const char* bad : {"a-b", "x/y", "..", "tab\tname"}) {
        nextName = bad;
        LibraryMenu(Page(), nullptr, kLibNew);
        EXPECT_EQ(Shown().back(), "Invalid name.") << bad;
    }
    nextName = QString(200, 'n');
    LibraryMenu(Page(), nullptr, kLibNewFolder);
    EXPECT_EQ(Shown().back(), "Invalid name.");
    EXPECT_TRUE(!fs::exists(mac) || fs::is_empty(mac));

    nextName = "Set";
    LibraryMenu(Page(), nullptr, kLibNewFolder);
    EXPECT_TRUE(fs::is_directory(mac + "Set"));
    nextName = "one.b";  // everything from the last dot goes
    LibraryMenu(Page(), nullptr, kLibNew);
    ASSERT_TRUE(fs::exists(mac + "one.mcf"));
    nextName = "Set";
    LibraryMenu(Page(), nullptr, kLibNew);
    EXPECT_EQ(Shown().back(), app::Text("tc_macro_msg8"));

    nextName = "two";
    LibraryMenu(Page(), Node(Page(), "one"), kLibRename);
    EXPECT_FALSE(fs::exists(mac + "one.mcf"));
    ASSERT_TRUE(fs::exists(mac + "two.mcf"));
    EXPECT_EQ(Decode(mac + "two.mcf").Name(), "two");
    const uint32_t id = Decode(mac + "two.mcf").dwID;

    // Drag "two" onto the folder.
    QTreeWidgetItem* two = Node(Page(), "two");
    ClickAt(ItemAt(Page()->Library(), two));
    CTreeCtrlEx* tree = Page()->Library();
    QMimeData* mime = tree->model()->mimeData({tree->indexFromItem(two)});
    const QPoint drop = tree->visualItemRect(Node(Page(), "Set")).center();
    QDragEnterEvent enter(drop, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(drop, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QDropEvent ev(QPointF(drop), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &ev);
    delete mime;
    EXPECT_FALSE(fs::exists(mac + "two.mcf"));
    EXPECT_TRUE(fs::exists(mac + "Set/two.mcf"));
    EXPECT_EQ(Node(Page(), "two", Node(Page(), "Set"))->data(0, CTreeCtrlEx::kRoleData).toUInt(), id);

    // A folder from outside comes in with new identifiers; a second import of the same name is refused.
    const std::string outside = tmp.path().toStdString() + "/outside/";
    keys::StMacro a = keys::NewMacro("a");
    a.events[0] = {'K', 0, 1, 5};
    ASSERT_TRUE(keys::WriteMacroFile(outside + "Pack/a.mcf", a));
    ASSERT_TRUE(keys::WriteMacroFile(outside + "Pack/deeper/b.mcf", keys::NewMacro("b")));
    nextFolder = QString::fromStdString(outside + "Pack");
    LibraryMenu(Page(), nullptr, kLibImportFolder);
    ASSERT_TRUE(fs::exists(mac + "Pack/a.mcf"));
    EXPECT_TRUE(fs::exists(mac + "Pack/deeper/b.mcf"));
    const keys::StMacro in = Decode(mac + "Pack/a.mcf");
    EXPECT_NE(in.dwID, a.dwID);
    EXPECT_EQ(in.events[0].code, 'K');
    EXPECT_NE(keys::MacroList.FindById(in.dwID), nullptr);
    const std::string before = ReadFile(mac + "Pack/a.mcf");
    LibraryMenu(Page(), nullptr, kLibImportFolder);
    EXPECT_EQ(Shown().back(), app::Text("tc_macro_msg8"));
    EXPECT_EQ(ReadFile(mac + "Pack/a.mcf"), before);

    // Export of the folder copies it whole.
    const std::string out = tmp.path().toStdString() + "/exported";
    fs::create_directories(out);
    nextFolder = QString::fromStdString(out);
    LibraryMenu(Page(), Node(Page(), "Pack"), kLibExportFolder);
    EXPECT_EQ(ReadFile(out + "/Pack/a.mcf"), before);
    EXPECT_TRUE(fs::exists(out + "/Pack/deeper/b.mcf"));

    // Delete the folder with its macro.
    LibraryMenu(Page(), Node(Page(), "Set"), kLibDelete);
    EXPECT_FALSE(fs::exists(mac + "Set"));
    EXPECT_EQ(keys::MacroList.FindById(id), nullptr);
    EXPECT_EQ(Node(Page(), "Set"), nullptr);

    // A file written while the window runs shows up when the page is shown again.
    ASSERT_TRUE(keys::WriteMacroFile(mac + "later.mcf", keys::NewMacro("later")));
    Press(dlg->NaviButton(CTarselDlg::kPageDpi));
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    ASSERT_NE(Node(Page(), "later"), nullptr);
    EXPECT_NE(keys::MacroList.FindById(Decode(mac + "later.mcf").dwID), nullptr);
    // A folder that vanished while shown: deleting it just drops it.
    fs::remove_all(mac + "Pack");
    LibraryMenu(Page(), Node(Page(), "Pack"), kLibDelete);
    EXPECT_EQ(Node(Page(), "Pack"), nullptr);
}

TEST_F(MacroPageTest, RecoilPatternFromTheDialogReachesTheMouse) {
    Press(dlg->NaviButton(CTarselDlg::kPageRecoil));
    CBulletDlg* page = dlg->RecoilEditor();
    ASSERT_TRUE(page->isVisible());
    page->runNewPattern = [&](CNewBulletDlg& d) {
        QTest::keyClicks(d.NameEdit(), "ak(");
        EXPECT_EQ(d.NameEdit()->text(), "ak");  // cut at the first character a name may not hold
        EXPECT_TRUE(d.HintShown());
        QTest::keyClicks(d.NameEdit(), "47");
        EXPECT_FALSE(d.HintShown());
        auto type = [](QLineEdit* e, const char* text) {
            e->selectAll();
            QTest::keyClicks(e, text);
        };
        type(d.CountEdit(), "100");
        EXPECT_EQ(d.CountEdit()->text(), "56");
        type(d.CountEdit(), "2");
        type(d.HoldEdit(), "30");
        type(d.IntervalEdit(), "90");
        type(d.StepEdit(), "6");
        QDir().mkpath(TARSEL_BINARY_DIR "/screens");
        d.grab().save(TARSEL_BINARY_DIR "/screens/macro_new_pattern.png");
        return true;
    };
    Press(page->NewButton());
    const std::string file = User() + "BMac/ak47.mcb";
    ASSERT_TRUE(fs::exists(file));
    const keys::StMacro m = Decode(file);
    ASSERT_EQ(m.EventCount(), 4);
    EXPECT_TRUE(m.events[0].code == 0xF0 && m.events[0].state == 30 && m.events[0].delay == 10);
    EXPECT_TRUE(m.events[1].code == 0xFC && m.events[1].state == 0x0600 && m.events[1].delay == 90);
    EXPECT_EQ(page->EntryList()->topLevelItemCount(), 8);  // click, delay, movement, delay, twice

    // The inline fields of a movement: X outside -127..127 goes back to 0.
    ClickAt(ItemAt(page->EntryList(), page->EntryList()->topLevelItem(6)));
    QLineEdit* x = page->Field(0);
    ASSERT_TRUE(x->isVisible());
    x->selectAll();
    QTest::keyClicks(x, "130");
    EXPECT_EQ(x->text(), "0");
    x->selectAll();
    QTest::keyClicks(x, "-3");
    EXPECT_EQ(Decode(file).events[3].state, 0x06FD);  // X -3, Y 6
    Screen("recoil_page");
    x->selectAll();
    QTest::keyClicks(x, "0");

    // A sealed copy comes back sealed: one line, and no change is taken.
    nextFile = tmp.path() + "/sealed.mcb";
    LibraryMenu(page, Node(page, "ak47"), kLibExportSealed);
    ASSERT_TRUE(Decode(nextFile.toStdString()).IsSealed());
    LibraryMenu(page, nullptr, kLibImport);
    ASSERT_NE(Node(page, "sealed"), nullptr);
    ASSERT_EQ(page->EntryList()->topLevelItemCount(), 1);
    EXPECT_EQ(page->EntryList()->topLevelItem(0)->text(0).toStdString(), app::Text("tc_macro_msg34"));
    const std::string sealedFile = User() + "BMac/sealed.mcb";
    const std::string sealedBytes = ReadFile(sealedFile);
    Press(page->FireButton());
    Press(page->LoopRadio(2));
    EXPECT_EQ(ReadFile(sealedFile), sealedBytes);
    // The macro page refuses it.
    app::gVar.opt.MacroHasMsKey = 0x7F;  // past the button check, to the seal
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    LibraryMenu(Page(), nullptr, kLibImport);
    EXPECT_EQ(Shown().back(), "The macro is encrypted.");
    EXPECT_EQ(Page()->Library()->topLevelItemCount(), 0);

    // tarselctl gives key 4 the pattern and applies it; the mouse holds the recoil buffer.
    dlg.reset();
    const std::string sim = tmp.path().toStdString() + "/sim";
    const std::string cmd = "env HOME=" + tmp.path().toStdString() +
                            " " TARSEL_BINARY_DIR "/bin/tarselctl --sim=" + sim + " --data-dir " +
                            tmp.path().toStdString() + " set key 4 recoil:ak47 --apply >" + sim + ".out 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(sim + ".out");
    // Per bullet: button down held 30 ms (10 1e 01), up with 10 ms (90 0a 01), Y step 6 with 90 ms
    // (30 5a 06); six outputs in all.
    const std::string wire = ReadFile(sim + "/wire.log");
    EXPECT_NE(wire.find("00 06 10 1e 01 90 0a 01 30 5a 06 10 1e 01 90 0a 01 30 5a 06 00"), std::string::npos)
        << wire;
}

// Runs `inside` on the next modal dialog as soon as it is open (the click that opens it waits).
void WhenModal(std::function<void(QDialog*)> inside, int tries = 100) {
    QTimer::singleShot(0, [inside, tries] {
        auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!m || !m->isVisible()) {
            ASSERT_GT(tries, 0) << "no dialog appeared";
            WhenModal(inside, tries - 1);
            return;
        }
        inside(m);
    });
}

std::vector<uint32_t> MenuIds() {
    std::vector<uint32_t> ids;
    if (auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu()))
        for (int i = 0; i < menu->ItemCount(); ++i) ids.push_back(menu->ItemId(i));
    DestroyMenuEx();
    return ids;
}

TEST_F(MacroPageTest, FoldersOnlyWithMacroDirAndTheirOpenAndClosedPictures) {
    app::gVar.opt.MacroDir = 0;  // one folder: the scans read no sub-folder
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    nextName = "flat";
    LibraryMenu(Page(), nullptr, kLibNew);
    QTreeWidgetItem* flat = Node(Page(), "flat");
    ASSERT_NE(flat, nullptr);
    for (QTreeWidgetItem* at : {static_cast<QTreeWidgetItem*>(nullptr), flat}) {
        ClickAt(at ? ItemAt(Page()->Library(), at) : EmptyAt(Page()->Library()), Qt::RightButton);
        const std::vector<uint32_t> ids = MenuIds();
        EXPECT_FALSE(ids.empty());
        for (uint32_t folderCommand : {kLibNewFolder, kLibImportFolder, kLibExportFolder})
            EXPECT_EQ(std::count(ids.begin(), ids.end(), folderCommand), 0) << folderCommand;
    }
    Press(dlg->NaviButton(CTarselDlg::kPageRecoil));
    ClickAt(EmptyAt(dlg->RecoilEditor()->Library()), Qt::RightButton);
    for (uint32_t id : MenuIds()) EXPECT_EQ(id & (kLibNewFolder | kLibImportFolder), 0u) << id;

    // With MacroDir: a folder shows the skin's closed folder, and the open one while expanded.
    app::gVar.opt.MacroDir = 1;
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    nextName = "f";
    LibraryMenu(Page(), nullptr, kLibNewFolder);
    QTreeWidgetItem* folder = Node(Page(), "f");
    ASSERT_NE(folder, nullptr);
    nextName = "inner";
    LibraryMenu(Page(), folder, kLibNew);  // a macro in it: the folder opens
    ASSERT_TRUE(folder->isExpanded());
    auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QString skins = QString::fromStdString(GetSkinFolder());
    EXPECT_EQ(picture(folder->icon(0)), picture(QIcon(skins + "open.png")));
    folder->setExpanded(false);
    EXPECT_EQ(picture(folder->icon(0)), picture(QIcon(skins + "close.png")));
    // What the page shows after its re-scan is what a new start loads.
    Press(dlg->NaviButton(CTarselDlg::kPageDpi));
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    ASSERT_NE(Node(Page(), "inner", Node(Page(), "f")), nullptr);
    keys::MacroList.Clear();
    keys::LoadMacroLibraries(User(), app::gVar.opt.MacroDir, app::gVar.opt.MacroHasMsKey);
    EXPECT_EQ(keys::MacroList.Count(), 2u);
}

TEST_F(MacroPageTest, ADoubleClickOnARecoilStepOpensItsValues) {
    Press(dlg->NaviButton(CTarselDlg::kPageRecoil));
    CBulletDlg* page = dlg->RecoilEditor();
    page->runNewPattern = [](CNewBulletDlg& d) {
        QTest::keyClicks(d.NameEdit(), "m4");
        d.CountEdit()->selectAll();
        QTest::keyClicks(d.CountEdit(), "1");
        return true;
    };
    Press(page->NewButton());
    const std::string file = User() + "BMac/m4.mcb";
    ASSERT_EQ(page->Entries().size(), 4u);  // click, delay, movement, delay
    auto doubleClick = [&](int row) {
        QTreeWidgetItem* it = page->EntryList()->topLevelItem(row);
        const QPoint at = page->EntryList()->visualItemRect(it).center();
        QTest::mouseDClick(page->EntryList()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    QStringList labels;
    auto answer = [&](std::vector<const char*> typed) {
        WhenModal([&labels, typed](QDialog* d) {
            auto* q = qobject_cast<CQueryDlg*>(d);
            ASSERT_NE(q, nullptr);
            labels.clear();
            for (size_t i = 0; i < typed.size(); ++i) {
                ASSERT_NE(q->EditAt(static_cast<int>(i)), nullptr);
                labels << q->EditAt(static_cast<int>(i))->text();
                q->EditAt(static_cast<int>(i))->selectAll();
                QTest::keyClicks(q->EditAt(static_cast<int>(i)), typed[i]);
            }
            QTest::mouseClick(q->OkButton(), Qt::LeftButton);
        });
    };
    answer({"-5", "9"});
    doubleClick(2);                              // the movement: X and Y
    EXPECT_EQ(labels, (QStringList{"0", "5"}));  // what it held
    EXPECT_EQ(page->Entries()[2].value, keys::RecoilMoveValue(-5, 9));
    EXPECT_EQ(Decode(file).events[1].state, 0x09FB);  // X -5, Y 9
    answer({"140"});
    doubleClick(3);  // the delay after it: one field
    EXPECT_EQ(labels, (QStringList{"90"}));
    EXPECT_EQ(page->Entries()[3].value, 140u);
    answer({"300"});
    doubleClick(2);
    EXPECT_EQ(page->Entries()[2].value, keys::RecoilMoveValue(0, 9));  // X outside -127..127: 0
    Screen("recoil_query");
}

TEST_F(MacroPageTest, RenamingAMacroStartsWithItsName) {
    Press(dlg->NaviButton(CTarselDlg::kPageMacro));
    nextName = "Burst";
    LibraryMenu(Page(), nullptr, kLibNew);
    ASSERT_NE(Node(Page(), "Burst"), nullptr);
    Page()->Dialogs().askText = [this](const QString& prompt, QString* out) {
        return AskText(Page(), prompt, out, 259);
    };
    QString shown, selected;
    WhenModal([&](QDialog* d) {
        auto* box = qobject_cast<CMsgDlg*>(d);
        ASSERT_NE(box, nullptr);
        shown = box->Edit()->text();
        selected = box->Edit()->selectedText();
        QTest::keyClicks(box->Edit(), "Spray");
        QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    });
    LibraryMenu(Page(), Node(Page(), "Burst"), kLibRename);
    EXPECT_EQ(shown, "Burst");
    EXPECT_EQ(selected, "Burst");
    EXPECT_NE(Node(Page(), "Spray"), nullptr);
    EXPECT_TRUE(fs::exists(User() + "Mac/Spray.mcf"));
}

}  // namespace
}  // namespace tarsel::gui
