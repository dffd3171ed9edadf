// Compiled with the core's include paths only: this must not build.
#include "image/Image.h"
#include <QString>
int guardUnused() { return QString().size(); }
