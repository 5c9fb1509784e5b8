// Report bytes and the decoding of what the mouse answers.
#include <gtest/gtest.h>

#include "core/device/vesk/VeskProtocol.h"

using namespace tarsel::device;

// Each case pins one type value to its step delay, report id, general write size and gun flag.
// Only 0x04 and 0x14 use report 6 with a 158-byte general write; 0x303 stays at 4 and 140. 0x01
// alone waits 40 ms, and only 0x10 and 0x14 are gun types.
TEST(VeskProtocol, VariantSwitches) {
    struct Case {
        uint32_t msFw;
        uint32_t delay;
        uint8_t reportId;
        size_t general;
        bool gun;
    };
    const Case cases[] = {{0x01, 40, 4, 140, false}, {0x02, 20, 4, 140, false},  {0x04, 20, 6, 158, false},
                          {0x14, 20, 6, 158, true},  {0x303, 20, 4, 140, false}, {0x10, 20, 4, 140, true}};
    for (const Case& c : cases) {
        const VeskVariant v(c.msFw);
        EXPECT_EQ(v.StepDelayMs(), c.delay) << c.msFw;
        EXPECT_EQ(v.DataReportId(), c.reportId) << c.msFw;
        EXPECT_EQ(v.GeneralWriteSize(), c.general) << c.msFw;
        EXPECT_EQ(v.IsGun(), c.gun) << c.msFw;
    }
    EXPECT_EQ(VeskVariant(0x304).LightEncoder(), 3);
}

TEST(VeskProtocol, BlockHeadersOfEveryKind) {
    // Only byte 0 is 0xAA and the rest is zero, so a payload that starts with 0xAA shows the data
    // was copied from its first byte.
    const uint8_t data[kVeskBlockPayloadRoom] = {0xAA};
    struct Case {
        const char* name;
        std::optional<VeskBlock> block;
        uint8_t code, sub, length, firstPayload;
    };
    // Every block has code, sub and length in bytes 0-2, zeros in bytes 3-6 and payload from byte
    // 7. In the macro block, byte 7 holds the buffer index (12) instead of data.
    const Case cases[] = {
        {"general 1", VeskGeneralBlock(VeskVariant(2), 1, data, 140), 0x11, 0, 0x7B, 0xAA},
        {"general 3 type 4", VeskGeneralBlock(VeskVariant(4), 3, data, 158), 0x31, 0, 0x9F, 0xAA},
        {"matrix 2", VeskMatrixBlock(2, data), 0x22, 0, 0x50, 0xAA},
        {"matrix 3", VeskMatrixBlock(3, data), 0x32, 0, 0x50, 0xAA},
        {"lift-off 1", VeskLodBlock(1, data), 0x51, 0, 0x0A, 0xAA},
        {"macro 12", VeskMacroBlock(12, data), 0x30, 2, 0, 12},
        {"gun", VeskGunBlock(data, 9), 0x32, 0, 0x25, 0xAA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.block.has_value());
        const VeskBlock& b = *c.block;
        EXPECT_EQ(b[0], c.code);
        EXPECT_EQ(b[1], c.sub);
        EXPECT_EQ(b[2], c.length);
        EXPECT_EQ(b[3] | b[4] | b[5] | b[6], 0);
        EXPECT_EQ(b[7], c.firstPayload);
    }
    EXPECT_EQ(VeskMacroBlock(12, data)->at(8), 0xAA);  // macro data follows the index
    // The gun block puts its last argument after 36 payload bytes, at byte 43.
    EXPECT_EQ(VeskGunBlock(data, 9)[7 + 36], 9);
    // Indices out of range give no block: lift-off takes 1-2, matrix 1-3 and macro 1-255. A
    // general length is accepted up to kVeskMaxGeneralLen inclusive.
    EXPECT_FALSE(VeskLodBlock(3, data));
    EXPECT_FALSE(VeskMatrixBlock(4, data));
    EXPECT_FALSE(VeskMacroBlock(0, data));
    EXPECT_FALSE(VeskMacroBlock(256, data));
    EXPECT_FALSE(VeskGeneralBlock(VeskVariant(2), 1, data, kVeskMaxGeneralLen + 1));
    EXPECT_TRUE(VeskGeneralBlock(VeskVariant(2), 1, data, kVeskMaxGeneralLen));
}

TEST(VeskProtocol, DpiLevelOfTypeFourCountsOverTenLevels) {
    // byte 3: bits 0-3 levels in use, bits 4-7 current position from 1.
    const std::pair<uint8_t, std::optional<int>> cases[] = {{0x16, 0},
                                                            {0x66, 5},
                                                            {0x76, std::nullopt},
                                                            {0x06, std::nullopt},
                                                            {0xAA, 9},
                                                            {0xBF, std::nullopt},
                                                            {0xFF, std::nullopt},
                                                            {0x10, std::nullopt}};
    // The level count comes from byte 3 alone, so the count of 6 passed below plays no part. For
    // example, 0xAA means position 10 of 10 levels and gives 9. 0x76 means position 7 of only 6
    // levels and fails, and 0x06 (position 0) fails too.
    for (auto [byte3, level] : cases) {
        uint8_t g[kVeskReadSize] = {};
        g[3] = byte3;
        g[4] = 0xFF;  // the mask plays no part in type 4
        EXPECT_EQ(VeskDecodeDpiLevel(g, true, 6), level) << int(byte3);
    }
}

TEST(VeskProtocol, DpiLevelOfOtherTypesCountsEnabledLevels) {
    struct Case {
        uint8_t byte3, mask;
        int count;
        std::optional<int> level;
    };
    // A set bit of the byte 4 mask switches a level off. The high nibble of byte 3 picks the n-th
    // enabled level. For 0x30 with mask 0x02 the enabled levels are 0, 2 and 3, and the third is
    // 3. A position past the enabled levels falls back to the position itself when it is below the
    // count.
    const Case cases[] = {
        {0x10, 0x00, 6, 0},              // first enabled
        {0x30, 0x02, 6, 3},              // level 1 off: 3rd enabled is level 3
        {0x20, 0x07, 6, 4},              // levels 0-2 off
        {0x00, 0x00, 6, 0},              // position 0: the position itself
        {0x50, 0x3C, 6, 5},              // only 0, 1 enabled: position 5 itself
        {0x70, 0xFF, 6, std::nullopt},   // nothing enabled, position 7 beyond 6 levels
        {0x20, 0xFF, 10, 9},             // levels 8, 9 have no mask bit: the 2nd enabled is level 9
        {0x40, 0x00, 0, std::nullopt},   // no sensor levels
        {0xF0, 0x00, 12, std::nullopt},  // counts beyond ten are cut
    };
    for (const Case& c : cases) {
        uint8_t g[kVeskReadSize] = {};
        g[3] = c.byte3;
        g[4] = c.mask;
        EXPECT_EQ(VeskDecodeDpiLevel(g, false, c.count), c.level) << int(c.byte3) << "/" << int(c.mask);
    }
}

TEST(VeskProtocol, LiftOffLevels) {
    uint8_t g[kVeskReadSize] = {};
    // The byte 122/123 pair follows the same rule. With 0x30/0x05, levels 0 and 2 are off, the
    // enabled levels are 1, 3 and 4, and the third is 4. Here position 0 fails instead of giving
    // 0.
    const std::tuple<uint8_t, uint8_t, std::optional<int>> general[] = {{0x10, 0x00, 0},
                                                                        {0x30, 0x05, 4},
                                                                        {0x00, 0x00, std::nullopt},
                                                                        {0x90, 0x00, std::nullopt},
                                                                        {0x20, 0xFE, std::nullopt}};
    for (auto [b122, b123, level] : general) {
        g[122] = b122, g[123] = b123;
        EXPECT_EQ(VeskDecodeLodLevelFromGeneral(g), level) << int(b122) << "/" << int(b123);
    }
    // The high nibble of block byte 1 is the position from 1, and positions 0 and 1 both give
    // level 0. 0xB6 is position 11, beyond ten levels, so it fails.
    const std::pair<uint8_t, std::optional<int>> block[] = {
        {0x00, 0}, {0x16, 0}, {0x36, 2}, {0xA6, 9}, {0xB6, std::nullopt}};
    for (auto [b1, level] : block) {
        uint8_t lod[kVeskLodBlockSize] = {1, b1};
        EXPECT_EQ(VeskDecodeLodLevelFromBlock(lod), level) << int(b1);
    }
}

TEST(VeskProtocol, IdentityAndModeAnswers) {
    const uint8_t dev[4] = {1, 2, 3, 4};
    const uint8_t zero[4] = {};
    const uint8_t same[4] = {1, 2, 3, 4};
    const uint8_t other[4] = {1, 2, 3, 5};
    EXPECT_TRUE(VeskIdentityMatches(zero, dev));
    EXPECT_TRUE(VeskIdentityMatches(zero, zero));
    EXPECT_TRUE(VeskIdentityMatches(same, dev));
    // other differs from dev only in its last byte, and that alone refuses the match.
    EXPECT_FALSE(VeskIdentityMatches(other, dev));
    EXPECT_FALSE(VeskIdentityMatches(same, zero));
}

TEST(VeskProtocol, DpiCodesOfAGeneralBlock) {
    uint8_t g[kVeskReadSize] = {};
    g[2] = 0x84;  // separate X/Y
    // Mask 0xFE switches off every level but 0, whose X and Y codes are bytes 5 and 6.
    g[4] = 0xFE;
    g[5] = 10, g[6] = 11;
    auto codes = VeskDpiCodesFromGeneral(g, false);
    ASSERT_EQ(codes.size(), 8u);
    EXPECT_TRUE(codes[0].enabled);
    EXPECT_FALSE(codes[1].enabled);
    EXPECT_EQ(codes[0].x, 10);
    EXPECT_EQ(codes[0].y, 11);
    uint8_t t4[kVeskReadSize] = {};
    // On type 4 there are ten codes, and the low nibble 3 of byte 3 enables levels 0-2. Each
    // level's 16-bit code has its low byte at 5+i and its high byte at 15+i, so level 9 reads
    // 0x1234 for both X and Y.
    t4[3] = 0x13;
    t4[5 + 9] = 0x34, t4[15 + 9] = 0x12;
    codes = VeskDpiCodesFromGeneral(t4, true);
    ASSERT_EQ(codes.size(), 10u);
    EXPECT_TRUE(codes[2].enabled);
    EXPECT_FALSE(codes[3].enabled);
    EXPECT_EQ(codes[9].x, 0x1234);
    EXPECT_EQ(codes[9].y, 0x1234);
}
