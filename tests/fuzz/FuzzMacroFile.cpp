// Macro (.mcf) and recoil macro (.mcb) files in every form: plain, the older rotated form and the
// enciphered form, of any length, as the folder scan and `tarselctl macro show` read them.
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel;
    fuzz::Prepare();
    const std::string path = fuzz::PutFile("m.mcf", fuzz::Bytes(data, size));
    uint64_t fileSize = 0;
    std::optional<keys::MacroFileBytes> bytes = keys::ReadMacroFileBytes(path, &fileSize);
    if (!bytes) return 0;
    keys::MacroFileForm form{};
    for (const keys::StMacro& m :
         {keys::DecodeMacroFileForScan(bytes->data(), keys::CurrentMacroKey(), &form),
          keys::DecodeMacroFile(bytes->data())}) {
        (void)m.Name();
        (void)m.EventCount();
        (void)keys::FormatMacroEvents(m, false);
        (void)keys::FormatMacroEvents(m, true);
    }
    return 0;
}
