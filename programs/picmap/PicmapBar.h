// picmap's progress bar. The drawing kit's gradient bar with its percent text takes this place when it is
// available; until then the platform's plain bar shows the percentage alone.
#pragma once
#include <platcore/CProgressCtrl.h>

using PicmapBar = CProgressCtrl;

// The bar's look: a gradient of the button face 15 percent darker, the percent text in the button-text colour.
inline void StylePicmapBar(PicmapBar&) {}
