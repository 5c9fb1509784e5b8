// The window's first frame holds its frame only; the pages follow right after it. A click that
// needs a page before then builds the pages at once and shows the page asked for.
#include "gui/mouse/MouseWindowSupport.h"
#include "gui/pages/DpiDlg.h"
#include "gui/pages/SysDlg.h"
#include "gui/ui/PngBtn.h"

namespace tarsel::gui::test {
namespace {

class StartupPagesTest : public MouseWindowTest {
  protected:
    void SetUp() override {
        Start();
        Build();
    }
};

TEST_F(StartupPagesTest, ClickOnANavigationButtonBeforeThePagesExistBuildsAndShowsItsPage) {
    // The emulated bus stays locked meanwhile: the start-up search waits for the mouse's answers.
    hub->WithDevice("vesk", [&](sim::SimDevice*) {
        ASSERT_TRUE(dlg->Start());
        // Shown, searching, and nothing processed yet: the frame only.
        EXPECT_FALSE(dlg->PagesBuilt());
        EXPECT_EQ(Ms(), nullptr);
        EXPECT_TRUE(dlg->Busy());
        ASSERT_TRUE(dlg->NaviButton(CTarselDlg::kPageSetting)->isVisible());

        ClickAt(CentreOf(dlg->NaviButton(CTarselDlg::kPageSetting)));
        EXPECT_TRUE(dlg->PagesBuilt());
        ASSERT_NE(Ms(), nullptr);
        EXPECT_TRUE(Ms()->isVisible());
        ASSERT_NE(Ms()->SystemPage(), nullptr);
        EXPECT_TRUE(Ms()->SystemPage()->isVisible());
        EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageSetting);
        EXPECT_TRUE(dlg->NaviButton(CTarselDlg::kPageSetting)->Checked());
        EXPECT_TRUE(dlg->Busy());  // until the mouse has answered
        Screen(dlg->Render(), "page_chosen_while_searching");
    });

    // The search ends: the page chosen stays, no longer busy, with the profile.
    QEventLoop loop;
    QObject::connect(dlg.get(), &CTarselDlg::Started, &loop, &QEventLoop::quit);
    if (dlg->Starting()) loop.exec();
    EXPECT_FALSE(dlg->Busy());
    EXPECT_NE(Profile(), nullptr);
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageSetting);
    EXPECT_TRUE(Ms()->SystemPage()->isVisible());
    ClickAt(CentreOf(dlg->NaviButton(CTarselDlg::kPageDpi)));
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageDpi);
    EXPECT_NE(qobject_cast<CDpiDlg*>(Ms()->SubPage(CMsSettingDlg::kKindDpi)), nullptr);
}

TEST_F(StartupPagesTest, PagesFollowTheFirstFrameWithoutAClick) {
    ASSERT_TRUE(dlg->Start());
    EXPECT_FALSE(dlg->PagesBuilt());
    Screen(dlg->Render(), "first_frame");  // the frame: background, left panel, buttons
    EXPECT_FALSE(dlg->PagesBuilt());       // queued behind the frame
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    for (int i = 0; i < 10 && !dlg->PagesBuilt(); ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->PagesBuilt());
    ASSERT_NE(Ms(), nullptr);
    EXPECT_TRUE(Ms()->isVisible());  // the DPI page, the first page of the mouse
    EXPECT_EQ(dlg->CurrentPage(), CTarselDlg::kPageDpi);
}

}  // namespace
}  // namespace tarsel::gui::test
