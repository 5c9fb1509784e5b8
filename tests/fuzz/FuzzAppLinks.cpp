// app-links.conf through its reader: a file a user edits by hand, or that another version wrote.
// What parses must write back to text that parses to the same links.
#include <cstdlib>

#include "core/profiles/AppLinks.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tarsel::profiles::AppLinks;
    tarsel::fuzz::Prepare();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto links = AppLinks::Parse(text);
    if (!links) return 0;
    const auto again = AppLinks::Parse(links->Serialise());
    if (!again || again->links != links->links || again->desktopName != links->desktopName ||
        again->settleMs != links->settleMs)
        std::abort();
    tarsel::platform::ActiveApp app;
    app.exeName = app.windowClass = app.title = std::string(text.substr(0, 64));
    (void)links->Match(app);
    return 0;
}
