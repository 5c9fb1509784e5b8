// The same start as every window test folder.
#include "gui/dpi/main.cpp"
