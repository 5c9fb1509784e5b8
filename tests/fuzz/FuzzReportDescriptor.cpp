// HID report descriptors as a device (or the kernel) hands them over.
#include "core/device/transport/ReportDescriptor.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarsel::fuzz::Prepare();
    (void)tarsel::device::ParseReportDescriptor(data, size);
    return 0;
}
