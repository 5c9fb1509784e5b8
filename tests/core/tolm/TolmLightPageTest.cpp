// What the keyboard lighting page decides without drawing: the controls of each effect, which groups
// may be painted, and painting keys of a group.
#include "TolmTestSupport.h"
#include "core/device/tolm/TolmLightPage.h"

namespace tarsel::test {
namespace {

using namespace device::tolm;

TEST(TolmLightPage, EffectControlsComeFromTheirRecordsAndThePerKeyEffectShowsGroups) {
    TolmConfig cfg("EffectNum=14\nGaoshouIndex=13\nGaoshouGroupNum=5\nCustomGp=1,3\nLedOpt2=7,1,0,1,0,1\n");
    const KbEffectControls second = ControlsOf(1);
    EXPECT_EQ(second.previewKind, 7);
    EXPECT_TRUE(second.speed);
    EXPECT_FALSE(second.brightness);
    EXPECT_TRUE(second.direction);
    EXPECT_FALSE(second.option);
    EXPECT_TRUE(second.colours);
    EXPECT_FALSE(second.groups);
    const KbEffectControls perKey = ControlsOf(13);
    EXPECT_TRUE(perKey.groups);
    EXPECT_FALSE(perKey.speed || perKey.brightness || perKey.direction || perKey.colours);
    EXPECT_FALSE(ControlsOf(40).speed);
    for (auto [g, editable] : {std::pair{0, false}, {1, true}, {3, true}, {4, false}, {-1, false}})
        EXPECT_EQ(GroupEditable(g), editable) << g;
}

TEST(TolmLightPage, PaintingChangesOnlyEditableGroupsInsideTheirTables) {
    TolmConfig cfg("EffectNum=14\nGaoshouIndex=13\nGaoshouGroupNum=5\nCustomGp=1,3\n");
    TolmProfile p;
    EXPECT_EQ(PaintKeys(p.P(), 2, {4, 5}, 0x0000FF), 2);
    EXPECT_EQ(GroupColours(p.P(), 2)[4], 0x0000FFu);
    EXPECT_EQ(GroupColours(p.P(), 2)[5], 0x0000FFu);
    EXPECT_EQ(PaintKeys(p.P(), 2, {4}, 0x0000FF), 0);  // already that colour
    EXPECT_EQ(PaintKeys(p.P(), 2, {4}, 0), 1);         // unlit again
    const std::vector<uint8_t> before(p.P(), p.P() + sizeof(profiles::ProfileRecord));
    for (auto [g, keys] : {std::pair{0, std::vector<int>{4}}, {4, {4}}, {2, {4, 150}}, {2, {-1}}})
        EXPECT_EQ(PaintKeys(p.P(), g, keys, 0x00FF00), -1) << g;
    EXPECT_EQ(std::vector<uint8_t>(p.P(), p.P() + sizeof(profiles::ProfileRecord)), before);
}

}  // namespace
}  // namespace tarsel::test
