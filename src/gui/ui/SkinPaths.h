#pragma once
// Where the skin pictures are. Every folder string ends with '/'.
//   program folder          : set once at start-up (the folder holding cfg.ini)
//   fixed skin folder       : program folder + "skins/"  (dialog backgrounds, device pictures, masks)
//   device picture folder   : program folder + "skins/mouse/"
//   selected skin folder    : GetSkinFolder() (buttons, sliders, menus)
#include <string>

namespace tarsel::gui {

void SetProgramFolder(const std::string& folder);
const std::string& ProgramFolder();

// Overrides the selected skin folder (empty: back to the rule below).
void SetSkinFolder(const std::string& folder);
// The override when set; else program folder + folder name of the selected entry of the skin list
// + '/' when the list (gVar.lists) holds entries; else program folder + "skins/".
std::string GetSkinFolder();
std::string FixedSkinFolder();
std::string DevicePictureFolder();
// A lighting mask of the fixed skin folder by its stem ("ms_mk", "pd_mk"): "<stem>.skn.png", the
// name that says what the file holds; product folders of older versions name it "<stem>.skn", which
// is taken when the first is missing.
std::string SkinMaskPath(const std::string& stem);

}  // namespace tarsel::gui
