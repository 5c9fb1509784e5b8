// Window dragging by the background, tool tips under BtnTips, frame debugging and re-skinning.
#include <gtest/gtest.h>

#include <QLabel>

#include "UiTestUtil.h"
#include "core/config/GlobalVars.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {
namespace {

// The drag is driven by events sent straight to the page, so only the handler that
// EnableDragByBackground installs acts on them. A skinned menu is opened first, so the test also
// checks that a press on the background closes it.
TEST(DragByBackground, MovesTheWindowAndClosesTheMenu) {
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 300, 200);
    // The page fills the whole 300x200 window, so a press at (10,10) lands on its background. The
    // label at (200,150) is a child that lies over part of it.
    QWidget* page = new QWidget(&window);
    page->setGeometry(0, 0, 300, 200);
    QLabel* child = new QLabel(QStringLiteral("x"), page);
    child->setGeometry(200, 150, 50, 30);
    EnableDragByBackground(page);
    window.show();
    test::Pump();

    CComboBtn combo(&window);
    combo.AddItem(0, 1, QStringLiteral("one"));
    // OpenMenu fails on an empty combo, so one item is added before it.
    ASSERT_TRUE(combo.OpenMenu());
    const QPoint start = window.pos();
    test::SendMouse(page, QEvent::MouseButtonPress, {10, 10});
    EXPECT_EQ(OpenSkinMenu(), nullptr);
    // The move is built by hand because the drag offset comes from global positions. The global
    // point is the press point's global position shifted by (30,20), matching the local move from
    // (10,10) to (40,30), and the left button is given as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30),
                     QPointF(page->mapToGlobal(QPoint(10, 10)) + QPoint(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    test::SendMouse(page, QEvent::MouseButtonRelease, {40, 30});
    // The window follows the pointer by the same (30,20) offset the move carried.
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    // A press on a child is not a press on the background.
    const QPoint before = window.pos();
    test::SendMouse(child, QEvent::MouseButtonPress, {5, 5});
    test::SendMouse(child, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(window.pos(), before);
    test::Pump();
}

TEST(Tooltips, FollowTheBtnTipsSwitch) {
    // BtnTips is a global option the other tests also read, so it is saved here and put back at
    // the end.
    const int saved = app::gVar.opt.BtnTips;
    QWidget page;
    const QString text = QStringLiteral("Apply");
    app::gVar.opt.BtnTips = 0;
    CPngBtn quiet;
    // The tips flag is passed as an argument worked out from BtnTips at creation, so each button
    // keeps the choice made when it was built.
    CreateImageButton(&quiet, &page, nullptr, nullptr, "button_nr.png", "button_ov.png", "button_nr.png",
                      false, app::gVar.opt.BtnTips != 0, &text, 0, 0);
    EXPECT_TRUE(quiet.toolTip().isEmpty());
    app::gVar.opt.BtnTips = 1;
    CPngBtn tipped;
    CreateImageButton(&tipped, &page, nullptr, nullptr, "button_nr.png", "button_ov.png", "button_nr.png",
                      false, app::gVar.opt.BtnTips != 0, &text, 0, 0);
    EXPECT_EQ(tipped.toolTip(), text);
    // The combo's tooltip follows its selection: index 0 gives the entry's text, and -1 clears it.
    CComboBtn combo(&page);
    combo.AddItem(0, 5, QStringLiteral("Breathing"));
    combo.SelectIndex(0);
    EXPECT_EQ(combo.toolTip(), QStringLiteral("Breathing"));
    combo.SelectIndex(-1);
    EXPECT_TRUE(combo.toolTip().isEmpty());
    app::gVar.opt.BtnTips = saved;
}

TEST(FrameDebug, ButtonsAndTracksShowTheirEdges) {
    // FrameDebug is global like BtnTips, so it is saved here and restored after the checks.
    const int saved = app::gVar.opt.FrameDebug;
    app::gVar.opt.FrameDebug = 1;
    QWidget page;
    CPngBtn btn;
    CreateImageButton(&btn, &page, nullptr, nullptr, "button_nr.png", "button_ov.png", "button_nr.png", false,
                      false, nullptr, 0, 0);
    // With FrameDebug on, a pixel on the button's left edge shows the frame colour instead of the
    // button picture.
    EXPECT_EQ(btn.Render().pixel(0, 5), qRgb(0x0A, 0x00, 0xFF));  // GDI colour 0xFF000A
    CPngSliderBar track;
    const QImage thumb = LoadPicture(GetSkinFolder() + "slider.png");
    // The track is 200 pixels wide, so column 199 of its top row is its right edge, where the red
    // frame line is expected.
    ASSERT_TRUE(CreateSlider(&track, &page, thumb, nullptr, nullptr, 0, 4, 1, 2, "bar.png", nullptr, nullptr,
                             QRect(0, 30, 200, 13), QRect(0, 30, 200, 13)));
    EXPECT_EQ(track.Render().pixel(199, 0), qRgb(255, 0, 0));
    app::gVar.opt.FrameDebug = saved;
}

TEST(Reskin, ButtonsAndSlidersTakeTheNewPictures) {
    QWidget page;
    page.resize(400, 100);
    // A one-colour background is handed to both reskin calls as the picture behind the controls.
    QImage bg(400, 100, QImage::Format_ARGB32);
    bg.fill(qRgb(1, 2, 3));
    CPngBtn a;
    CreateImageButton(&a, &page, nullptr, nullptr, "check_nr.png", "check_ov.png", "check_dn.png", true,
                      false, nullptr, 10, 10);
    // The array has a null slot, and the count of 2 includes it, so ReskinButtons has to pass over
    // null entries; only `a` is checked afterwards.
    CPngBtn* buttons[] = {&a, nullptr};
    // `a` was built from check pictures and is switched to the lightup ones. The 34x17 size
    // expected next is the size of lightup_nr.png.
    ReskinButtons(&page, &bg, buttons, 2, "lightup_nr.png", "missing_ov.png", "lightup_dn.png");
    EXPECT_EQ(a.NormalImage().size(), QSize(34, 17));
    EXPECT_EQ(a.OverImage().size(), QSize(34, 17));  // a missing over picture falls back to normal

    CPngSliderBar track;
    const QImage thumb = LoadPicture(GetSkinFolder() + "rgbslider.png");
    ASSERT_TRUE(CreateSlider(&track, &page, thumb, nullptr, &bg, 0, 4, 1, 2, "rgb_bar.png", nullptr, nullptr,
                             QRect(0, 50, 200, 13), QRect(0, 50, 200, 13)));
    // Before the reskin the rgb_bar track has no filled picture. After ReskinSliders it has one,
    // and its thumb has the size of slider2.png.
    EXPECT_FALSE(track.HasFilledImage());
    // The value is set before the reskin so that the last check shows reskinning keeps it at 3.
    track.SetPos(3, false);
    CPngSliderBar* tracks[] = {&track};
    ReskinSliders(&page, &bg, tracks, 1);
    EXPECT_TRUE(track.HasFilledImage());
    EXPECT_EQ(track.Thumb().size(), LoadPicture(GetSkinFolder() + "slider2.png").size());
    EXPECT_EQ(track.GetValue(), 3);
}

}  // namespace
}  // namespace tarsel::gui
