// The configuration loaders over a fuzzed cfg.ini: the general options, every family section the
// selectors enable (sensor table, key tables, keyboard and pad sections) and the language and skin
// lists with a fuzzed lang.ini (the input's second part after a line "#--lang.ini--").
#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tarsel::platform::IniFile;
    tarsel::fuzz::Prepare();
    auto [cfgBytes, langBytes] = tarsel::fuzz::Split(tarsel::fuzz::Bytes(data, size), "\n#--lang.ini--\n");
    const IniFile cfg = IniFile::Parse(cfgBytes);
    const IniFile lang = IniFile::Parse(langBytes);
    tarsel::app::LoadGeneralConfig(cfg, tarsel::fuzz::Scratch());
    tarsel::app::LoadLangSkinLists(cfg, lang);
    (void)tarsel::app::SkinFolder(tarsel::fuzz::Scratch());
    (void)tarsel::app::TextFilePath(tarsel::fuzz::Scratch());
    tarsel::app::ResetLog();  // Debug=1 or 2 in the file set it up
    return 0;
}
