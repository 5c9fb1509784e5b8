// A .bkm profile file imported as a new profile, with its macro slots stored under Mac/ and BMac/.
#include "core/platform/SafeWrite.h"
#include "core/profiles/ProfileExport.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel;
    fuzz::Prepare();
    fuzz::ClearScratch();
    const std::string path = fuzz::PutFile("Fuzzed.bkm", fuzz::Bytes(data, size));
    keys::MacroList.Clear();
    keys::BulletList.Clear();
    profiles::CProfileStore store(fuzz::Scratch());
    store.SetFileWriter(platform::WriteReplacingUnsynced);  // no disk flush per input
    profiles::ImportProfile(store, path, fuzz::Scratch());
    keys::MacroList.Clear();
    keys::BulletList.Clear();
    return 0;
}
