/*
 * Walks a HID report descriptor item by item, keeping the global state (with a bounded Push/Pop
 * stack), the local usages since the last main item and the collection depth. Each Input, Output
 * or Feature item inside a collection adds reportSize × reportCount bits to a total keyed by kind
 * and report id. That total is kept both for the current top-level collection and for the whole
 * descriptor. Closing a top-level collection turns its longest total of each kind into a byte
 * length; the whole-descriptor totals become the reports list. A fault stops the walk through
 * fail, which records the text with its byte offset and still lists the reports counted so far.
 */
#include "core/device/transport/ReportDescriptor.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace tarsel::device {

namespace {

// Item types and tags of the short item prefix byte: tag in bits 4-7, type in bits 2-3, size code in bits
// 0-1.
constexpr int kTypeMain = 0, kTypeGlobal = 1, kTypeLocal = 2;
// Under the prefix layout, 0x81 is Input, 0xA1 is Collection and 0xC0 is End Collection.
constexpr int kMainInput = 0x8, kMainOutput = 0x9, kMainCollection = 0xA, kMainFeature = 0xB,
              kMainEndCollection = 0xC;
// Under the prefix layout, 0x75 is Report Size and 0x95 is Report Count, each with one data byte,
// and 0x85 is Report ID.
constexpr int kGlobalUsagePage = 0x0, kGlobalReportSize = 0x7, kGlobalReportId = 0x8,
              kGlobalReportCount = 0x9, kGlobalPush = 0xA, kGlobalPop = 0xB;
constexpr int kLocalUsage = 0x0, kLocalUsageMin = 0x1;
constexpr uint8_t kLongItemPrefix = 0xFE;
// Bounds that no real descriptor reaches; beyond them the descriptor is treated as corrupt.
constexpr uint32_t kMaxReportSize = 1024;    // bits per field
constexpr uint32_t kMaxReportCount = 65535;  // fields per main item
// 65534 data bytes plus the id byte make 65535, the largest uint16_t. A collection's lengths
// therefore never reach the 0xFFFF cap.
constexpr uint64_t kMaxReportBits = 65534ull * 8;
constexpr int kMaxGlobalStack = 16;
constexpr int kMaxCollectionDepth = 32;  // nested collections

// Global state that Push copies whole onto the stack and Pop restores whole; reportId 0 stands for
// reports without an id.
struct Globals {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

enum Kind { kInput = 0, kOutput = 1, kFeature = 2 };

// Rounds bits up to whole bytes and adds the id byte: 64 bits give 9, 1 bit gives 2, 0 bits give
// 1.
uint16_t LengthFromBits(uint64_t bits) {
    uint64_t bytes = (bits + 7) / 8 + 1;  // plus the report id byte
    return static_cast<uint16_t>(std::min<uint64_t>(bytes, 0xFFFF));
}

}  // namespace

DescriptorParseResult ParseReportDescriptor(const uint8_t* data, size_t size) {
    DescriptorParseResult result;
    Globals g;
    std::vector<Globals> stack;
    std::vector<uint32_t> usages;  // local usages since the last main item (extended: page << 16 | usage)
    int depth = 0;
    HidCaps current;
    std::map<std::pair<int, uint32_t>, uint64_t>
        bits;  // (kind, report id) -> bits, in the current collection
    std::map<std::pair<int, uint32_t>, uint64_t> allBits;  // the same over the whole descriptor
    // The reports seen, listed when the parse ends (also when a fault stops it).
    auto listReports = [&] {
        // The map is ordered by kind and then id, so the list comes out sorted with one entry per
        // pair. The id fits a byte because only ids 1..255 are accepted.
        result.reports.clear();
        for (const auto& [key, n] : allBits)
            result.reports.push_back(
                {static_cast<HidReportKind>(key.first), static_cast<uint8_t>(key.second), LengthFromBits(n)});
    };

    // Callers write "return fail(...), result;", so the returned result carries the error, the
    // collections closed so far and the listed reports.
    auto fail = [&](size_t pos, const char* what) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s at byte %zu", what, pos);
        result.error = buf;
        listReports();
    };

    size_t pos = 0;
    while (pos < size) {
        uint8_t prefix = data[pos];
        if (prefix == kLongItemPrefix) {
            // A long item is the 0xFE prefix, a data length byte, a tag byte and that many data
            // bytes. Both header bytes must exist before the length is read, and the whole item is
            // skipped.
            if (pos + 2 >= size) return fail(pos, "truncated long item"), result;
            size_t len = data[pos + 1];
            if (pos + 3 + len > size) return fail(pos, "truncated long item"), result;
            pos += 3 + len;
            continue;
        }
        int sizeCode = prefix & 0x3;
        // Size code 3 means four data bytes, not three.
        size_t len = sizeCode == 3 ? 4 : static_cast<size_t>(sizeCode);
        int type = (prefix >> 2) & 0x3;
        int tag = prefix >> 4;
        if (pos + 1 + len > size) return fail(pos, "item runs past the end"), result;
        uint32_t value = 0;
        // Data bytes follow the prefix in little-endian order: bytes FF 00 give 0x00FF.
        for (size_t i = 0; i < len; ++i) value |= static_cast<uint32_t>(data[pos + 1 + i]) << (8 * i);
        size_t itemPos = pos;
        pos += 1 + len;

        if (type == kTypeGlobal) {
            switch (tag) {
                case kGlobalUsagePage:
                    // Keeps only the low 16 bits; they become the high half of the usages that
                    // follow.
                    g.usagePage = value & 0xFFFF;
                    break;
                case kGlobalReportSize:
                    if (value > kMaxReportSize) return fail(itemPos, "report size out of range"), result;
                    g.reportSize = value;
                    break;
                case kGlobalReportId:
                    // An id of 0 or above 255 stops the parse. Any accepted id marks the whole
                    // descriptor as using report ids.
                    if (value == 0 || value > 255) return fail(itemPos, "report id out of range"), result;
                    g.reportId = value;
                    result.usesReportIds = true;
                    break;
                case kGlobalReportCount:
                    if (value > kMaxReportCount) return fail(itemPos, "report count out of range"), result;
                    g.reportCount = value;
                    break;
                case kGlobalPush:
                    if (stack.size() >= kMaxGlobalStack) return fail(itemPos, "push stack overflow"), result;
                    stack.push_back(g);
                    break;
                case kGlobalPop:
                    if (stack.empty()) return fail(itemPos, "pop without push"), result;
                    g = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;  // logical/physical ranges and units do not affect lengths
            }
        } else if (type == kTypeLocal) {
            if (tag == kLocalUsage || tag == kLocalUsageMin) {
                // A four-byte usage already carries its page in the high half. A shorter one is
                // combined with the current page, so Usage Page 0xFF00 followed by Usage 0x01
                // gives 0xFF000001.
                uint32_t u = len == 4 ? value : ((g.usagePage << 16) | (value & 0xFFFF));
                usages.push_back(u);
            }
        } else if (type == kTypeMain) {
            switch (tag) {
                case kMainCollection:
                    if (depth == 0) {
                        // A top-level collection takes the first usage given before it, or the
                        // current page with usage 0 when there is none.
                        uint32_t u = usages.empty() ? (g.usagePage << 16) : usages.front();
                        current = HidCaps{};
                        current.usagePage = static_cast<uint16_t>(u >> 16);
                        current.usage = static_cast<uint16_t>(u & 0xFFFF);
                        bits.clear();
                    }
                    if (depth >= kMaxCollectionDepth)
                        return fail(itemPos, "collections nested too deep"), result;
                    ++depth;
                    break;
                case kMainEndCollection:
                    if (depth == 0) return fail(itemPos, "end collection without collection"), result;
                    if (--depth == 0) {
                        // Takes the longest total per kind over all report ids: input id 1 of 64
                        // bits and id 2 of 16 bits give inputLen 9. A kind with no report gives 0,
                        // not the 1 that LengthFromBits would give.
                        uint64_t longest[3] = {0, 0, 0};
                        bool any[3] = {false, false, false};
                        for (const auto& [key, n] : bits) {
                            longest[key.first] = std::max(longest[key.first], n);
                            any[key.first] = true;
                        }
                        current.inputLen = any[kInput] ? LengthFromBits(longest[kInput]) : 0;
                        current.outputLen = any[kOutput] ? LengthFromBits(longest[kOutput]) : 0;
                        current.featureLen = any[kFeature] ? LengthFromBits(longest[kFeature]) : 0;
                        result.collections.push_back(current);
                    }
                    break;
                case kMainInput:
                case kMainOutput:
                case kMainFeature:
                    // Main items outside any collection add nothing to any length.
                    if (depth > 0) {
                        int kind = tag == kMainInput ? kInput : tag == kMainOutput ? kOutput : kFeature;
                        // Totals are kept per report id, so the fields of one id add up while
                        // different ids stay apart.
                        uint64_t& n = bits[{kind, g.reportId}];
                        n += static_cast<uint64_t>(g.reportSize) * g.reportCount;
                        // Only the per-collection total is bounded here. The whole-descriptor
                        // total may sum several collections and is capped by LengthFromBits.
                        if (n > kMaxReportBits) return fail(itemPos, "report too long"), result;
                        allBits[{kind, g.reportId}] += static_cast<uint64_t>(g.reportSize) * g.reportCount;
                    }
                    break;
                default:
                    break;
            }
            // Local items apply only to the next main item of any kind, so the usages are dropped
            // after each one.
            usages.clear();
        }
        // type 3 (reserved) items are skipped
    }
    // An unclosed collection is reported at offset size, and its partial counts never enter
    // collections.
    if (depth != 0) return fail(size, "collection not closed"), result;
    listReports();
    return result;
}

uint16_t ReportLength(const DescriptorParseResult& r, HidReportKind kind, uint8_t id) {
    // Returns the first entry matching kind and id; listReports makes each pair unique.
    for (const HidReportInfo& i : r.reports)
        if (i.kind == kind && i.id == id) return i.length;
    return 0;
}

}  // namespace tarsel::device
