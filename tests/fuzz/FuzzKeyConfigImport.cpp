// A .kyg key configuration imported: its check, its macro slots stored under OrgMac/, the default
// key tables rebuilt from it and the current profile's mouse area set up again.
#include "core/platform/SafeWrite.h"
#include "core/profiles/ProfileExport.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel;
    fuzz::Prepare();
    fuzz::ClearScratch();
    const std::string path = fuzz::PutFile("import.kyg", fuzz::Bytes(data, size));
    keys::MacroList.Clear();
    keys::BulletList.Clear();
    profiles::CProfileStore store(fuzz::Scratch());
    store.SetFileWriter(platform::WriteReplacingUnsynced);  // no disk flush per input
    store.StartUp(1, "Profile", "");
    profiles::ImportKeyConfigFile(store, path, fuzz::Scratch(), [](profiles::ProfileRecord&) {});
    keys::MacroList.Clear();
    keys::BulletList.Clear();
    return 0;
}
