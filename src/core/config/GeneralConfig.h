#pragma once
// Loading of the general configuration (cfg.ini section OPT) and of the language and skin lists
// (cfg.ini Skins%d / Lang%d with lang.ini in the settings folder). Problems are shown through the
// message hook (caption "Error") and loading always carries on with defaults.
#include <string>
#include <vector>

#include "core/config/OptConfig.h"
#include "core/platform/IniFile.h"

namespace tarsel::app {

// Full path of cfg.ini in `programFolder` (matched without regard to case).
std::string CfgPath(const std::string& programFolder);

// Clears gVar, reads Debug/Title/Ver, sets up the log (logFolder + "Log.txt"), reads every other OPT
// key in file-format order, computes the combined flag and loads the mouse, keyboard and pad
// sections that the family selectors enable. Never fails.
void LoadGeneralConfig(const platform::IniFile& cfg, const std::string& logFolder);
// Same, reading cfg.ini from the program folder (a missing file gives every default).
void LoadGeneralConfig(const std::string& programFolder, const std::string& logFolder);

// Reads PlaySound (lang.ini), HideDrvOpt (cfg.ini) and, when HideDrvOpt bit 0 is clear, the skin
// list, SkinsIndex, the language list and LangIndex into gVar.lists. An out-of-range index is
// reported and replaced by 0 (the first entry).
void LoadLangSkinLists(const platform::IniFile& cfg, const platform::IniFile& langIni);
// `configFolder` holds lang.ini (platform::ProductConfigFolder).
void LoadLangSkinLists(const std::string& programFolder, const std::string& configFolder);
// The language entry for a locale such as "de_AT.UTF-8@euro", used when lang.ini has no LangIndex:
// the entry whose folder is the locale's language and territory ("de_AT") before one whose folder
// is the language alone ("de"), folders compared without regard to case; 0 (the first entry) when
// none matches, for "C" and "POSIX" too.
int LangIndexForLocale(const ListEntry* langs, int count, const std::string& locale);
// The same for the desktop's languages in order of preference (DesktopLanguages): the entry of the
// first one the product has; 0 when it has none of them.
int LangIndexForLocales(const ListEntry* langs, int count, const std::vector<std::string>& locales);
// The desktop's locale for messages: the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty.
std::string DesktopLocale();
// The desktop's languages for messages, most wanted first, as gettext reads them: each entry of the
// colon-separated LANGUAGE, then DesktopLocale(). LANGUAGE counts only where the locale is not "C"
// or "POSIX" (nor C.UTF-8), which asks for the program's own texts.
std::vector<std::string> DesktopLanguages();

// Folder of the skin pictures: program folder + selected skin folder + '/', or program folder +
// "skins/" when the skin list is empty.
std::string SkinFolder(const std::string& programFolder);
// The language file: program folder + "Text/<folder>/text.xml" with the selected language, or
// program folder + "text.xml" when the language list is empty.
std::string TextFilePath(const std::string& programFolder);

}  // namespace tarsel::app
