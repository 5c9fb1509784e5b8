// Sliders: geometry of positions, scales, and what a drag or a click tells the page.
#include <gtest/gtest.h>

#include <QWidget>

#include "UiTestUtil.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {
namespace {
using test::MsgSpy;

TEST(SliderGeometry, ScalePointsSpreadOverTheTrack) {
    // Five points on a track of 300 run from 5 to 295, five pixels in from each end, and lie 72 or
    // 73 pixels apart.
    EXPECT_EQ(average_scale_on_bar(300, 10, 5), (std::vector<int>{5, 78, 150, 223, 295}));
    EXPECT_EQ(average_scale_on_bar(200, 10, 3),
              (std::vector<int>{5, 101, 195}));                          // the spare pixel goes to i = 1
    EXPECT_EQ(average_scale_on_bar(200, 10, 1), (std::vector<int>{5}));  // one point: no division by zero
    test::MessageLog log;
    // Thirty points on a 20-pixel track are more than it can separate; all 30 still come back, and
    // one warning is shown.
    const auto dense = average_scale_on_bar(20, 10, 30);
    EXPECT_EQ(dense.size(), 30u);
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0], std::make_pair(std::string("Scale num too much"), std::string("Warning")));
}

TEST(SliderGeometry, PositionFromPixel) {
    struct Case {
        int p, length, min, max;
        std::vector<int> scale;
        int expected;
    } cases[] = {
        {15, 100, 0, 1, {10, 20}, 1},                           // equal distance: the later point
        {14, 100, 0, 1, {10, 20}, 0}, {50, 100, 0, 3, {}, 2},   // unit 33: |50-33| = 17 > |50-66| = 16
        {49, 100, 0, 3, {}, 1},       {-20, 100, 0, 3, {}, 0},  // clamped
        {500, 100, 0, 3, {}, 3},      {40, 100, 5, 5, {}, 5},   // one-position range
        {0, 100, 10, 20, {}, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PositionFromPixel(c.p, c.length, c.min, c.max, c.scale), c.expected) << "p=" << c.p;
    // Without scale points a position maps to its index times the unit, 2 x 33 = 66; with points
    // it maps to its point, the second one, 20.
    EXPECT_EQ(PixelFromPosition(2, 100, 0, 3, {}), 66);
    EXPECT_EQ(PixelFromPosition(1, 100, 0, 1, {10, 20}), 20);
    EXPECT_EQ(PixelFromPosition(5, 100, 5, 5, {}), 0);
    // Tenths keep their sign even when the whole part is 0.
    EXPECT_EQ(FormatTenths(12), "1.2");
    EXPECT_EQ(FormatTenths(-5), "-0.5");
}

// The fixture puts a 200-pixel track at (10, 20) of a 400x60 page, with five scale points carrying
// the values 400 to 6400; the thumb starts on the first.
class SliderPage : public ::testing::Test {
  protected:
    void SetUp() override {
        page.resize(400, 60);
        bg = QImage(400, 60, QImage::Format_ARGB32);
        bg.fill(qRgb(20, 22, 26));
        thumb = LoadPicture(GetSkinFolder() + "slider.png");
        ASSERT_TRUE(HasPicture(thumb));
        // The last number before the bar name, 148, comes back as the lParam of every slider
        // message below.
        ASSERT_TRUE(CreateSlider(&track, &page, thumb, nullptr, &bg, 0, 4, 104, 148, "bar.png", &filled,
                                 nullptr, QRect(10, 20, 200, 13), QRect(10, 20, 200, 13)));
        track.Thumb().SetScalePos(average_scale_on_bar(200, 10, 5));
        track.Thumb().SetValueMap({400, 800, 1600, 3200, 6400});
        track.SetPos(400, false);
        test::Pump();
    }
    // Drags the thumb so that its centre ends over track pixel `to`, through the given stops.
    void Drag(std::vector<int> stops) {
        CPngSlider& t = track.Thumb();
        const int grab = t.width() / 2;
        test::SendMouse(&t, QEvent::MouseButtonPress, {grab, 5});
        // Each stop is turned into thumb coordinates by subtracting the thumb's current x, which
        // changes as the thumb follows the drag.
        for (int to : stops) test::SendMouse(&t, QEvent::MouseMove, {to - t.x(), 5});
        test::SendMouse(&t, QEvent::MouseButtonRelease, {stops.back() - t.x(), 5});
        test::Pump();
    }
    QWidget page;
    QImage bg, thumb;
    std::string filled = "bar_ov.png";
    CPngSliderBar track;
};

TEST_F(SliderPage, DragPostsLiveValuesThenTheCommittedValue) {
    MsgSpy spy(&page);
    EXPECT_EQ(track.GetValue(), 400);
    Drag({40, 78, 110});
    ASSERT_GE(spy.msgs.size(), 3u);
    // While dragging: 0x801 with each new mapped value under the thumb; then one 0x800.
    const auto live = spy.Of(kMsgSliderMove);
    // Live values arrive only while the value under the thumb changes, from 800 at the first stop
    // to 1600 at the last.
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.front().wParam, 800u);
    EXPECT_EQ(live.back().wParam, 1600u);
    for (const auto& m : live) EXPECT_EQ(m.lParam, 148);
    const auto set = spy.Of(kMsgSliderSet);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].wParam, 1600u);
    EXPECT_EQ(set[0].lParam, 148);
    EXPECT_EQ(spy.msgs.back().msg, kMsgSliderSet);
    EXPECT_EQ(track.GetValue(), 1600);
    // The thumb sits centred on the scale point, the filled part follows it.
    EXPECT_EQ(track.Thumb().x() + track.Thumb().width() / 2, 100);
    EXPECT_EQ(track.FillExtent(), 101);
}

TEST_F(SliderPage, DragPastTheEndStopsFlushAndReturningPostsNoSet) {
    MsgSpy spy(&page);
    Drag({400});
    // Dragged past the end, the thumb stops flush with the right end of the 200-pixel track, at
    // the last value.
    EXPECT_EQ(track.Thumb().x() + track.Thumb().width(), 200);
    EXPECT_EQ(track.GetValue(), 6400);
    ASSERT_EQ(spy.Of(kMsgSliderSet).size(), 1u);

    spy.msgs.clear();
    Drag({100, 290});  // away and back to the same value
    // The value after release equals the value before the drag, so no set message is posted.
    EXPECT_TRUE(spy.Of(kMsgSliderSet).empty());
    EXPECT_EQ(track.GetValue(), 6400);
}

TEST_F(SliderPage, ClickOnTheTrackPostsExactlyOneSet) {
    MsgSpy spy(&page);
    // A click on the track moves the thumb to the nearest point, here 1600, and posts exactly one
    // set.
    test::Click(&track, {100, 6});
    test::Pump();
    ASSERT_EQ(spy.Of(kMsgSliderSet).size(), 1u);
    EXPECT_EQ(spy.Of(kMsgSliderSet)[0].wParam, 1600u);

    spy.msgs.clear();
    track.SetNotifyOnSet(true);
    test::Click(&track, {10, 6});
    test::Pump();
    ASSERT_EQ(spy.Of(kMsgSliderSet).size(), 1u);
    EXPECT_EQ(spy.Of(kMsgSliderSet)[0].wParam, 400u);

    spy.msgs.clear();
    // With clicks ignored, a click posts no message of any kind.
    track.SetIgnoreClicks(true);
    test::Click(&track, {150, 6});
    test::Pump();
    EXPECT_TRUE(spy.msgs.empty());
}

TEST_F(SliderPage, SetPosIgnoresValuesOffTheMap) {
    MsgSpy spy(&page);
    track.SetPos(3200, true);
    EXPECT_EQ(track.GetValue(), 3200);
    // 1234 is not in the value map, so the value stays at 3200 and no message is posted.
    track.SetPos(1234, true);  // not on the map: nothing at all
    EXPECT_EQ(track.GetValue(), 3200);
    // The set messages are read only after the queue is pumped.
    test::Pump();
    ASSERT_EQ(spy.Of(kMsgSliderSet).size(), 1u);
    EXPECT_EQ(spy.Of(kMsgSliderSet)[0].wParam, 3200u);
}

TEST(SliderCreation, MissingPicturesAndUnmatchedScales) {
    test::MessageLog log;
    QWidget page;
    CPngSliderBar a, b;
    EXPECT_FALSE(CreateSlider(&a, &page, QImage(), nullptr, nullptr, 0, 3, 1, 2, "bar.png", nullptr, nullptr,
                              QRect(0, 0, 100, 13), QRect(0, 0, 100, 13)));
    const QImage thumb = LoadPicture(GetSkinFolder() + "slider.png");
    EXPECT_FALSE(CreateSlider(&b, &page, thumb, nullptr, nullptr, 0, 3, 1, 2, "nobar.png", nullptr, nullptr,
                              QRect(0, 0, 100, 13), QRect(0, 0, 100, 13)));
    ASSERT_EQ(log.shown.size(), 2u);
    EXPECT_EQ(log.shown[0], std::make_pair(std::string("Slider img is null"), std::string("Error")));
    // The missing bar is reported with its full path in the skin folder.
    EXPECT_EQ(log.shown[1].first, "File not exist: " + GetSkinFolder() + "nobar.png");

    CPngSliderBar c;
    ASSERT_TRUE(CreateSlider(&c, &page, thumb, nullptr, nullptr, 0, 3, 1, 2, "bar.png", nullptr, nullptr,
                             QRect(0, 0, 100, 13), QRect(0, 0, 100, 13)));
    // Three points are given where the 0 to 3 range asks for a different count; the fixture pairs
    // 0 to 4 with five points.
    c.Thumb().SetScalePos({5, 50, 95});
    ASSERT_EQ(log.shown.size(), 3u);
    EXPECT_EQ(log.shown[2].first, "CPngSlider::SetScalePos  dwScale and Range unmatch!");
    EXPECT_EQ(c.Thumb().Scale().size(), 3u);  // stored anyway
}

}  // namespace
}  // namespace tarsel::gui
