/*
 * Holds the program folder and an optional skin-folder override, each stored with a trailing slash
 * or left empty, and builds every skin and device picture path from them. Until SetProgramFolder
 * runs, the paths come out as bare names under "skins/".
 */
#include "gui/ui/SkinPaths.h"

#include "core/config/GlobalVars.h"
#include "core/platform/Folders.h"

namespace tarsel::gui {
namespace {
std::string g_programFolder;
std::string g_skinOverride;
}  // namespace

void SetProgramFolder(const std::string& folder) {
    g_programFolder = folder.empty() ? std::string() : platform::WithSlash(folder);
}

const std::string& ProgramFolder() { return g_programFolder; }

void SetSkinFolder(const std::string& folder) {
    g_skinOverride = folder.empty() ? std::string() : platform::WithSlash(folder);
}

std::string GetSkinFolder() {
    if (!g_skinOverride.empty()) return g_skinOverride;
    const auto& lists = app::gVar.lists;
    if (lists.nSkins > 0) {
        int index = lists.SkinsIndex;
        // An index outside the list falls back to the first skin rather than reading past the
        // list.
        if (index < 0 || index >= lists.nSkins) index = 0;
        return g_programFolder + lists.skins[index].folder + "/";
    }
    return g_programFolder + "skins/";
}

std::string FixedSkinFolder() { return g_programFolder + "skins/"; }

std::string SkinMaskPath(const std::string& stem) {
    // The .skn.png name is used only when that file exists; otherwise the .skn name is returned
    // without a check.
    const std::string png = platform::FindFileNoCase(FixedSkinFolder(), stem + ".skn.png");
    if (platform::FileExists(png)) return png;
    return platform::FindFileNoCase(FixedSkinFolder(), stem + ".skn");
}

std::string DevicePictureFolder() { return g_programFolder + "skins/mouse/"; }

}  // namespace tarsel::gui
