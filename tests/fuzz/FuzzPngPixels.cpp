// Skin pictures (which a user may replace) through the program's PNG decoder.
#include <vector>

#include "core/platform/PngPixels.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel::platform;
    tarsel::fuzz::Prepare();
    std::vector<uint32_t> pixels;
    PngInfo info;
    (void)DecodePng(
        data, size, 4 << 20,
        [&pixels](const PngInfo& i, size_t* stride) {
            pixels.assign(size_t{i.width} * i.height, 0);
            *stride = size_t{i.width} * 4;
            return reinterpret_cast<uint8_t*>(pixels.data());
        },
        &info);
    return 0;
}
