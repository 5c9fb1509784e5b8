/*
 * Defines the global record, paths and selections; ClearGlobalVars resets only gVar.
 */
#include "core/app/GlobalVars.h"

namespace tarsel::app {

GlobalVars gVar;
AppPaths gPaths;
int g_nCurMode = 0;
int g_nCurDpiLevel[3] = {0, 0, 0};
int g_nCurLODLevel[3] = {0, 0, 0};

void ClearGlobalVars() { gVar = GlobalVars{}; }

}  // namespace tarsel::app
