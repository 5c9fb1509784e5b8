#pragma once
// HID report descriptor parsing: the top-level collections of an interface with their usage and
// their input, output and feature report lengths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/device/transport/HidTypes.h"

namespace tarsel::device {

// One report the descriptor defines: its kind, its id (0 when the device numbers no reports) and its
// length in bytes counted as HidCaps counts them (with the report id byte).
enum class HidReportKind { kInput, kOutput, kFeature };
struct HidReportInfo {
    HidReportKind kind = HidReportKind::kInput;
    uint8_t id = 0;
    uint16_t length = 0;
};

struct DescriptorParseResult {
    std::vector<HidCaps> collections;    // one per top-level (application) collection, in order
    std::vector<HidReportInfo> reports;  // every report of the descriptor, by kind and id
    std::string error;                   // empty when the descriptor was read to its end without fault
    bool usesReportIds = false;          // some report carries a report id (input reports then start with it)
};

// Parses a report descriptor. A malformed descriptor (item running past the end, unbalanced
// collections, Pop without Push, report size or count out of range) stops the parse; the
// collections completed before the fault are still returned together with the error text.
DescriptorParseResult ParseReportDescriptor(const uint8_t* data, size_t size);
inline DescriptorParseResult ParseReportDescriptor(const std::vector<uint8_t>& d) {
    return ParseReportDescriptor(d.data(), d.size());
}
// The length of report `id` of `kind` in a parse result, 0 when the descriptor has no such report.
uint16_t ReportLength(const DescriptorParseResult& r, HidReportKind kind, uint8_t id);

}  // namespace tarsel::device
