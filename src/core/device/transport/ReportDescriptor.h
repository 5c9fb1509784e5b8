#pragma once
// HID report descriptor parsing: the top-level collections of an interface with their usage and
// their input, output and feature report lengths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/device/transport/HidTypes.h"

namespace tarsel::device {

struct DescriptorParseResult {
    std::vector<HidCaps> collections;  // one per top-level (application) collection, in order
    std::string error;                 // empty when the descriptor was read to its end without fault
    bool usesReportIds = false;        // some report carries a report id (input reports then start with it)
};

// Parses a report descriptor. A malformed descriptor (item running past the end, unbalanced
// collections, Pop without Push, report size or count out of range) stops the parse; the
// collections completed before the fault are still returned together with the error text.
DescriptorParseResult ParseReportDescriptor(const uint8_t* data, size_t size);
inline DescriptorParseResult ParseReportDescriptor(const std::vector<uint8_t>& d) {
    return ParseReportDescriptor(d.data(), d.size());
}

}  // namespace tarsel::device
