// text.xml in any encoding: detection, decoding and the text loader.
#include "core/platform/Texts.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarsel::fuzz::Prepare();
    const std::string_view bytes = tarsel::fuzz::Bytes(data, size);
    (void)tarsel::app::DetectXmlEncoding(bytes);
    (void)tarsel::app::DecodeXmlFile(bytes);
    tarsel::app::LoadTextsFromBytes(bytes);
    return 0;
}
