#pragma once
// Qt's own texts (the buttons and labels of file dialogs and other standard dialogs) in the
// window's language, from the translations of the Qt installation.
#include <string>

namespace tarsel::gui {

// Installs Qt's translation for `language` ("de", "fr", "pt_BR"; a locale such as "de_AT.UTF-8"
// works too) on the application, in place of one installed before. English, an empty language or
// one Qt has no translation for give Qt's own English. True when a translation was installed.
bool InstallQtTranslations(const std::string& language);

// The language of the window's texts: the folder of the selected language entry of cfg.ini, or
// "" when the product lists no languages (its single text.xml).
std::string WindowLanguage();

}  // namespace tarsel::gui
