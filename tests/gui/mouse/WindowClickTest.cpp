// Clicks through the real window on the emulated demo mouse: the left panel (mode buttons, profile
// list, add, delete, rename) answers although the mouse pages lie beside it, and the navigation
// shows the mouse container's sub-pages.
#include <QListWidget>

#include "core/platform/Texts.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/mouse/MouseWindowSupport.h"
#include "gui/pages/SysDlg.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"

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
                          {CTarselDlg::kPageLight, "CLedMsDlg", true},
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
