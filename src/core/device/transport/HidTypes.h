#pragma once
// Types shared by every HID backend: handles, the capabilities of one top-level collection and the
// match callback that decides which interface a driver opens.
#include <cstdint>
#include <functional>
#include <string>

namespace tarsel::device {

// An open HID interface. 0 means "no handle". Handles are small numbers handed out by the transport;
// they are never reused while the process runs, so a stale handle cannot reach another device.
using HidHandle = uintptr_t;
constexpr HidHandle kNoHandle = 0;

// Desired access (argument 8 of OpenHidDevice). 0 is the library default (read and write).
constexpr uint32_t kAccessDefault = 0;
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kFileGenericRead = 0x00120089u;
constexpr uint32_t kFileGenericWrite = 0x00120116u;
// Flags (argument 9). Reads are always cancellable here, so the flag only documents the caller's intent.
constexpr uint32_t kFileFlagOverlapped = 0x40000000u;

// What the report descriptor says about one top-level collection. Report lengths are counted the
// way the original platform reports them: the longest report of that kind in the collection in
// bytes, plus one byte for the report id (also when the device uses no report ids); 0 when the
// collection has no report of that kind.
struct HidCaps {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t inputLen = 0;
    uint16_t outputLen = 0;
    uint16_t featureLen = 0;
};

// The match callback gets four integers describing a candidate collection:
//   1. usage page, 2. input report length, 3. output report length, 4. feature report length
// (lengths as in HidCaps) and returns nonzero to accept it.
using HidMatchFn = std::function<int(int usagePage, int inputLen, int outputLen, int featureLen)>;

// Device-interface name in the form the hotplug notices and the search texts use:
// "USB#VID_258a&PID_1007&MI_01#<instance>". Matching is a case-insensitive substring search.
std::string MakeInterfaceName(uint16_t vid, uint16_t pid, int interfaceNumber, const std::string& instance);

// Case-insensitive (ASCII) substring test.
bool ContainsNoCase(const std::string& haystack, const std::string& needle);

}  // namespace tarsel::device
