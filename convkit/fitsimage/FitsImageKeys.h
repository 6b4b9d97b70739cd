// The FITS library side of the image conversions: the map keywords and the axes of an image.
#pragma once
#include <string>

#include <fitsio.h>

#include "fitsimage/FitsImage.h"

namespace fitsimage {

// The keywords of a map written after the library's primary header (OBJECT ... CROTA4), inserted after EXTEND.
int WriteMapKeywords(fitsfile* f, const FitsMapHeader& h, int* status);

// One axis of an image as its keywords give it; first and last are the coordinates of pixels 1 and n.
struct ImageAxis {
  long n = 0;
  std::string ctype;
  double crval = 0, cdelt = 0, crpix = 0, crota = 0;
  double first = 0, last = 0;
};
int ReadAxis(fitsfile* f, int i, ImageAxis& axis, int* status);

void PixelToWorld(double xpix, double ypix, double xrefval, double yrefval, double xrefpix, double yrefpix,
                  double xinc, double yinc, double& x, double& y);

}  // namespace fitsimage
