// One component of a source model: a point, elliptical Gaussian, disk, thin ring, optically thin
// sphere, strip or thick ring with its flux, size, orientation and offset; its visibility at a
// point of the UV plane and its picture on a map describe the same sky.
#pragma once
#include <complex>
#include <cstddef>

#include "foundation/AMatrix.h"
#include "zid/TMnMx.h"

class ABFile;

// Sky convention of the suite: V(u, v) = sum of B(x, y) exp(+2 pi i (u x + v y)), u and v in
// wavelengths, x (arcseconds) to the east along the map's columns, y to the north along its rows.
struct ACompItem {
  enum Shape { kPoint = 1, kGaussian, kDisk, kThinRing, kSphere, kStrip, kThickRing };
  static constexpr double kArcsecToRad = 4.84813681109536e-6;
  // Size of the text of Store(char*), terminator included.
  static constexpr int kLineSize = 152;

  int type;            // Shape; other codes are points in the visibility and absent from maps
  double flux;         // Jy
  double largeAxis;    // full major axis (FWHM for the Gaussian), arcseconds
  double axisRatio;    // minor axis / major axis
  double inclination;  // orientation of the axes, degrees
  double angle;        // position angle of the offset, degrees east of north
  double distance;     // offset from the phase centre, arcseconds
  double width;        // thick ring: radial width as a fraction of the outer radius

  ACompItem();
  explicit ACompItem(const char* line);

  double& PeakFlux() { return flux; }
  double& LargeAxis() { return largeAxis; }
  double& AxisRatio() { return axisRatio; }
  double& Inclination() { return inclination; }
  double& Angle() { return angle; }
  double& Distance() { return distance; }
  double& Width() { return width; }

  // The "%d %lg %lg %lg %lg %lg %lg %lg" line. Load takes the fields only when the line gives
  // all eight numbers and returns 1, else leaves the item as it was and returns 0.
  int Load(const char* line);
  // Writes at most kLineSize characters into buffer; the length of the text.
  int Store(char* buffer) const;

  // The 64-byte little-endian record: int32 type, 4 zero bytes, the seven doubles.
  int Load(ABFile& file);
  int Store(ABFile& file) const;

  std::complex<double> VfromUV(double u, double v) const;
  // The terms of VfromUV that do not depend on (u, v), for many points of one component.
  struct Prepared {
    double flux, d, sinPA, cosPA, theta, ci, si, axisRatio, w;
    int shape;
    std::complex<double> VfromUV(double u, double v) const;
    // Adds w VfromUV(u f, v f) to re[k] + i im[k] for the n frequencies f = f0 + k df. Points and
    // Gaussians step from one frequency to the next (phase by rotation, Gaussian factor by its ratio),
    // the other shapes are evaluated at each.
    void AddChannels(double u, double v, double f0, double df, int n, double w, double* re, double* im) const;
  };
  Prepared Prepare() const;
  // Adds the component's picture to the map whose columns span range.x and rows range.y
  // (arcseconds, first and last pixel on the ends) and widens range.z by every pixel it visits.
  void ToMap(AMatrix<float>& map, TMinMax& range) const;
};

static_assert(sizeof(ACompItem) == 64, "component record size");
static_assert(offsetof(ACompItem, flux) == 8, "the doubles follow the type and 4 padding bytes");
static_assert(offsetof(ACompItem, width) == 56, "width is the last double");
