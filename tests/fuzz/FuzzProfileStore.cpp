// pro.dct and curid.dct as the store finds them in the user data folder: the first 4 bytes of the
// input are curid.dct, the rest pro.dct (inputs of the right size exercise the record checks).
#include "core/platform/SafeWrite.h"
#include "core/profiles/ProfileStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel;
    fuzz::Prepare();
    fuzz::ClearScratch();
    const std::string_view in = fuzz::Bytes(data, size);
    fuzz::PutFile(profiles::kCurIdFileName, in.substr(0, std::min<size_t>(4, in.size())));
    fuzz::PutFile(profiles::kProFileName, in.size() > 4 ? in.substr(4) : std::string_view());
    profiles::CProfileStore store(fuzz::Scratch());
    store.SetFileWriter(platform::WriteReplacingUnsynced);  // no disk flush per input
    store.StartUp(3, "Profile", "");
    for (const auto& r : store.List()) (void)r->Name();
    store.SaveAll();  // and read back what was written
    profiles::CProfileStore again(fuzz::Scratch());
    again.SetFileWriter(platform::WriteReplacingUnsynced);
    if (again.Load() != static_cast<int>(std::min<size_t>(store.List().Count(), profiles::kProfileSlots)))
        __builtin_trap();
    return 0;
}
