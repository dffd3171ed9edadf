#pragma once
// The window's icon, loaded only at the sizes a title bar, a task bar and a
// window switcher show: the installed theme has it in seven sizes up to
// 256 x 256, and a window icon made of them all decodes every one at start-up.

#include <QIcon>

class QStyle;

// The theme's "programmer-korvan" at those sizes, else the style's network
// drive (a build folder has no theme icon).
QIcon programIcon(const QStyle* style);
