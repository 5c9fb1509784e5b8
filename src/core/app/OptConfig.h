#pragma once
// General options of cfg.ini section OPT and the language and skin lists.
// (Filled by the general configuration loader; see app/Config.h.)

namespace tarsel::app {

struct OptConfig {
    // fields of section OPT, in the order the loader reads them
};

struct LangSkinLists {
    // language and skin lists, lang.ini values
};

}  // namespace tarsel::app
