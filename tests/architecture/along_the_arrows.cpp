// Compiled with only what app/ may see: its own headers and those below it are found, so the
// failure of against_the_arrows.cpp is the include's and nothing else's.
#include "app/controls.h"
#include "files/workspace.h"
#include "platform/folder.h"

int ProbeAlong() { return 0; }
