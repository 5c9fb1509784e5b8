// Value maps of the mouse's settings page.
#include <gtest/gtest.h>

#include "core/config/SystemValues.h"

namespace tarsel::config {
namespace {

// Zero entries in RATE are skipped, not treated as the end of the list, and a null sensor gives an
// empty list; the text shows the value's hex digits, so 0x1000 reads as 1000 Hz.
TEST(SystemValuesTest, ReportRatesAreTheSensorsNonZeroRatesInOrder) {
    SensorCfg s;
    s.RATE[0] = 0x125, s.RATE[1] = 0x250, s.RATE[2] = 0, s.RATE[3] = 0;
    EXPECT_EQ(ReportRateValues(&s), (std::vector<int>{0x125, 0x250}));  // a two-step slider
    s.RATE[2] = 0x1000;
    EXPECT_EQ(ReportRateValues(&s), (std::vector<int>{0x125, 0x250, 0x1000}));
    EXPECT_TRUE(ReportRateValues(nullptr).empty());
    EXPECT_EQ(ReportRateText(0x1000, "Hz"), "1000 Hz");
}

TEST(SystemValuesTest, DebounceAndLiftOffLists) {
    MsConfig ms;
    const uint8_t deb[12] = {2, 0, 4, 6};
    std::copy(deb, deb + 12, ms.DebounceVal);
    ms.nDebounceVal = 4;
    // Only the first nDebounceVal entries count, and the zero among them is dropped: {2, 0, 4, 6}
    // gives {2, 4, 6}; a stored 4 is shown as 8 ms.
    EXPECT_EQ(DebounceValues(ms), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(DebounceText(4), "8 ms");
    ms.LOD = 0x0A0203;  // three levels
    EXPECT_EQ(LiftOffValues(ms), (std::vector<int>{5, 6, 7}));
}

TEST(SystemValuesTest, StoredValuesFindTheirSliderPosition) {
    EXPECT_EQ(PositionOfValue(PointerSpeedValues(), 10), 5);
    EXPECT_EQ(PositionOfValue(PointerSpeedValues(), 11), 5);  // between 10 and 12: the first
    EXPECT_EQ(PositionOfValue(DoubleClickValues(), 550), 5);
    // A value at no list position, 5000, falls back to position 0, as does any search of an empty
    // list.
    EXPECT_EQ(PositionOfValue(DoubleClickValues(), 5000), 0);
    EXPECT_EQ(PositionOfValue(ScrollLineValues(), -1), 0);  // one screen at a time
    EXPECT_EQ(PositionOfValue({}, 3), 0);
}

}  // namespace
}  // namespace tarsel::config
