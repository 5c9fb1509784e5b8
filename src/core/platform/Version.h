#pragma once
// The program's version: the project version the build was made from ("0.1.0").

namespace tarsel::platform {

const char* ProgramVersion();

}  // namespace tarsel::platform
