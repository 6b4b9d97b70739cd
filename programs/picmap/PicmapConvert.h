// picmap's conversion apart from its dialog: a picture's grey values, rescaled to a value range, written as an
// EXM map with the user's axis ranges and unit.
#pragma once
#include <platcore/CString.h>
#include <platcore/wintypes.h>

#include "zid/TMnMx.h"

class CImage;
class CProgressCtrl;

struct PicmapJob {
  CString output;  // the EXM file
  TMinMax range;   // X, Y and value limits (value minimum may lie above the maximum)
  CString unit;
};

namespace picmap {

// Writes the map through a scratch file beside the output. 0 when the map was written; 1 when it was not, with
// the message to show ("Can`t create file: ", "Can`t write file: " and the path). The bar gets its text
// "Converting...   %d%%" and the percentage of columns done when it changes.
DWORD Convert(const CImage& picture, const PicmapJob& job, CProgressCtrl* bar, CString& message);

}  // namespace picmap
