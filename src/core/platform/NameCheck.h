#pragma once
// One rule for the names a user gives to macros, recoil macros and profiles. Such a name becomes
// a file or folder name under the user data folder, is stored as UTF-16 in a record and is printed
// one per line by the command line, so it must be valid UTF-8, hold no folder separator ('/' or
// '\', the latter being the separator of the program's file-name formats and of exported files
// made elsewhere) and no control character, and must not be empty, "." or "..".
#include <optional>
#include <string>
#include <string_view>

namespace tarsel::platform {

// Why `name` cannot be used, as a message naming it: `what` "name" holds a control character;
// nullopt when it can be used. `what` is the kind of name ("Macro name", "Profile name", ...).
// The message shows the name through PrintableText.
std::optional<std::string> CheckName(std::string_view name, const char* what);

// `text` fit for one line of text output: control characters (C0, DEL, C1) are shown as \n, \r,
// \t or \xNN, each byte of invalid UTF-8 as \xNN; everything else is kept as it is.
std::string PrintableText(std::string_view text);

}  // namespace tarsel::platform
