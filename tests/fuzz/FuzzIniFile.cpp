// cfg.ini, lang.ini and product files through the INI reader, in every encoding it detects.
#include "core/platform/IniFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tarsel::platform::IniFile;
    tarsel::fuzz::Prepare();
    const IniFile ini = IniFile::Parse(tarsel::fuzz::Bytes(data, size));
    for (const char* section : {"OPT", "MS", "KB", "Skins1", ""})
        for (const char* key : {"Title", "MsFw", "DPI1", "x", ""}) {
            (void)ini.GetString(section, key, "d", 8);
            (void)ini.GetString(section, key, "d", 600);
            (void)ini.GetInt(section, key, 7);
            (void)ini.HasKey(section, key);
        }
    return 0;
}
