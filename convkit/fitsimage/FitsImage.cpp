/*
 * Converts maps to FITS images and sky images back to maps. Writing checks the shape, creates a
 * scratch file, fills the header, streams the rows one at a time and commits after a successful
 * close. Reading takes the keywords first and the axes second, because an axis supplies the centre
 * when the keywords lack it; the ranges follow, and only then is the output created and the plane
 * read into memory. The FITS calls share a status that turns later reads and writes into no-ops
 * once it holds an error, so several run before one check.
 */
#include "fitsimage/FitsImageKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "fitsimage/ConvCalendar.h"
#include "fitsimage/FitsFiles.h"
#include "fitsimage/ScratchOutput.h"

namespace fitsimage {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Ends the text at its first NUL, if there is one, and then at 15 characters, the most a map
// keeps.
std::string cut15(const std::string& s) {
  std::string t = s.substr(0, s.find('\0'));
  return t.size() > 15 ? t.substr(0, 15) : t;
}

// One keyword of the map header: a text or a number written with `digits` digits after the point.
struct MapKey {
  const char* key;
  bool text;
  int digits;
  const char* comment;
};

}  // namespace

// The range runs from the first pixel to the last, so n pixels span n - 1 steps: -10..10 over 11
// pixels gives 2. The fallback of 1 keeps the division in ReferencePixel defined.
double PixelStep(const FitsRange& r, int n) {
  if (n < 2) return 1.0;
  double step = (r.max - r.min) / (n - 1);
  return std::isfinite(step) && step != 0 ? step : 1.0;
}

// For lo = -10 and step = 2 the quotient -5 gives pixel 6, the one at offset 0. The 1e-6 makes a
// quotient that rounding left at -4.9999999 still truncate to -5 instead of -4.
double ReferencePixel(double lo, double step) { return 1.0 - std::trunc(lo / step - 1e-6); }

// Expects the mandatory image keywords to be in the header already. With an error in status on
// entry nothing is inserted.
int WriteMapKeywords(fitsfile* f, const FitsMapHeader& h, int* status) {
  double dx = PixelStep(h.x, h.ncols), dy = PixelStep(h.y, h.nrows);
  std::string date;
  int d = 0, m = 0, y = 0;
  // The date text is formatted under a status of its own, so a date the library refuses merely
  // leaves the text empty and DATE-OBS out, without failing the conversion.
  if (dateFromJd(h.obsDate, d, m, y)) {
    char text[FLEN_VALUE] = {0};
    int s = 0;
    if (fits_time2str(y, m, d, 0, 0, 0.0, -1, text, &s) == 0) date = text;
  }
  const std::string source = cut15(h.source), unit = cut15(h.unit);
  struct Entry {
    MapKey k;
    std::string s;
    double v;
    bool skip = false;
  };
  // The frame of the epoch: Besselian years before 1984 are FK4, later ones FK5 (an unknown epoch is J2000).
  const double equinox = h.epoch > 0 ? (double)h.epoch : 2000.0;
  const char* frame = equinox < 1984 ? "FK4" : "FK5";
  // The beam's major axis first; a beam given minor first turns its angle by 90 degrees.
  const bool beam = std::isfinite(h.bmaj) && std::isfinite(h.bmin) && std::isfinite(h.bpa) && h.bmaj > 0 && h.bmin > 0;
  const bool swapped = beam && h.bmin > h.bmaj;
  const double bmaj = swapped ? h.bmin : h.bmaj, bmin = swapped ? h.bmaj : h.bmin;
  // A beam given as 3 by 5 arc seconds at 120 degrees is written as 5 by 3 at 210 - 360 = -150
  // degrees.
  double bpa = swapped ? h.bpa + 90 : h.bpa;
  if (bpa > 180) bpa -= 360;
  // Keywords appear in the header in the order of this table, since each insertion follows the
  // previous one. Steps and beam widths are divided by 3600 because the map holds arc seconds and
  // the header degrees.
  const Entry table[] = {
      {{"OBJECT", true, 0, "SOURCE  NAME"}, source, 0},
      {{"DATE-OBS", true, 0, "OBSERVATION START DATE"}, date, 0},
      {{"BSCALE", false, 11, "REAL = TAPE * BSCALE + BZERO"}, "", 1.0},
      {{"BZERO", false, 11, nullptr}, "", 0.0},
      {{"BUNIT", true, 0, "UNITS OF FLUX"}, unit, 0},
      {{"EPOCH", false, 9, "EPOCH OF RA DEC"}, "", (double)(float)h.epoch},
      {{"EQUINOX", false, 9, "EQUINOX OF RA DEC"}, "", equinox},
      {{"RADESYS", true, 0, "FRAME OF RA DEC"}, frame, 0},
      {{"OBSRA", false, 11, "ANTENNA POINTING RA"}, "", h.ra},
      {{"OBSDEC", false, 11, "ANTENNA POINTING DEC"}, "", h.dec},
      {{"DATAMAX", false, 9, "MAX PIXEL VALUE"}, "", h.z.max},
      {{"DATAMIN", false, 9, "MIN PIXEL VALUE"}, "", h.z.min},
      {{"BMAJ", false, 11, "BEAM MAJOR AXIS (DEG)"}, "", bmaj / 3600.0, !beam},
      {{"BMIN", false, 11, "BEAM MINOR AXIS (DEG)"}, "", bmin / 3600.0, !beam},
      {{"BPA", false, 9, "BEAM POSITION ANGLE (DEG)"}, "", bpa, !beam},
      {{"CTYPE1", true, 0, nullptr}, "RA---SIN", 0},
      {{"CRVAL1", false, 11, nullptr}, "", h.ra},
      {{"CDELT1", false, 9, nullptr}, "", dx / 3600.0},
      {{"CRPIX1", false, 9, nullptr}, "", ReferencePixel(h.x.min, dx)},
      {{"CROTA1", false, 9, nullptr}, "", 0.0},
      {{"CTYPE2", true, 0, nullptr}, "DEC--SIN", 0},  // eight characters, as readers parse the projection
      {{"CRVAL2", false, 11, nullptr}, "", h.dec},
      {{"CDELT2", false, 9, nullptr}, "", dy / 3600.0},
      {{"CRPIX2", false, 9, nullptr}, "", ReferencePixel(h.y.min, dy)},
      {{"CROTA2", false, 9, nullptr}, "", 0.0},
      {{"CTYPE3", true, 0, nullptr}, "FREQ", 0},
      {{"CRVAL3", false, 11, nullptr}, "", h.freq},
      {{"CDELT3", false, 9, nullptr}, "", 1.0},
      {{"CRPIX3", false, 9, nullptr}, "", 1.0},
      {{"CROTA3", false, 9, nullptr}, "", 0.0},
      {{"CTYPE4", true, 0, nullptr}, "STOKES", 0},
      {{"CRVAL4", false, 11, nullptr}, "", (double)(int8_t)h.stokesCode},
      {{"CDELT4", false, 9, nullptr}, "", 1.0},
      {{"CRPIX4", false, 9, nullptr}, "", 1.0},
      {{"CROTA4", false, 9, nullptr}, "", 0.0},
  };
  // Reading EXTEND puts the insertion point right after it, before the library's comment cards.
  int extend = 0;
  // If EXTEND is absent, the error stays in status and the loop below stops before its first
  // insertion.
  fits_read_key(f, TLOGICAL, "EXTEND", &extend, nullptr, status);
  for (const Entry& e : table) {
    if (*status > 0) break;
    if (e.skip) continue;
    if (e.k.text) {
      if (std::strcmp(e.k.key, "DATE-OBS") == 0 && e.s.empty()) continue;  // no date of this calendar
      fits_insert_key_str(f, e.k.key, e.s.c_str(), e.k.comment, status);
    } else {
      // A FITS header number has no form for NaN or infinity, so such a value is written as 0.
      double v = std::isfinite(e.v) ? e.v : 0.0;
      fits_insert_key_dbl(f, e.k.key, v, e.k.digits, e.k.comment, status);
    }
  }
  return *status;
}

// Two results are tracked side by side: result for the conversion's own failures and status for
// the library's. Either one ends the row loop and prevents the commit, so an existing file at out
// is replaced only by a complete image.
int ExmToFitsImage(const FitsMapHeader& h, MapRows& rows, const std::string& out, ConvReport& report) {
  if (h.nrows <= 0 || h.ncols <= 0) {
    report.Message("Can`t Create:\r\n" + out + "\r\n");
    return kConvBadMap;
  }
  ScratchOutput scratch;
  fitsfile* f = nullptr;
  int status = 0;
  if (!scratch.Begin(out) || fitsfiles::Create(&f, scratch.path(), &status) != 0) {
    report.Message("Can`t Create:\r\n" + out + "\r\n");
    return kConvCantCreate;
  }
  // The first FITS axis varies fastest, so the columns come first and each map row is contiguous
  // in the file. The two axes of length 1 carry frequency and Stokes.
  long axes[4] = {h.ncols, h.nrows, 1, 1};
  fits_create_hdu(f, &status);
  fits_write_imghdr(f, FLOAT_IMG, 4, axes, &status);
  WriteMapKeywords(f, h, &status);

  std::vector<float> row;
  int result = kConvOk;
  try {
    row.resize((size_t)h.ncols);
  } catch (const std::bad_alloc&) {
    result = kConvNoMemory;
  }
  // An error from creating the header is still in status here and skips the loop altogether.
  for (int r = 0; r < h.nrows && result == kConvOk && status == 0; ++r) {
    if (report.Cancelled()) {
      result = kConvCancelled;
      break;
    }
    // The 64-bit product keeps r * 100 from overflowing for maps with many millions of rows.
    report.Progress((int)((int64_t)r * 100 / h.nrows));
    if (!rows.Row(r, row.data())) {
      report.Message("Can`t read map row: " + rows.Source());
      result = kConvCantReadRow;
      break;
    }
    // Pixels are numbered from 1 through the whole image: with 11 columns, row 2 starts at pixel
    // 23. The wide type keeps that product from overflowing.
    fits_write_img(f, TFLOAT, 1 + (LONGLONG)r * h.ncols, h.ncols, row.data(), &status);
  }
  if (result != kConvOk || status != 0) {
    // Closing fills the declared image up to its end: shrink it to one row before the scratch goes.
    int s = 0;
    long first[4] = {h.ncols, 1, 1, 1};
    // The separate status lets the resize run although status may already hold an error, and
    // preserves that error for the return value.
    fits_resize_img(f, FLOAT_IMG, 4, first, &s);
  }
  // Closing writes out what the library still buffers and can fail itself, so it must come before
  // the check and the commit.
  fitsfiles::Close(f, &status);
  if (result != kConvOk) return result;
  // A library error short-circuits the commit. Errors of header and row writing also end here,
  // under the same message, but return the library's code.
  if (status != 0 || !scratch.Commit()) {
    report.Message("Error Close:\r\n" + out + "\r\n");
    return status != 0 ? status : kConvCloseFailed;
  }
  report.Progress(100);
  return kConvOk;
}

// Size, type, reference value, step and reference pixel are all required; the first one missing
// sets status and the remaining reads do nothing. Only the rotation may be absent.
int ReadAxis(fitsfile* f, int i, ImageAxis& a, int* status) {
  char key[FLEN_KEYWORD], ctype[FLEN_VALUE] = {0};
  std::snprintf(key, sizeof key, "NAXIS%d", i);
  fitsfiles::ReadIntKey(f, key, &a.n, status);
  std::snprintf(key, sizeof key, "CTYPE%d", i);
  fits_read_key(f, TSTRING, key, ctype, nullptr, status);
  std::snprintf(key, sizeof key, "CRVAL%d", i);
  fits_read_key(f, TDOUBLE, key, &a.crval, nullptr, status);
  std::snprintf(key, sizeof key, "CDELT%d", i);
  fits_read_key(f, TDOUBLE, key, &a.cdelt, nullptr, status);
  std::snprintf(key, sizeof key, "CRPIX%d", i);
  fits_read_key(f, TDOUBLE, key, &a.crpix, nullptr, status);
  if (*status > 0) return *status;
  a.ctype = ctype;
  a.crota = 0;
  std::snprintf(key, sizeof key, "CROTA%d", i);
  // Both a missing rotation and one without a value count as 0. The value is reset because the
  // failed read should not decide it.
  if (fits_read_key(f, TDOUBLE, key, &a.crota, nullptr, status) == KEY_NO_EXIST || *status == VALUE_UNDEFINED) {
    *status = 0;
    a.crota = 0;
  }
  if (*status > 0) return *status;
  // World values at the centres of pixel 1 and pixel n. With crval 10, crpix 6, cdelt 2 and 11
  // pixels they are 0 and 20.
  a.first = a.crval + (1.0 - a.crpix) * a.cdelt;
  a.last = a.n == 1 ? a.first : a.crval + ((double)a.n - a.crpix) * a.cdelt;
  return 0;
}

// Purely linear: neither the projection named in the axis type nor the rotation enters. Results
// are in the units of the reference values.
void PixelToWorld(double xpix, double ypix, double xrefval, double yrefval, double xrefpix, double yrefpix,
                  double xinc, double yinc, double& x, double& y) {
  x = (xpix - xrefpix) * xinc + xrefval;
  y = (ypix - yrefpix) * yinc + yrefval;
}

namespace {

// One sky axis of the image.
struct SkyAxis {
  int number = 0;  // 1-based axis number, 0 = not found
  long n = 0;
  // Whether the world value grows with the pixel number; false for a single pixel, where direction
  // makes no difference.
  bool increasing = false;
  ImageAxis axis;
};

// A keyword that may be missing: a missing one is noted and reading goes on; any other error stops.
bool readOptional(fitsfile* f, int type, const char* key, void* value, const char* missing, ConvReport& report,
                  int* status, bool* found = nullptr) {
  // The function also returns true for a missing keyword, so a caller that must tell the cases
  // apart needs found. Only KEY_NO_EXIST is forgiven; a keyword that is present but unreadable
  // ends the conversion.
  if (found) *found = false;
  int rc = type == TINT ? fitsfiles::ReadIntKey(f, key, static_cast<int*>(value), status)
                        : fits_read_key(f, type, key, value, nullptr, status);
  if (rc == KEY_NO_EXIST) {
    *status = 0;
    if (missing) report.Message(missing);
    return true;
  }
  if (*status > 0) return false;
  if (found) *found = true;
  return true;
}

// One conversion of an image into a map, meant for a single Run. The steps pass their results on
// through the members: header fields, the two sky axes and the pixel buffer.
class FitsToExm {
public:
  // The target and the report are held by reference and must outlive the object.
  FitsToExm(const std::string& in, const std::string& out, ExmTarget& target, ConvReport& report)
      : in_(in), out_(out), target_(target), report_(report) {}
  // Closes the input on the early returns of Run; after a full run the handle is already null and
  // nothing happens.
  ~FitsToExm() {
    int s = 0;
    fitsfiles::Close(f_, &s);
  }

  int Run() {
    report_.Progress(0);
    if (fitsfiles::OpenRead(&f_, in_, &status_) != 0) {
      report_.Message("Can`t Open:\r\n" + in_ + "\r\n");
      return kConvCantOpenInput;
    }
    if (!readKeywords() || !readAxes()) return fail();
    if (ra_.number == 0) {
      report_.Message("Not found Ra!\r\n");
      return kConvNoRa;
    }
    if (dec_.number == 0) {
      report_.Message("Not found Dec!\r\n");
      return kConvNoDec;
    }
    // Must precede the allocation: it bounds the pixel count and fills the shape that the header
    // writer receives.
    if (int r = setRanges(); r != kConvOk) return r;
    // Memory is claimed before the output is created, so a map too large for it fails without
    // touching the target.
    try {
      pixels_.assign((size_t)ra_.n * (size_t)dec_.n, 0.0f);
    } catch (const std::bad_alloc&) {
      report_.Message("Can`t Open:\r\n" + out_ + "\r\n");
      return kConvNoMemory;
    }
    if (!scratch_.Begin(out_) || !target_.Create(scratch_.path())) {
      report_.Message("Can`t Open:\r\n" + out_ + "\r\n");
      return kConvCantCreate;
    }
    if (!target_.WriteHeader(h_)) {
      report_.Message("Can`t write header:\r\n");
      return closeTarget(kConvCantWriteHeader);
    }
    if (!target_.WriteRanges(h_)) {
      report_.Message("Can`t write write mnmx:\r\n");
      return closeTarget(kConvCantWriteRanges);
    }
    // From here on a failure goes through closeTarget, and without the commit the scratch never
    // becomes the output.
    if (int r = readPixels(); r != kConvOk) return closeTarget(r);
    if (!target_.WriteMatrix(pixels_.data(), (int)dec_.n, (int)ra_.n)) {
      report_.Message("Can`t write null mtrx:\r\n");
      return closeTarget(kConvCantWriteMatrix);
    }
    if (!target_.Close()) {
      report_.Message("Can`t write null mtrx:\r\n");
      return kConvCantWriteMatrix;
    }
    // The input is closed before the commit, so an error that shows up only at closing still
    // prevents the output from being replaced.
    fitsfiles::Close(f_, &status_);
    if (status_ != 0) return fail();
    if (!scratch_.Commit()) {
      report_.Message("Can`t Open:\r\n" + out_ + "\r\n");
      return kConvCantCreate;
    }
    report_.Message("FITS File :\r\n" + in_ + "\r\nconverted to EXM File :\r\n" + out_);
    report_.Progress(100);
    return kConvOk;
  }

private:
  // Reports and returns the library's status when there is one, and otherwise falls back to the
  // code for an unopened input.
  int fail() {
    int s = status_ ? status_ : kConvCantOpenInput;
    if (status_) report_.FitsError(status_);
    return s;
  }
  // Closes the target after a failure and returns the failure's code, whatever the closing yields.
  int closeTarget(int result) {
    target_.Close();
    return result;
  }

  bool readKeywords() {
    char text[FLEN_VALUE] = {0};
    bool found = false;
    if (!readOptional(f_, TSTRING, "OBJECT", text, "Not found Source Name!\r\n", report_, &status_, &found)) return false;
    if (found) h_.source = cut15(text);
    if (!readOptional(f_, TINT, "EPOCH", &h_.epoch, "Not found Epoch!\r\n", report_, &status_)) return false;
    // A missing pointing centre raises no message, because readAxes then takes it from the
    // reference value of the axis.
    if (!readOptional(f_, TDOUBLE, "OBSRA", &h_.ra, nullptr, report_, &status_, &raKnown_)) return false;
    if (!readOptional(f_, TDOUBLE, "OBSDEC", &h_.dec, nullptr, report_, &status_, &decKnown_)) return false;
    text[0] = 0;
    if (!readOptional(f_, TSTRING, "BUNIT", text, "Not found Unit!\r\n", report_, &status_, &found)) return false;
    if (found) h_.unit = cut15(text);
    text[0] = 0;
    if (!readOptional(f_, TSTRING, "DATE-OBS", text, "Not found Date!\r\n", report_, &status_, &found)) return false;
    if (found) {
      int y = 0, m = 0, d = 0;
      // A date that is present but cannot be parsed stops the conversion, unlike a missing one.
      if (fits_str2date(text, &y, &m, &d, &status_) > 0) return false;
      h_.obsDate = jdFromDate(d, m, y, 0);
      h_.hasDate = true;
    }
    return true;
  }

  // Runs after readKeywords, whose known flags decide whether an axis may set the centre. Types
  // are matched by substring, so RA---SIN and RA---TAN both count as right ascension.
  bool readAxes() {
    int naxis = 0;
    if (fits_get_img_dim(f_, &naxis, &status_) > 0) return false;
    for (int i = 1; i <= naxis; ++i) {
      ImageAxis a;
      if (ReadAxis(f_, i, a, &status_) != 0) return false;
      if (a.ctype.find("STOKES") != std::string::npos) {
        h_.hasStokes = true;
        h_.stokesCode = (int8_t)(int)std::trunc(a.first);
      }
      if (a.ctype.find("FREQ") != std::string::npos) h_.freq = a.first;
      if (a.ctype.find("RA") != std::string::npos) {
        take(ra_, i, a);
        if (!raKnown_) h_.ra = a.crval, raKnown_ = true;
      }
      if (a.ctype.find("DEC") != std::string::npos) {
        take(dec_, i, a);
        if (!decKnown_) h_.dec = a.crval, decKnown_ = true;
      }
    }
    return true;
  }

  static void take(SkyAxis& s, int i, const ImageAxis& a) {
    s.number = i;
    s.n = a.n;
    s.increasing = a.last > a.first;
    s.axis = a;
  }

  // Each axis is checked against the 32-bit limit first, so the 64-bit product cannot wrap. After
  // that the shape and the pixel count fit an int.
  int setRanges() {
    if (ra_.n < 1 || dec_.n < 1 || ra_.n > INT32_MAX || dec_.n > INT32_MAX ||
        (uint64_t)ra_.n * (uint64_t)dec_.n > (uint64_t)INT32_MAX) {
      report_.Message("Can`t Open:\r\n" + out_ + "\r\n");
      return kConvBadMap;
    }
    const ImageAxis &ax = ra_.axis, &ay = dec_.axis;
    double x1, y1, x2, y2;
    PixelToWorld(1, 1, ax.crval, ay.crval, ax.crpix, ay.crpix, ax.cdelt, ay.cdelt, x1, y1);
    PixelToWorld((double)ra_.n, (double)dec_.n, ax.crval, ay.crval, ax.crpix, ay.crpix, ax.cdelt, ay.cdelt, x2, y2);
    // Ranges always run from low to high. Right ascension with crval 10, crpix 6, cdelt -0.001 and
    // 11 pixels goes from 10.005 down to 9.995; swapped and taken from a centre of 10 it becomes
    // -18..18 arc seconds.
    h_.x = ra_.increasing ? FitsRange{x1, x2} : FitsRange{x2, x1};
    h_.y = dec_.increasing ? FitsRange{y1, y2} : FitsRange{y2, y1};
    h_.x.min = (h_.x.min - h_.ra) * 3600.0, h_.x.max = (h_.x.max - h_.ra) * 3600.0;
    h_.y.min = (h_.y.min - h_.dec) * 3600.0, h_.y.max = (h_.y.max - h_.dec) * 3600.0;
    // Left empty, since no pixel has been read when the header and ranges are written.
    h_.z = FitsRange{};
    h_.nrows = (int32_t)dec_.n;
    h_.ncols = (int32_t)ra_.n;
    return kConvOk;
  }

  // Storage rows run along the lower-numbered sky axis; every other axis stays at its first pixel.
  int readPixels() {
    int naxis = 0;
    fits_get_img_dim(f_, &naxis, &status_);
    // First and last pixel start as 1 on every axis, which is what holds frequency, Stokes and
    // further axes at their first plane.
    std::vector<long> fpix((size_t)std::max(naxis, 2), 1), lpix = fpix, inc(fpix.size(), 1);
    // The lower-numbered axis varies faster in the file, so each read below fetches one contiguous
    // run whichever sky axis comes first.
    const bool raFirst = ra_.number < dec_.number;
    const SkyAxis& along = raFirst ? ra_ : dec_;
    const SkyAxis& across = raFirst ? dec_ : ra_;
    std::vector<float> line((size_t)along.n);
    fpix[along.number - 1] = 1;
    lpix[along.number - 1] = along.n;
    // The library puts this value in place of undefined pixels; a 0 here would switch that
    // replacement off.
    float nul = std::numeric_limits<float>::quiet_NaN();
    const long nra = ra_.n, ndec = dec_.n;
    for (long j = 0; j < across.n; ++j) {
      if (report_.Cancelled()) return kConvCancelled;
      report_.Progress((int)((int64_t)j * 100 / across.n));
      fpix[across.number - 1] = lpix[across.number - 1] = j + 1;
      int anynul = 0;
      if (fits_read_subset(f_, TFLOAT, fpix.data(), lpix.data(), inc.data(), &nul, line.data(), &anynul, &status_) > 0) {
        report_.FitsError(status_);
        return status_;
      }
      for (long k = 0; k < along.n; ++k) {
        long raPix = raFirst ? k : j, decPix = raFirst ? j : k;
        // A falling axis is mirrored so that rows and columns match the low-to-high ranges: with
        // 11 columns and falling right ascension, pixel 0 lands in column 10, and in row 2 that is
        // index 2 * 11 + 10 = 32.
        long r = dec_.increasing ? decPix : ndec - 1 - decPix;
        long c = ra_.increasing ? raPix : nra - 1 - raPix;
        pixels_[(size_t)r * (size_t)nra + (size_t)c] = line[(size_t)k];
      }
    }
    return kConvOk;
  }

  std::string in_, out_;
  ExmTarget& target_;
  ConvReport& report_;
  fitsfile* f_ = nullptr;
  // Shared by the library calls of all steps; once positive it stays set until fail or readPixels
  // reports it, except where readOptional or ReadAxis clears it.
  int status_ = 0;
  FitsMapHeader h_;
  bool raKnown_ = false, decKnown_ = false;
  SkyAxis ra_, dec_;
  // Declination rows of right ascension columns, both ascending.
  std::vector<float> pixels_;
  ScratchOutput scratch_;
};

}  // namespace

// The temporary lives until Run has returned, and its destructor then releases the input.
int FitsImageToExm(const std::string& in, const std::string& out, ExmTarget& target, ConvReport& report) {
  return FitsToExm(in, out, target, report).Run();
}

std::string LibraryText(int status) { return fitsfiles::StatusText(status); }

std::string StatusText(int status) {
  switch (status) {
    case kConvOk: return "OK";
    case kConvCantOpenInput: return "Can`t open the input file";
    case kConvNoRa: return "Not found Ra!";
    case kConvNoDec: return "Not found Dec!";
    case kConvCantCreate: return "Can`t create the output file";
    case kConvCantWriteHeader: return "Can`t write header";
    case kConvCantWriteRanges: return "Can`t write write mnmx";
    case kConvCantWriteMatrix: return "Can`t write null mtrx";
    case kConvCantReadRow: return "Can`t read map row";
    case kConvCloseFailed: return "Error Close";
    case kConvNoMemory: return "Not enough memory for the map";
    case kConvCancelled: return "Cancelled";
    case kConvBadMap: return "The map has no pixels";
    default: break;
  }
  // Library statuses lie below 1000 and the conversions' failures start at 2001, so the two cannot
  // be confused. Negative values and unused codes fall through to the text with the number.
  if (status > 0 && status < 1000) return "FITS ERROR: " + LibraryText(status);
  return "Unknown status " + std::to_string(status);
}

}  // namespace fitsimage
