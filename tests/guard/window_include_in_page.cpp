// Compiled with the pages' include paths only (the pages library and what it
// links): a window header is out of reach, so this must not build. Built with
// KORVAN_GUARD_CONTROL the window include is left out and it must build, which
// shows the guard fails for that include and nothing else.
#include "pages/ObjectPage.h"
#include "widgets/Prompts.h"
#ifndef KORVAN_GUARD_CONTROL
#include "app/MainWindow.h"
#endif
int guardUnused() { return 0; }
