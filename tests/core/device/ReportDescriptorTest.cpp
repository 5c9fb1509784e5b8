/*
 * Parses HID report descriptors from hex fixtures and checks the top-level collections, the
 * lengths of single reports, and the errors that broken input yields. A collection's input, output
 * and feature length is the longest report of that kind plus one byte for the report id, whether
 * or not the descriptor uses ids. ReportLength then looks up one report by kind and id. Bad bytes
 * appended to a good mouse descriptor must stop the parse with a message and keep the collection
 * that was already closed before them.
 */
#include <gtest/gtest.h>

#include "DeviceTestUtil.h"
#include "core/device/transport/ReportDescriptor.h"

using namespace tarsel::device;
using tarsel::test::LoadHexFixture;

namespace {
// Joins the TARSEL_FIXTURES folder, the hid subfolder and the fixture's file name.
std::string Fixture(const char* name) { return std::string(TARSEL_FIXTURES) + "/hid/" + name; }

// One expected top-level collection: usage page and usage, then the input, output and feature
// lengths in bytes, with the report id byte included.
struct Expected {
    uint16_t page, usage, in, out, feature;
};
}  // namespace

TEST(ReportDescriptor, TopLevelCollectionsWithLengthsCountingTheReportIdByte) {
    struct Case {
        const char* file;
        bool ids;
        std::vector<Expected> collections;
    } cases[] = {
        // 3 bytes of input without report ids still count one byte for the id.
        {"boot_mouse.hex", false, {{0x01, 0x02, 4, 0, 0}}},
        {"keyboard_multi_id.hex",
         true,
         {{0x01, 0x06, 9, 2, 0}, {0x0C, 0x01, 3, 0, 0}, {0x01, 0x80, 2, 0, 0}}},
        // The longest feature report (519 bytes) wins over the 5-byte one; Push/Pop keeps report id 7 local.
        {"vendor_device.hex", true, {{0xFF00, 0x01, 8, 0, 520}}},
        {"vendor_extended_usage.hex", false, {{0xFF60, 0x61, 33, 33, 0}}},
    };
    // Every fixture must parse without error, report whether it uses ids, and list its collections
    // in descriptor order. A wrong count ends the whole test before the inner loop could index
    // past the end of r.collections.
    for (const auto& c : cases) {
        DescriptorParseResult r = ParseReportDescriptor(LoadHexFixture(Fixture(c.file)));
        EXPECT_EQ(r.error, "") << c.file;
        EXPECT_EQ(r.usesReportIds, c.ids) << c.file;
        ASSERT_EQ(r.collections.size(), c.collections.size()) << c.file;
        for (size_t i = 0; i < c.collections.size(); ++i) {
            const HidCaps& got = r.collections[i];
            const Expected& e = c.collections[i];
            EXPECT_EQ(got.usagePage, e.page) << c.file << " #" << i;
            EXPECT_EQ(got.usage, e.usage) << c.file << " #" << i;
            EXPECT_EQ(got.inputLen, e.in) << c.file << " #" << i;
            EXPECT_EQ(got.outputLen, e.out) << c.file << " #" << i;
            EXPECT_EQ(got.featureLen, e.feature) << c.file << " #" << i;
        }
    }
}

TEST(ReportDescriptor, MalformedDescriptorsStopWithAMessageAndKeepFinishedCollections) {
    std::vector<uint8_t> good = LoadHexFixture(Fixture("boot_mouse.hex"));
    struct Case {
        std::vector<uint8_t> tail;
        const char* error;
    } cases[] = {
        {{0x26, 0xFF}, "item runs past the end"},
        {{0xC0}, "end collection without collection"},
        {{0xB4}, "pop without push"},
        {{0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}, "collection not closed"},
        {{0x85, 0x00}, "report id out of range"},
        {{0x77, 0x00, 0x00, 0x01, 0x00}, "report size out of range"},
        {{0xFE, 0x05, 0x00, 0x01}, "truncated long item"},
    };
    // Descriptors that nest too deep or claim reports no device sends.
    std::vector<uint8_t> pushes(17, 0xA4);
    std::vector<uint8_t> nested = {0x05, 0x01, 0x09, 0x02};
    // Thirty-three collections are opened in a row after the usage and none is closed, so the
    // nesting limit is passed before the end of the descriptor.
    for (int i = 0; i < 33; ++i) nested.insert(nested.end(), {0xA1, 0x00});
    const Case limits[] = {
        {pushes, "push stack overflow"},
        {nested, "collections nested too deep"},
        {{0x97, 0x00, 0x00, 0x01, 0x00}, "report count out of range"},
        // 65535 fields of 8 bits: one byte more than a report can hold.
        {{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, 0xFF, 0xFF, 0xB1, 0x02, 0xC0},
         "report too long"},
    };
    // The limit cases are joined to the syntax cases so both go through the same check.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(limits), std::end(limits));
    // Each bad tail follows the whole good mouse descriptor. The error is searched for as a
    // substring, and the mouse's one finished collection, with its 4 input bytes, must survive the
    // failure.
    for (const auto& c : all) {
        std::vector<uint8_t> d = good;
        d.insert(d.end(), c.tail.begin(), c.tail.end());
        DescriptorParseResult r = ParseReportDescriptor(d);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        ASSERT_EQ(r.collections.size(), 1u) << c.error;
        EXPECT_EQ(r.collections[0].inputLen, 4);
    }
    // A null buffer of length zero yields no collections.
    EXPECT_TRUE(ParseReportDescriptor(nullptr, 0).collections.empty());
}

TEST(ReportDescriptor, LongItemsAreSkipped) {
    // The long item in front carries data bytes that must be stepped over, so that the mouse after
    // it still parses with usage 0x02.
    std::vector<uint8_t> d = {0xFE, 0x02, 0x10, 0xAA, 0xBB};
    std::vector<uint8_t> mouse = LoadHexFixture(Fixture("boot_mouse.hex"));
    d.insert(d.end(), mouse.begin(), mouse.end());
    DescriptorParseResult r = ParseReportDescriptor(d);
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.collections.size(), 1u);
    EXPECT_EQ(r.collections[0].usage, 0x02);
}

// A device answers a feature request with the whole report, whose length only the descriptor knows.
TEST(ReportDescriptor, EveryReportIsListedWithItsOwnLength) {
    // vendor_device declares three reports: feature ids 5 and 4 and input id 7. Each length
    // includes the id byte, so the 519-byte feature report gives 520.
    DescriptorParseResult r = ParseReportDescriptor(LoadHexFixture(Fixture("vendor_device.hex")));
    EXPECT_EQ(ReportLength(r, HidReportKind::kFeature, 5), 6);
    EXPECT_EQ(ReportLength(r, HidReportKind::kFeature, 4), 520);
    EXPECT_EQ(ReportLength(r, HidReportKind::kInput, 7), 8);
    EXPECT_EQ(ReportLength(r, HidReportKind::kInput, 5), 0);  // id 5 is a feature report only
    EXPECT_EQ(r.reports.size(), 3u);

    // Report 1 of the keyboard has both an input and an output report, and each is found under its
    // own kind with its own length.
    DescriptorParseResult kb = ParseReportDescriptor(LoadHexFixture(Fixture("keyboard_multi_id.hex")));
    EXPECT_EQ(ReportLength(kb, HidReportKind::kInput, 1), 9);
    EXPECT_EQ(ReportLength(kb, HidReportKind::kOutput, 1), 2);
    EXPECT_EQ(ReportLength(kb, HidReportKind::kInput, 2), 3);
    // Without report ids the one report has id 0.
    DescriptorParseResult mouse = ParseReportDescriptor(LoadHexFixture(Fixture("boot_mouse.hex")));
    EXPECT_EQ(ReportLength(mouse, HidReportKind::kInput, 0), 4);
}
