// Compiled with the core's include paths only: this must not build.
#include <QString>
#include "image/Image.h"
int guardUnused() { return QString().size(); }
