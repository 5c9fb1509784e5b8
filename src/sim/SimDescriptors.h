#pragma once
// Report descriptors of the emulated interfaces, built from the usual items.
#include <cstdint>
#include <vector>

namespace tarsel::sim {

// One vendor-page (0xFF00, usage 1) application collection with a single report of `bytes` data
// bytes (report id not counted) of the given kind.
enum class ReportKind { kInput, kOutput, kFeature };
std::vector<uint8_t> VendorCollection(uint8_t reportId, uint16_t bytes, ReportKind kind,
                                      uint16_t usagePage = 0xFF00, uint16_t usage = 1);
// A five-button boot-style mouse with wheel (report id 1: buttons, X, Y, wheel).
std::vector<uint8_t> BootMouseWithId();
// A keyboard: report 1 the boot keyboard (modifiers, reserved, six keys), report 2 a 16-bit consumer
// control collection of its own.
std::vector<uint8_t> KeyboardWithConsumer();

}  // namespace tarsel::sim
