// The make-map parameters: how a map is made from the visibilities of one source of a ZID
// file. Other programs embed the 348-byte stored form in their own files.
#pragma once
#include <cstdint>

#include "imaging/AGridPar.h"
#include "imaging/ARegPar.h"
#include "imaging/ATaperPar.h"
#include "imaging/AWeightPar.h"

class ABFile;
class AUVXFile;

class ABMakeParameters {
public:
  static constexpr int kStoredSize = 348;
  static constexpr double kArcsecPerRadian = 206264.80624709636;

  ABMakeParameters();
  ABMakeParameters(const ABMakeParameters&) = default;
  ABMakeParameters& operator=(const ABMakeParameters&) = default;
  virtual ~ABMakeParameters();

  void SetZIDFile(AUVXFile* file) { zidFile = file; }

  // The stored record at the file's position; 0 at the first failed write.
  int Store(ABFile& file) const;
  // 0 when the record is short or holds values no map can be made with (map sizes other than
  // powers of two from 16 to 16384, unknown types, non-finite numbers); the record is then
  // left as it was. zidFile is never touched.
  int Load(ABFile& file);

  // Derives the data-dependent fields from the file for source src: the UV extent and the
  // oversampling (while ovrX < 1), zero taper widths and beam regularisation scales. 0 when
  // the file gives no UV extent (no u or v range, no frequencies); only srcID is set then.
  int Setup(AUVXFile& file, int src);

  // Every field to its default (zidFile to null) except snrWeight.
  void ClearAll();
  // Only the taper to its default, so that the next Setup fills its widths again.
  void ClearForSrc();

  // Pixel sizes (arcseconds), fields of view (arcseconds) and UV cells (wavelengths); 0 while
  // the extent or the oversampling is 0.
  double PixelSizeX() const { return PixelSize(uMax, ovrX); }
  double PixelSizeY() const { return PixelSize(vMax, ovrY); }
  // The pixel (arcseconds) of an extent (wavelengths) at an oversampling; 0 while either is 0.
  static double PixelSize(double extent, double ovr) {
    const double d = 2 * extent * ovr;
    return d > 0 ? kArcsecPerRadian / d : 0;
  }
  double FieldX() const { return PixelSizeX() * (mapNX - 1); }
  double FieldY() const { return PixelSizeY() * (mapNY - 1); }
  double CellU() const;
  double CellV() const;

  // Map sizes, types and numbers that a map can be made with.
  int IsValid() const;
  static int IsMapSize(int n) { return n >= 16 && n <= 16384 && (n & (n - 1)) == 0; }

  double ovrX;        // oversampling along RA (u)
  double ovrY;        // oversampling along DEC (v)
  double uMax;        // largest |u| of the data, wavelengths
  double vMax;        // largest |v| of the data, wavelengths
  double shiftX;      // map shift along RA, arcseconds
  double shiftY;      // map shift along DEC, arcseconds
  int32_t mapNX;
  int32_t mapNY;
  int32_t srcID;
  AUVXFile* zidFile;  // not owned, not stored
  AWeightPar weighting;
  AGridPar kernel;
  ATaperPar taper;
  ARegPar beamReg;
  ARegPar mapReg;
  int32_t useBeamReg;        // regularise the gridding weights
  int32_t useMapReg;         // "Use map regularization"; read by no part of the pipeline
  int32_t useGridCorrector;  // divide beam and map by the kernel's transform
  int32_t snrWeight;         // multiply the gridding weights by the data weights
};
