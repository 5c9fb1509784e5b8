// What the keyboard lighting page decides without drawing: the controls of each effect, which groups
// may be painted, and painting keys of a group.
#include "TolmTestSupport.h"
#include "core/device/tolm/TolmLightPage.h"

namespace tarsel::test {
namespace {

using namespace device::tolm;

// The six values of LedOpt2 set effect 1's controls in order: preview kind 7, then the speed,
// brightness, direction, option and colours flags, as the checks below read them back.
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
    // Effect 13 is GaoshouIndex, the per-key effect, so it shows the group control and none of the
    // animation controls; effect 40 lies past EffectNum and gets no controls.
    const KbEffectControls perKey = ControlsOf(13);
    EXPECT_TRUE(perKey.groups);
    EXPECT_FALSE(perKey.speed || perKey.brightness || perKey.direction || perKey.colours);
    EXPECT_FALSE(ControlsOf(40).speed);
    // CustomGp=1,3 acts as the inclusive range 1 to 3: group 2 is painted in the next test, while
    // 0, 4 and -1 fall outside it.
    for (auto [g, editable] : {std::pair{0, false}, {1, true}, {3, true}, {4, false}, {-1, false}})
        EXPECT_EQ(GroupEditable(g), editable) << g;
}

TEST(TolmLightPage, PaintingChangesOnlyEditableGroupsInsideTheirTables) {
    TolmConfig cfg("EffectNum=14\nGaoshouIndex=13\nGaoshouGroupNum=5\nCustomGp=1,3\n");
    TolmProfile p;
    // PaintKeys returns how many keys actually changed colour, so the second call gives 0 and
    // painting black counts as a change.
    EXPECT_EQ(PaintKeys(p.P(), 2, {4, 5}, 0x0000FF), 2);
    EXPECT_EQ(GroupColours(p.P(), 2)[4], 0x0000FFu);
    EXPECT_EQ(GroupColours(p.P(), 2)[5], 0x0000FFu);
    EXPECT_EQ(PaintKeys(p.P(), 2, {4}, 0x0000FF), 0);  // already that colour
    EXPECT_EQ(PaintKeys(p.P(), 2, {4}, 0), 1);         // unlit again
    const std::vector<uint8_t> before(p.P(), p.P() + sizeof(profiles::ProfileRecord));
    // A group outside CustomGp, key 150 and key -1 all return -1. The byte comparison below shows
    // that {4, 150} leaves key 4 unpainted too, so every key is checked before anything is
    // written.
    for (auto [g, keys] : {std::pair{0, std::vector<int>{4}}, {4, {4}}, {2, {4, 150}}, {2, {-1}}})
        EXPECT_EQ(PaintKeys(p.P(), g, keys, 0x00FF00), -1) << g;
    EXPECT_EQ(std::vector<uint8_t>(p.P(), p.P() + sizeof(profiles::ProfileRecord)), before);
}

TEST(TolmLightPage, OptionLabelGroupStoreAndPreviewGating) {
    TolmConfig cfg("EffectNum=14\nColorfulEffect=2,5\nShowEffect=5\n");
    // ColorfulEffect lists effects counted from 1: index 1 matches 2 and index 4 matches 5, while
    // index 2 would need 3, which is not listed.
    for (auto [e, colourful] : {std::pair{1, true}, {4, true}, {0, false}, {2, false}, {-1, false}})
        EXPECT_EQ(ColourfulOption(e), colourful) << e;
    EXPECT_EQ(GroupToStore(14), 14);
    EXPECT_EQ(GroupToStore(15), 0);
    keys::KbPreviewParams p;
    p.kind = 1;
    p.colour = 0x0000FF;
    // Bit 1 of ShowEffect is clear: the empty description, whatever the kind.
    EXPECT_EQ(PreviewOf(1, p), (std::vector<uint32_t>{12, 0, 0}));
    // ShowEffect=5 is binary 101, so bit 2 is set and effect 2 gets the full preview built from
    // the parameters.
    EXPECT_EQ(PreviewOf(2, p), keys::BuildKbPreview(p));
    EXPECT_EQ(PreviewOf(40, p), (std::vector<uint32_t>{12, 0, 0}));
}

TEST(TolmLightPage, SelectionTakesEveryKeyItTouchesAndSmallDragsAreClicks) {
    // Two keys of 40 x 36 side by side, a third below.
    const std::vector<keys::KbPreviewKey> keys = {
        {0, 0, 40, 36, 27, 0}, {43, 0, 83, 36, 112, 2}, {0, 40, 40, 76, 192, 16}};
    // The four arguments are the two corners of the drag. Any key the rectangle touches is taken,
    // even when the rectangle is flat, as in the next cases.
    EXPECT_EQ(KeysInSelection(keys, 35, 30, 42, 38), (std::vector<int>{0}));  // one corner of the first only
    EXPECT_EQ(KeysInSelection(keys, 38, 30, 45, 45), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(KeysInSelection(keys, 10, 10, 30, 30), (std::vector<int>{0}));     // inside a key
    EXPECT_EQ(KeysInSelection(keys, 60, 20, 10, 20), (std::vector<int>{0, 1}));  // along a row, leftwards
    EXPECT_EQ(KeysInSelection(keys, 20, 70, 20, 5), (std::vector<int>{0, 2}));   // up a column
    EXPECT_TRUE(KeysInSelection(keys, 40, 37, 42, 39).empty());                  // in the gaps only
    // A drag counts as a click while its width stays within 40 and its height within 36 in either
    // direction, the size of these keys. So 41 across or 37 down is a selection.
    for (auto [w, h, click] : {std::tuple{0, 0, true},
                               {0, 30, true},
                               {40, 5, true},
                               {-40, -36, true},
                               {41, 5, false},
                               {-41, 0, false},
                               {3, 37, false}})
        EXPECT_EQ(DragIsClick(keys, w, h), click) << w << "x" << h;
}

TEST(TolmLightPage, ReactiveKeysTellTheLeftModifiersAndTheKeypadEnter) {
    // Generic Shift, Ctrl and Alt (16, 17, 18) become their left-hand codes. Codes that already
    // name a side, and other keys, pass through unchanged, and only the keypad Enter becomes 253.
    for (auto [vk, keypad, code] : {std::tuple{16, false, 160},
                                    {17, false, 162},
                                    {18, false, 164},
                                    {163, false, 163},
                                    {161, false, 161},
                                    {13, false, 13},
                                    {13, true, 253},
                                    {65, false, 65}})
        EXPECT_EQ(ReactiveKeyCode(vk, keypad), code) << vk;
}

}  // namespace
}  // namespace tarsel::test
