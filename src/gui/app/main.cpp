// tarsel: the window program.
#include "gui/app/AppMain.h"

int main(int argc, char** argv) { return tarsel::gui::RunTarsel(argc, argv); }
