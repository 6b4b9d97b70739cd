/*
 * Chooses a conversion from an input's name and primary header, turns FITS and EXM headers into
 * text for display, and runs the image conversions in both directions. The pixel work is done in
 * fitsimage, which sees small adapters: one passes messages, errors, progress and cancellation to
 * the MapconvReport, one supplies EXM rows, one receives a finished EXM map. The adapters for the
 * report and the rows hold references, so the objects behind them must outlive the call. FITS
 * routines share a status that makes later library calls do nothing once it is set.
 */
#include "MapconvConvert.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fitsio.h>

#include "ExmFile.h"
#include "fitsimage/ConvCalendar.h"
#include "fitsimage/FitsFiles.h"
#include "fitsimage/FitsImage.h"

bool MapconvReport::ReportFitsStatus(int status) {
  if (status == 0) return true;
  AppendLog("FITS ERROR -> " + fitsfiles::StatusText(status) + "\r\n");
  return false;
}

// CFITSIO reports a 32-bit table column as TLONG, so TLONG gives 32 here whatever the width of the
// platform's long.
int bitpixOfType(int type) {
  switch (type) {
    case TBYTE: return BYTE_IMG;
    case TSHORT: return SHORT_IMG;
    case TINT:
    case TLONG: return LONG_IMG;
    case TFLOAT: return FLOAT_IMG;
    case TLONGLONG: return LONGLONG_IMG;
    case TDOUBLE: return DOUBLE_IMG;
    default: return 0;
  }
}

namespace mapconv {

namespace {

// snprintf cuts the text at 63 characters, which "%f" reaches for very large doubles, since it
// writes out the whole integer part.
std::string format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// The dialog's report as the image core sees it: messages alone, FITS errors into the log.
class ImageReport : public ConvReport {
public:
  explicit ImageReport(MapconvReport& r) : r_(r) {}
  void Message(const std::string& text) override { r_.ShowMessage(text); }
  void FitsError(int status) override { r_.ReportFitsStatus(status); }
  void Progress(int percent) override { r_.SetProgress(percent); }
  bool Cancelled() override { return r_.Cancelled(); }

private:
  MapconvReport& r_;
};

// Rows are fetched from the open file as the image writer asks for them, so the map is not held in
// memory here. The file is borrowed and must stay open until the conversion returns; the path is
// an own copy.
class ExmFileRows : public MapRows {
public:
  ExmFileRows(CExmFile& f, const std::string& path) : f_(f), path_(path) {}
  bool Row(int row, float* values) override { return f_.GetRow(row, values); }
  std::string Source() const override { return path_; }

private:
  CExmFile& f_;
  std::string path_;
};

// A converted image written through CExmFile.
class ExmFileTarget : public ExmTarget {
public:
  bool Create(const std::string& path) override { return f_.Open(path, true); }
  bool WriteHeader(const FitsMapHeader& h) override {
    CExmHeader m;
    m.SetSource(h.source);
    m.epoch = h.epoch;
    m.ra = h.ra;
    m.dec = h.dec;
    m.SetUnit(h.unit);
    // Without a Stokes axis the four fields keep the defaults of CExmHeader. The code fits in
    // eight bits: -2 comes back as -2.
    if (h.hasStokes) m.posA = 1, m.codeA = (int8_t)h.stokesCode, m.posB = -1, m.codeB = 0;
    m.freq = h.freq;
    m.obsDate = h.hasDate ? h.obsDate : 0;
    return m.Store(f_);
  }
  bool WriteRanges(const FitsMapHeader& h) override {
    return f_.PutMinMax(CExmMinMax{h.x.min, h.x.max, h.y.min, h.y.max, h.z.min, h.z.max});
  }
  // A CMatrix whose storage could not be had reports 0 x 0, so comparing its dimensions catches
  // that before the copy writes through a null pointer.
  bool WriteMatrix(const float* pixels, int rows, int columns) override {
    CMatrix<float> m(rows, columns);
    if (m.rows() != rows || m.cols() != columns) return false;
    std::memcpy(m.data(), pixels, (size_t)rows * (size_t)columns * sizeof(float));
    return f_.PutMatrix(m);
  }
  bool Close() override { return f_.Close(); }

private:
  CExmFile f_;
};

// The restoring beam of the map: the first three doubles of the 32 bytes from offset 72 (FWHMs in arc seconds,
// position angle in degrees).
void takeBeam(const CExmHeader& eh, FitsMapHeader& h) {
  // Copies 24 of the 32 bytes, so a fourth double there is ignored. The widths stay in arc
  // seconds; the change to degrees happens when the image is written.
  double beam[3];
  std::memcpy(beam, eh.reserved3, sizeof beam);
  h.bmaj = beam[0];
  h.bmin = beam[1];
  h.bpa = beam[2];
}

}  // namespace

// A dot counts only after the last slash: "/maps/map.EXM" gives "/maps/map", while "/maps.exm/map"
// comes back whole.
std::string BasePath(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// Equal lengths mean there is no extension; returning then keeps substr from starting past the
// end, which would throw. The cast to unsigned char is needed because tolower is undefined for
// negative values.
bool IsExmPath(const std::string& path) {
  std::string base = BasePath(path);
  if (base.size() == path.size()) return false;
  std::string ext = path.substr(base.size() + 1);
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  return ext == "exm";
}

// For kExmToFits the answer comes from the path alone and the file is not opened. Otherwise the
// primary header decides, and an input that fits no conversion keeps the mode passed in.
ModeChoice DetectMode(const std::string& path, int mode) {
  ModeChoice c;
  c.mode = mode;
  std::string base = BasePath(path);
  if (mode == kExmToFits) {
    c.label = "Convert EXM to IMAGE-FTS";
    c.output = base + "_image.fts";
    c.convert = true;
    return c;
  }
  fitsfile* f = nullptr;
  int status = 0;
  int simple = 0, naxis = 0, naxis1 = 0, naxis2 = 0;
  if (fitsfiles::OpenRead(&f, path, &status) == 0) {
    // Every key is read with a status of its own, so an absent one counts as 0 and does not stop
    // the reads after it.
    auto key = [&](const char* name, int* v) {
      int s = 0;
      if (fitsfiles::ReadIntKey(f, name, v, &s) != 0) *v = 0;
    };
    int s = 0;
    if (fits_read_key(f, TLOGICAL, "SIMPLE", &simple, nullptr, &s) != 0) simple = 0;
    key("NAXIS", &naxis);
    key("NAXIS1", &naxis1);
    key("NAXIS2", &naxis2);
  }
  fitsfiles::Close(f, &status);
  // The order of the tests matters. A file that cannot be opened still has simple at 0 and ends
  // here; NAXIS 0 must come before the NAXIS1 tests, and 777777701 before the general nonzero
  // test, or such a file would be taken for an image.
  if (!simple) {
    c.message = "ERROR -> " + path + "\r\nIs NOT Standart FITS FILE\r\n";
  } else if (naxis == 0) {
    c = ModeChoice{kIdiToAips, "Convert FITS-IDI to AIPS-UVF", base + "_aips.uvf", true, "", 0};
  } else if (naxis1 == 777777701) {
    c = ModeChoice{kAipsTableToAips, "Convert UVFITS to AIPS-UVF", base + "_aips.uvf", true, "", 0};
  } else if (naxis1 != 0) {
    c = ModeChoice{kFitsToExm, "Convert IMAGE-FTS to EXM", base + "_exm.exm", true, "", 0};
  } else if (naxis2 != 0) {
    c.label = "NO CONVERTER MODE: IT IS FITS-AIPS FILE";
  }
  return c;
}

int ListFitsUnits(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  fitsfile* f = nullptr;
  int status = 0, count = 0;
  if (fitsfiles::OpenRead(&f, path, &status) != 0) return status;
  fits_get_num_hdus(f, &count, &status);
  for (int i = 1; i <= count && status == 0; ++i) {
    int type = 0;
    if (fits_movabs_hdu(f, i, &type, &status) != 0) break;
    if (i == 1) {
      names.push_back("MAIN");
      continue;
    }
    char value[FLEN_VALUE] = {0};
    // A failed read is not an error of the listing: status goes back to 0, or the loop would end
    // at the first unit without a name.
    if (fits_read_key(f, TSTRING, type == IMAGE_HDU ? "XTENSION" : "EXTNAME", value, nullptr, &status) != 0) {
      status = 0;
      names.push_back("NO_NAME");
    } else {
      names.push_back(value);
    }
  }
  fitsfiles::Close(f, &status);
  return status;
}

bool ExmHeaderText(const std::string& path, std::string& text, std::string& message) {
  CExmFile f;
  CExmHeader h;
  if (!f.Open(path, false)) {
    message = "Can`t Open:\r\n" + path + "\r\n";
    return false;
  }
  if (!h.Load(f)) {
    message = "Can`t Load header:\r\n" + path + "\r\n";
    return false;
  }
  int d = 0, m = 0, y = 0;
  dateFromJd(h.obsDate, d, m, y);
  char date[64];
  std::snprintf(date, sizeof date, "%d/%d/%d", d, m, y);
  text = "EXM FILE: \r\n";
  text += "\r\nSOURCE\t\t" + h.Source();
  text += "\r\nEPOCH\t\t" + std::to_string(h.epoch);
  text += "\r\nRA\t\t" + format("%f", h.ra);
  text += "\r\nDEC\t\t" + format("%f", h.dec);
  text += "\r\nUNIT\t\t" + h.Unit();
  text += "\r\nSTOKES\t\t" + std::to_string((int)h.codeA);
  text += "\r\nFREQ\t\t" + format("%f", h.freq);
  text += "\r\nDATA\t\t" + std::string(date);
  return true;
}

// Cards are appended to text, so what it already holds stays in front. If the move to the unit
// fails, the set status skips the loop and is returned.
int FitsHeaderText(const std::string& path, int index, std::string& text) {
  fitsfile* f = nullptr;
  int status = 0, n = 0, more = 0, type = 0;
  if (fitsfiles::OpenRead(&f, path, &status) != 0) return status;
  fits_movabs_hdu(f, index + 1, &type, &status);
  fits_get_hdrspace(f, &n, &more, &status);
  // The count from fits_get_hdrspace leaves out the END card, so card n + 1 is END.
  for (int k = 1; k <= n + 1 && status == 0; ++k) {
    char card[FLEN_CARD] = {0};
    if (fits_read_record(f, k, card, &status) == 0) text += std::string(card) + "\r\n";
  }
  fitsfiles::Close(f, &status);
  return status;
}

bool ConvertExmToFits(const std::string& in, const std::string& out, MapconvReport& report) {
  report.SetProgress(0);
  CExmFile f;
  CExmHeader eh;
  if (!f.Open(in, false)) {
    report.ShowMessage("Can`t Open:\r\n" + in + "\r\n");
    return false;
  }
  int ncols = 0, nrows = 0;
  CExmMinMax r;
  if (!eh.Load(f) || !f.GetSize(ncols, nrows) || ncols <= 0 || nrows <= 0 ||
      !f.HasPixels(ncols, nrows)) {  // every row, before an image of nrows is declared
    report.ShowMessage("Can`t Load header:\r\n" + in + "\r\n");
    return false;
  }
  f.GetMinMax(r);
  FitsMapHeader h;
  h.source = eh.Source();
  h.epoch = eh.epoch;
  h.ra = eh.ra;
  h.dec = eh.dec;
  h.unit = eh.Unit();
  h.hasStokes = true;
  h.stokesCode = eh.codeA;
  h.freq = eh.freq;
  h.hasDate = true;
  h.obsDate = eh.obsDate;
  takeBeam(eh, h);
  h.x = {r.xmin, r.xmax};
  h.y = {r.ymin, r.ymax};
  h.z = {r.zmin, r.zmax};
  h.nrows = nrows;
  h.ncols = ncols;
  ImageReport ir(report);
  ExmFileRows rows(f, in);
  // No text is added here on failure; what the user sees then came through ir. Progress reaches
  // 100 in this function only after success.
  if (fitsimage::ExmToFitsImage(h, rows, out, ir) != kConvOk) return false;
  report.ShowMessage("EXM File :\r\n" + in + "\r\nconverted to FITS File :\r\n" + out);
  report.SetProgress(100);
  return true;
}

// The success message also arrives through ir, unlike in ConvertExmToFits, which shows its own.
// The target is opened by FitsImageToExm through Create.
bool ConvertFitsToExm(const std::string& in, const std::string& out, MapconvReport& report) {
  ImageReport ir(report);
  ExmFileTarget target;
  return fitsimage::FitsImageToExm(in, out, target, ir) == kConvOk;
}

}  // namespace mapconv
