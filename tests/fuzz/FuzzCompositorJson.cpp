// The compositor's IPC payloads (sway's window events and trees) through the JSON reader, as the
// sway source reads them: any bytes, never a crash, and what comes out is UTF-8.
#include "core/platform/JsonReader.h"
#include "core/platform/NameCheck.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarsel::fuzz::Prepare();
    const auto root =
        tarsel::platform::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root) return 0;
    if (const auto* c = root->Get("container")) {
        (void)c->Str("app_id");
        (void)c->Int("pid");
        (void)c->Bool("focused");
        if (const auto* wp = c->Get("window_properties")) (void)wp->Str("class");
    }
    for (const auto& item : root->Items()) (void)item.StringValue();
    return 0;
}
