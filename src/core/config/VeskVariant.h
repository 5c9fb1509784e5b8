#pragma once
// The one decoder of the mouse type word (the MsFw option): which Vesk protocol variant the
// configured mouse speaks. Its parts switch behaviour all through the mouse family, from the
// section loader to the device code; every reader asks this type instead of testing bits:
//   whole word non-zero      a Vesk mouse is configured
//   low nibble 1             40 ms between a query's command and its answer instead of 20 ms
//   low nibble 2             macro limits 10 and 10, recoil macros start at buffer 11
//   low nibble 3             lighting encoding E; a full write clears general byte 114 instead of 122
//   low nibble 4 ("type 4")  data report id 6; 158-byte general block with ten DPI levels and 16-bit
//                            codes; lift-off in separate blocks or SetLOD2; notification variant A;
//                            up to 20 macro buffers
//   bits 4-7 non-zero        gun variant: two modes, gun data, mode 2 forced to report-rate code 2
//   bits 8 and up            lighting encoder selection (0 A, 2 C, 3 D, any other B); non-zero also
//                            means the section carries the DpiSW / DpiSW2 keys
#include <cstddef>
#include <cstdint>

namespace tarsel::config {

struct VeskVariant {
    uint32_t msFw = 0;

    constexpr explicit VeskVariant(uint32_t type = 0) : msFw(type) {}
    constexpr explicit VeskVariant(int type) : msFw(static_cast<uint32_t>(type)) {}

    constexpr bool Configured() const { return msFw != 0; }
    constexpr int LowNibble() const { return static_cast<int>(msFw & 0x0F); }
    constexpr bool IsType4() const { return LowNibble() == 4; }
    constexpr bool IsGun() const { return (msFw & 0xF0) != 0; }
    // The lighting encoder selection: the whole word above bit 7.
    constexpr int LightEncoder() const { return static_cast<int>(msFw >> 8); }
    // The section's DpiSW / DpiSW2 keys are read.
    constexpr bool ReadsDpiSw() const { return LightEncoder() != 0; }
    // Pause between a query's command and the read of its answer, in ms: the firmware needs it to
    // prepare the answer; slow variants (low nibble 1) need twice as long.
    constexpr uint32_t StepDelayMs() const { return LowNibble() == 1 ? 40 : 20; }
    // Report id of the 520-byte data reports.
    constexpr uint8_t DataReportId() const { return IsType4() ? 6 : 4; }
    // Bytes of the general block the program writes.
    constexpr size_t GeneralWriteSize() const { return IsType4() ? 158 : 140; }
    // Length byte (block byte 2) of a general block write.
    constexpr uint8_t GeneralLengthByte() const { return IsType4() ? 0x9F : 0x7B; }
};

// The variant of the configured mouse (gVar.opt.MsFw).
VeskVariant ConfiguredVeskVariant();

}  // namespace tarsel::config
