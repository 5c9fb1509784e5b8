// Profiles that follow the application in use, in the window: the link button and its dialog
// pressed where they are drawn, the links made there, and the emulated mouse following real X11
// windows (a private Xvfb) both ways. The settle time runs on the virtual clock; only the X events
// are waited for.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <chrono>
#include <thread>

#include "core/app/AppTestUtil.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "gui/app/AppFollow.h"
#include "gui/app/AppLinkDlg.h"
#include "gui/ui/PngBtn.h"
#include "support/TestXServer.h"
#include "support/WindowFixture.h"

namespace tarsel::gui {
namespace {

using profiles::LinkKind;

// A desktop that tells nothing on its own: what the test says is in use, and a fixed list.
class StillSource final : public platform::ActiveAppSource {
  public:
    explicit StillSource(bool focus) : m_focus(focus) {}
    platform::SourceKind Kind() const override { return platform::SourceKind::kX11; }
    std::string Name() const override { return m_focus ? "X11" : "processes"; }
    int Fd() const override { return -1; }
    bool Dispatch() override { return false; }
    platform::ActiveApp Current() const override { return {}; }
    bool FollowsFocus() const override { return m_focus; }
    std::vector<platform::ActiveApp> Running() override {
        platform::ActiveApp a;
        a.windowClass = "Shooter";
        a.exeName = "shooter";
        a.title = "Shooter - a very long window title that a narrow list shows cut at its end";
        platform::ActiveApp b;
        b.windowClass = "Terminal";
        b.exeName = "xterm";
        b.title = "shell";
        return {a, b};
    }

  private:
    bool m_focus;
};

class FollowWindowTest : public test::WindowFixture {
  protected:
    void Start(std::function<std::unique_ptr<platform::ActiveAppSource>()> source, bool tray = false) {
        const std::string prog = test::ProductFolder(tmp.path(), "");
        ASSERT_TRUE(StartProgram(prog, tmp.path().toStdString() + "/data").ok);
        SetProgramFolder(prog);
        SetSkinFolder("");
        if (tray) app::gVar.opt.TrayIcon = 3;
        MakeWindow(MouseHub(tmp.path().toStdString() + "/sim"));
        dlg->Dialogs().trayAvailable = [tray] { return tray; };
        dlg->makeActiveAppSource = std::move(source);
        ASSERT_TRUE(dlg->Init());
        Pump();
        ASSERT_NE(dlg->Follow(), nullptr);
    }
    void Pump() { test::Pump(); }
    // Runs `inside` as soon as a modal dialog is open (the click that opens it blocks until it
    // ends); a dialog that a failed check left open is closed.
    void WhenModal(std::function<void(QWidget*)> inside) {
        QTimer::singleShot(0, [inside] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            inside(m);
            if (auto* d = qobject_cast<QDialog*>(m); d && d->isVisible()) d->reject();
        });
    }
    static void ClickIn(QWidget* w, QPoint local) {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), local));
        test::Pump();
    }
    static void ClickIn(QWidget* w) { ClickIn(w, w->rect().center()); }
    static QListWidgetItem* Row(QListWidget* list, const QString& start) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(start)) return list->item(i);
        return nullptr;
    }
    void ClickProfile(const char* name) {
        QListWidget* list = dlg->ProfileList();
        QListWidgetItem* it = Row(list, name);
        ASSERT_NE(it, nullptr) << name;
        ClickAt(list->viewport()->mapTo(dlg.get(), list->visualItemRect(it).center()));
    }
    // Pumps the window's events until the follower sees `cls` in use (the X event's delivery).
    void WaitInUse(const std::string& cls) {
        for (int i = 0; i < 500; ++i) {
            Pump();
            if (dlg->Follow()->Engine().Follower().ActiveApplication().windowClass == cls) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << cls << " never came into use";
    }
    // The mouse's memory (every mode's general block and key matrix).
    std::string Memory() {
        return hub->WithDevice("vesk", [](sim::SimDevice* d) { return d->SaveState(); });
    }
    // The mouse holds what applying the current profile writes: applying it once more changes nothing.
    void ExpectMouseHoldsCurrent(int& runs) {
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(runs);
        const std::string held = Memory();
        dlg->Worker(CTarselDlg::kTabMouse)->Request(app::kApplyFullMouse & ~app::kApplyShowProgress);
        dlg->Worker(CTarselDlg::kTabMouse)->WaitCompleted(++runs);
        EXPECT_EQ(Memory(), held) << dlg->CurrentProfile()->Name();
    }
};

TEST_F(FollowWindowTest, ALinkMadeInTheDialogMakesTheMouseFollowRealWindowsBothWays) {
    testutil::TestXServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    // Windows of other programs (no process id: the window's own would be ignored).
    const xcb_window_t game = x.Window("shooter", "Shooter", "Shooter", 0);
    const xcb_window_t shell = x.Window("term", "Terminal", "shell", 0);
    x.Activate(shell);
    const std::string display = x.Display();
    Start([display] { return platform::MakeX11Source(display, nullptr); });
    // Profile 2 differs from Profile 1 in what the mouse gets.
    profiles::ProfileRecord* p2 = dlg->Store()->List().FindByName("Profile 2");
    ASSERT_NE(p2, nullptr);
    for (auto& mode : p2->ms.modes) mode.dpi[0] = {3200, 3200, 0x0000FF, 0};
    EXPECT_EQ(dlg->Follow()->Engine().Source(), nullptr);  // no link yet: the desktop is not watched

    // The user chooses Profile 2 and presses the link button beside the profile buttons.
    ClickProfile("Profile 2");
    ASSERT_EQ(dlg->CurrentProfile(), p2);
    ASSERT_TRUE(dlg->LinkButton() && dlg->LinkButton()->isVisible());
    EXPECT_EQ(dlg->LinkButton()->geometry(), QRect(133, 346, 22, 22));
    bool shown = false;
    WhenModal([&](QWidget* m) {
        auto* d = qobject_cast<CAppLinkDlg*>(m);
        ASSERT_NE(d, nullptr);
        shown = true;
        EXPECT_TRUE(d->CutTexts().isEmpty()) << d->CutTexts().join(" | ").toStdString();
        QListWidget* running = d->RunningList();
        ASSERT_NE(Row(running, "Shooter"), nullptr);
        ASSERT_NE(Row(running, "Terminal \u2014 shell"), nullptr);
        EXPECT_EQ(d->Kind(), LinkKind::kClass);  // the desktop tells the window: its class first
        ClickIn(running->viewport(), running->visualItemRect(Row(running, "Shooter")).center());
        EXPECT_EQ(d->PatternEdit()->text(), "Shooter");
        ClickIn(d->KindLabel(LinkKind::kTitle));  // the label chooses like its button
        EXPECT_EQ(d->Kind(), LinkKind::kTitle);
        ClickIn(d->KindButton(LinkKind::kClass));
        EXPECT_EQ(d->PatternEdit()->text(), "Shooter");
        SaveScreen("follow_dialog", d->grab().toImage());
        ClickIn(d->LinkButton());
        ASSERT_EQ(d->LinkList()->count(), 1);
        EXPECT_EQ(d->LinkList()->item(0)->text(), "Profile 2\nWindow class: Shooter");
        ClickIn(d->LinkButton());  // the same link twice: refused with the reason
        EXPECT_EQ(messages.shown.back().first, "\"Profile 2\" is already linked to class \"Shooter\"");
        EXPECT_TRUE(d->AutoSwitch()->Checked());
        SaveScreen("follow_dialog_linked", d->grab().toImage());
        ClickIn(d->OkButton());
    });
    ClickAt(CentreOf(dlg->LinkButton()));
    ASSERT_TRUE(shown);
    ASSERT_NE(dlg->Follow()->Engine().Source(), nullptr);
    EXPECT_EQ(dlg->Follow()->Engine().Source()->Name(), "X11");
    EXPECT_EQ(testutil::ReadAll(tmp.path().toStdString() + "/data/TarselDemo/app-links.conf")
                      .find("class \"Shooter\"") != std::string::npos,
              true);

    // Back to Profile 1 by hand: it holds until another application is in use.
    ClickProfile("Profile 1");
    profiles::ProfileRecord* p1 = dlg->CurrentProfile();
    int runs = dlg->Worker(CTarselDlg::kTabMouse)->Completed();
    const std::string before = Memory();

    x.Activate(game);
    WaitInUse("Shooter");
    clock.clock.Advance(999);
    dlg->Follow()->RunDue();
    EXPECT_EQ(dlg->CurrentProfile(), p1);  // not yet: the settle time
    clock.clock.Advance(1);
    dlg->Follow()->RunDue();
    ASSERT_EQ(dlg->CurrentProfile(), p2);
    EXPECT_EQ(dlg->ProfileList()->currentItem()->text(), "Profile 2");
    EXPECT_EQ(dlg->Follow()->LastNote(), "\u201cProfile 2\u201d for Shooter");
    EXPECT_EQ(dlg->LastPopup()[1], "Profile 2");  // no tray here: the on-screen popup tells
    ExpectMouseHoldsCurrent(++runs);
    const std::string second = Memory();
    EXPECT_NE(second, before);
    SaveScreen("follow_switched");

    x.Activate(shell);
    WaitInUse("Terminal");
    clock.clock.Advance(2000);
    dlg->Follow()->RunDue();
    ASSERT_EQ(dlg->CurrentProfile(), p1);  // back to the profile the user chose
    EXPECT_EQ(dlg->Follow()->LastNote(), "\u201cProfile 1\u201d: no link matches");
    ExpectMouseHoldsCurrent(++runs);
    EXPECT_NE(Memory(), second);
}

TEST_F(FollowWindowTest, NoSwitchWhileADialogIsOpenAndDeletedProfilesTakeTheirLinks) {
    Start([] { return std::make_unique<StillSource>(true); });
    profiles::AppLinkStore& store = dlg->Follow()->Engine().Store();
    profiles::ProfileRecord* p3 = dlg->Store()->List().FindByName("Profile 3");
    ASSERT_FALSE(store.Add(*p3, LinkKind::kExe, "shooter"));
    store.SetDesktop(dlg->Store()->List().FindByName("Profile 1"));
    ASSERT_TRUE(dlg->Follow()->Commit(nullptr));
    ASSERT_TRUE(dlg->Store()->SaveAll());  // the store is the user's from now on

    // The shooter comes into use while the user has a dialog open: the switch waits for it.
    platform::ActiveApp shooter;
    shooter.exeName = "shooter";
    shooter.windowClass = "Shooter";
    auto& follower = dlg->Follow()->Engine().Follower();
    follower.OnActiveApp(shooter, clock.clock.NowMs());
    bool checked = false;
    WhenModal([&](QWidget* m) {
        clock.clock.Advance(5000);
        dlg->Follow()->RunDue();
        EXPECT_NE(dlg->CurrentProfile(), p3);
        checked = true;
        ClickIn(static_cast<CSkinDialog*>(m)->CloseButton());
    });
    QString name;
    dlg->Dialogs().askText(dlg.get(), "?", &name);  // any modal dialog of the window
    ASSERT_TRUE(checked);
    clock.clock.Advance(app::kBusyRetryMs);
    dlg->Follow()->RunDue();
    EXPECT_EQ(dlg->CurrentProfile(), p3);

    // Deleting Profile 3 takes its link, and the user is told.
    dlg->Dialogs().confirm = [](QWidget*, const QString&) { return true; };
    ClickAt(CentreOf(dlg->DelButton()));
    EXPECT_EQ(dlg->Store()->List().FindByName("Profile 3"), nullptr);
    EXPECT_TRUE(store.Links().links.empty());
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().first,
              "The link of the profile \"Profile 3\" to exe \"shooter\" was removed: the profile no longer "
              "exists.");
}

// The tray menu pauses and resumes automatic switching; the dialog's switch shows and sets the same.
TEST_F(FollowWindowTest, TheTrayMenuPausesAndResumesSwitching) {
    Start([] { return std::make_unique<StillSource>(true); }, true);
    ASSERT_NE(dlg->Tray(), nullptr);
    QAction* pause = dlg->PauseAction();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->text().toStdString(), app::Text("tc_follow_pause"));
    // The menu as the tray opens it; the entry clicked where it is drawn.
    auto* menu = qobject_cast<QMenu*>(pause->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(100, 100));
    Pump();
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(pause).center());
    Pump();
    EXPECT_TRUE(dlg->Follow()->Paused());
    EXPECT_TRUE(pause->isChecked());
    bool shown = false;
    WhenModal([&](QWidget* m) {
        auto* d = qobject_cast<CAppLinkDlg*>(m);
        ASSERT_NE(d, nullptr);
        shown = true;
        EXPECT_FALSE(d->AutoSwitch()->Checked());
        EXPECT_NE(d->grab().toImage().isNull(), true);
        ClickIn(d->AutoLabel());  // the label turns the switch like the switch itself
        EXPECT_TRUE(d->AutoSwitch()->Checked());
        ClickIn(d->OkButton());
    });
    ClickAt(CentreOf(dlg->LinkButton()));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(dlg->Follow()->Paused());
    EXPECT_FALSE(pause->isChecked());
}

// The dialog on every shipped product and in both languages: its texts fit, its controls stay
// inside it and apart, and where the desktop tells only programs, the other kinds are off.
TEST_F(FollowWindowTest, TheDialogHoldsOnEveryProductAndLanguage) {
    const std::vector<std::string> products = {"",          "desk-combo",  "lit-pad",        "tolm-keyboard",
                                               "vesk-3606", "vesk-lodbar", "vesk-signature", "vesk-twozone",
                                               "vesk-type4"};
    for (const std::string& product : products)
        for (const char* lang : {"en", "de"}) {
            SCOPED_TRACE(product + " " + lang);
            const std::string prog = test::ProductFolder(tmp.path(), product.c_str());
            ASSERT_TRUE(StartProgram(prog, tmp.path().toStdString() + "/data").ok);
            SetProgramFolder(prog);
            SetSkinFolder("");
            app::LoadTexts(TARSEL_SOURCE_DIR "/data/Text/" + std::string(lang) + "/text.xml");
            profiles::CProfileStore store(tmp.path().toStdString() + "/data/");
            store.StartUp(3, "Profile ", prog);
            for (bool focus : {true, false}) {
                CAppFollow::Hooks h;
                h.store = [&store] { return &store; };
                h.makeSource = [focus] { return std::make_unique<StillSource>(focus); };
                CAppFollow follow(nullptr, tmp.path().toStdString() + "/cfg/", h);
                follow.Start();
                CAppLinkDlg d(nullptr, follow, store.First());
                ASSERT_TRUE(d.Init());
                EXPECT_TRUE(d.CutTexts().isEmpty()) << d.CutTexts().join(" | ").toStdString();
                std::vector<QRect> placed;
                for (QWidget* w : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (!w->isVisibleTo(&d)) continue;
                    EXPECT_TRUE(d.rect().contains(w->geometry())) << w->objectName().toStdString();
                    for (const QRect& other : placed)
                        EXPECT_FALSE(other.intersects(w->geometry())) << w->objectName().toStdString();
                    placed.push_back(w->geometry());
                }
                EXPECT_EQ(d.KindButton(LinkKind::kClass)->isEnabled(), focus);
                EXPECT_EQ(d.Kind(), focus ? LinkKind::kClass : LinkKind::kExe);
                if (product.empty() || product == "desk-combo")
                    SaveScreen(
                        QString("follow_dialog_%1_%2%3")
                            .arg(product.empty() ? "demo" : product.c_str(), lang, focus ? "" : "_processes"),
                        d.grab().toImage());
            }
        }
}

}  // namespace
}  // namespace tarsel::gui
