/*
 * Converts the record's UTF-16LE name and sound fields to and from UTF-8 through the wide-text
 * helpers, passing the name's 19-character limit when setting it.
 */
#include "core/profiles/ProfileRecord.h"

#include "core/platform/WideText.h"

namespace tarsel::profiles {

std::string ProfileRecord::Name() const { return GetWideField(szName); }
void ProfileRecord::SetName(std::string_view utf8) { SetWideField(szName, utf8, kProfileNameMax); }
std::string ProfileRecord::SoundPath() const { return GetWideField(szSound); }
void ProfileRecord::SetSoundPath(std::string_view utf8) { SetWideField(szSound, utf8); }

}  // namespace tarsel::profiles
