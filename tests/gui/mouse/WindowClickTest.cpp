// Clicks through the real window on the emulated demo mouse: the left panel (mode buttons, profile
// list, add, delete, rename) answers although the mouse pages lie beside it, and the navigation
// shows the mouse container's sub-pages.
#include <QListWidget>

#include "core/platform/Texts.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/mouse/MouseWindowSupport.h"
#include "gui/pages/SysDlg.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui::test {
namespace {

class WindowClickTest : public MouseWindowTest {
  protected:
    void SetUp() override {
        Start();
        Make();
    }
    // Centre of row `row` of the profile list, in window coordinates.
    QPoint ListRow(int row) {
        QListWidget* list = dlg->ProfileList();
        return list->viewport()->mapTo(dlg.get(), list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(WindowClickTest, ThePagesLeaveTheLeftPanelToTheWindow) {
    // Every page at rcSubDlg: clicks in its top-left 280 x 310 corner reach the window beneath.
    for (CPageContainer* c : {static_cast<CPageContainer*>(Ms()), dlg->MacroPage(), dlg->RecoilPage()}) {
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->mask().contains(QPoint(279, 309))) << c->objectName().toStdString();
        EXPECT_TRUE(c->mask().contains(QPoint(280, 0))) << c->objectName().toStdString();
        EXPECT_TRUE(c->mask().contains(QPoint(0, 310))) << c->objectName().toStdString();
    }
    EXPECT_EQ(dlg->childAt(CentreOf(dlg->ModeButton(2))), dlg->ModeButton(2));
    EXPECT_EQ(dlg->childAt(CentreOf(dlg->AddButton())), dlg->AddButton());
}

TEST_F(WindowClickTest, ModeButtonsSwitchTheModeThePictureAndTheMouse) {
    ASSERT_TRUE(dlg->ModeButton(2)->isVisible());
    ClickAt(CentreOf(dlg->ModeButton(2)));
    EXPECT_EQ(Profile()->ms.currentMode, 1u);
    EXPECT_TRUE(dlg->ModeButton(2)->Checked());
    EXPECT_FALSE(dlg->ModeButton(1)->Checked());
    EXPECT_EQ(Ms()->MarkView()->ShownMode(), 1);
    EXPECT_EQ(OnMouse([](sim::VeskEmulator& e) { return e.Mode(); }), 2);
    ClickAt(CentreOf(dlg->ModeButton(1)));
    EXPECT_EQ(Profile()->ms.currentMode, 0u);
    EXPECT_EQ(Ms()->MarkView()->ShownMode(), 0);
    EXPECT_EQ(OnMouse([](sim::VeskEmulator& e) { return e.Mode(); }), 1);
}

TEST_F(WindowClickTest, ProfileListAddDeleteAndRename) {
    ASSERT_EQ(dlg->ProfileList()->count(), 3);
    ClickAt(ListRow(2));
    EXPECT_EQ(Profile()->Name(), app::Text("tc_proname") + "3");
    EXPECT_EQ(dlg->ProfileList()->currentRow(), 2);

    nextName = "Shooter";
    ClickAt(CentreOf(dlg->AddButton()));
    ASSERT_EQ(dlg->ProfileList()->count(), 4);
    EXPECT_EQ(Profile()->Name(), "Shooter");
    EXPECT_EQ(dlg->ProfileList()->currentItem()->text(), "Shooter");

    // Rename: the edit button opens the profile menu; its last entry renames.
    nextName = "Sniper";
    ClickAt(CentreOf(dlg->EditButton()));
    auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
    ASSERT_NE(menu, nullptr);
    const int last = menu->ItemCount() - 1;
    EXPECT_EQ(menu->ItemId(last), 7u);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, last * kMenuItemHeight + kMenuItemHeight / 2));
    Pump();
    EXPECT_EQ(Profile()->Name(), "Sniper");
    EXPECT_EQ(dlg->ProfileList()->currentItem()->text(), "Sniper");

    ClickAt(CentreOf(dlg->DelButton()));
    EXPECT_EQ(dlg->ProfileList()->count(), 3);
    EXPECT_EQ(dlg->Store()->List().Count(), 3u);
    for (const auto& r : dlg->Store()->List()) EXPECT_NE(r->Name(), "Sniper");
}

TEST_F(WindowClickTest, NavigationShowsOneSubPageAtATime) {
    struct Case {
        int page;
        const char* shown;
        bool marks;
    };
    const Case cases[] = {{CTarselDlg::kPageSetting, "CSysDlg", true},
                          {CTarselDlg::kPageLight, "CLedMsDlg_VeskStd", true},
                          {CTarselDlg::kPageLod, "CLODDlg", false},
                          {CTarselDlg::kPageDpi, "CDpiDlg", true}};
    for (const Case& c : cases) {
        ClickAt(CentreOf(dlg->NaviButton(c.page)));
        EXPECT_EQ(dlg->CurrentPage(), c.page);
        EXPECT_EQ(Ms()->Page(), c.page);
        for (int k = CMsSettingDlg::kKindLight; k <= CMsSettingDlg::kKindLod; ++k) {
            CMsSubPage* p = Ms()->SubPage(k);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->isVisible(), p->objectName() == c.shown) << c.shown << " / " << k;
            EXPECT_EQ(p->size(), Ms()->size());
        }
        EXPECT_EQ(Ms()->MarkView()->isVisible(), c.marks) << c.shown;
        EXPECT_EQ(Ms()->KeyList()->isVisible(), c.marks) << c.shown;
    }
}

}  // namespace
}  // namespace tarsel::gui::test

namespace tarsel::gui::test {
namespace {

// Pictures of the mouse view: each mode, a highlighted mark, and a preview frame of every effect.
TEST_F(WindowClickTest, MousePicturesMarksAndPreviewFrames) {
    CKeyMarkDlg* view = Ms()->MarkView();
    ASSERT_TRUE(view->MaskLoaded());
    for (int m = 0; m < 3; ++m) {
        view->ShowModePicture(m);
        Screen(view->Frame(), QString("picture_mode%1").arg(m + 1));
    }
    view->Highlight(2);
    EXPECT_TRUE(view->Mark(2)->Checked());
    EXPECT_FALSE(view->Mark(0)->Checked());
    Screen(view->grab().toImage(), "picture_mark3");
    view->Highlight(-1);

    // Effect descriptions as the lighting page writes them.
    auto desc = [](uint32_t type, uint32_t period) {
        std::vector<uint32_t> d(430, 0);
        d[0] = 430 * 4, d[1] = type, d[2] = period;
        const uint32_t c[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                               0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x0080FF};
        for (int i = 0; i < 8; ++i) d[3 + static_cast<size_t>(i)] = c[i];
        d[13] = type == 4 ? 2 : 8;
        if (type == 2) d[14] = 200;
        if (type == 3) d[15] = 20, d[16] = 255, d[17] = 255;
        d[23] = type == 9 ? 7 : 8;
        if (type == 5) {
            d[24] = 3, d[25] = 146, d[426] = 1000, d[427] = 20;
            for (int z = 0; z < 146; ++z) d[26 + static_cast<size_t>(z)] = static_cast<uint32_t>(z * 7);
        }
        if (type == 8) d[25] = 3, d[26] = 146, d[27] = 420, d[29] = 2, d[31] = 4, d[32] = 60;
        if (type == 9) d[25] = 3, d[26] = 146, d[27] = 420, d[29] = 1;
        return d;
    };
    const QImage plain = view->ShownPicture().convertToFormat(QImage::Format_ARGB32);
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u}) {
        view->StartPreview(desc(type, type == 1 ? 0 : 30));
        EXPECT_EQ(view->PreviewTimerActive(), type != 1) << type;
        for (int i = 0; i < 5; ++i) view->OnTimer();
        const QImage frame = view->Frame();
        EXPECT_EQ(frame != plain, type != 0) << type;  // type 0 lights nothing
        Screen(frame, QString("preview_type%1").arg(type));
    }
    // A modal box holds the preview.
    view->StartPreview(desc(4, 30));
    Ms()->HoldPreview(true);
    const int steps = view->Preview().Steps();
    view->OnTimer();
    EXPECT_EQ(view->Preview().Steps(), steps);
    Ms()->HoldPreview(false);
    view->OnTimer();
    EXPECT_EQ(view->Preview().Steps(), steps + 1);
}

}  // namespace
}  // namespace tarsel::gui::test

namespace tarsel::gui::test {
namespace {

// The light preview of the mouse picture wakes the program only while someone can see it: not with
// the window minimized, not behind the lift-off page, and a preview chosen meanwhile runs once the
// picture shows again.
TEST_F(WindowClickTest, ThePreviewRunsOnlyWhileThePictureCanBeSeen) {
    CKeyMarkDlg* view = Ms()->MarkView();
    ASSERT_TRUE(view->isVisible());
    auto blink = [](uint32_t period) {  // a blinking effect as the lighting page describes it
        std::vector<uint32_t> d(430, 0);
        d[0] = 430 * 4, d[1] = 4, d[2] = period, d[3] = 0x0000FF, d[13] = 2;
        return d;
    };
    view->StartPreview(blink(30));
    ASSERT_TRUE(view->PreviewTimerActive());

    ClickAt(
        QPoint(app::gVar.opt.ptMinBtn.x + 8, app::gVar.opt.ptMinBtn.y + 8));  // the window's minimize button
    ASSERT_TRUE(dlg->isMinimized());
    EXPECT_FALSE(view->PreviewTimerActive());
    PostUiMessage(dlg.get(), kMsgTray, 0, kTrayLeftUp);  // back through the tray icon
    Pump();
    ASSERT_FALSE(dlg->isMinimized());
    EXPECT_TRUE(view->PreviewTimerActive());
    EXPECT_EQ(view->PreviewIntervalMs(), 30);

    ClickAt(CentreOf(dlg->NaviButton(CTarselDlg::kPageLod)));  // the lift-off page hides the picture
    ASSERT_FALSE(view->isVisible());
    EXPECT_FALSE(view->PreviewTimerActive());
    view->StartPreview(blink(40));  // an effect chosen meanwhile
    EXPECT_FALSE(view->PreviewTimerActive());
    ClickAt(CentreOf(dlg->NaviButton(CTarselDlg::kPageDpi)));
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->PreviewTimerActive());
    EXPECT_EQ(view->PreviewIntervalMs(), 40);
}

TEST_F(WindowClickTest, TheDpiPopupStandsAtItsPlaceInTheWindow) {
    dlg->move(300, 200);
    Pump();
    dlg->OnDeviceBehavior(0x0201);  // mode 1, second enabled DPI level
    ASSERT_NE(dlg->Popup(), nullptr);
    EXPECT_TRUE(dlg->Popup()->isVisible());
    EXPECT_EQ(dlg->Popup()->pos(), dlg->mapToGlobal(QPoint(50, 50)));
}

}  // namespace
}  // namespace tarsel::gui::test
