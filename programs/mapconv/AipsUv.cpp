/*
 * Rewrites a FITS file whose visibilities sit in a binary table, UV_DATA of FITS-IDI or an AIPS UV
 * table, as a random-groups file with the other binary tables behind it. ConvertToAipsUv makes one
 * AipsConverter and calls Run: header() learns the axes and parameters, groups() writes one group
 * per row, tables() copies the rest, and frequencies() adjusts the copies when lower-sideband data
 * were turned round. The steps share one library status and the input's current HDU, so a step
 * that visits another table has to come back to the data table. Output goes to a scratch file that
 * is committed only after every step and both closes succeed.
 */
#include "AipsUv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MapconvConvert.h"
#include "fitsimage/FitsFiles.h"
#include "fitsimage/ScratchOutput.h"

// Changes the TTYPE keyword of the first column whose name matches without regard to case; the
// data are untouched. It has its own status, so a missing column gives COL_NOT_FOUND without
// disturbing the caller's.
int renameColumn(fitsfile* table, const char* oldName, const char* newName) {
  int status = 0, ncols = 0;
  fits_get_num_cols(table, &ncols, &status);
  for (int c = 1; c <= ncols && status == 0; ++c) {
    char key[FLEN_KEYWORD], value[FLEN_VALUE] = {0}, comment[FLEN_COMMENT] = {0};
    std::snprintf(key, sizeof key, "TTYPE%d", c);
    if (fits_read_key(table, TSTRING, key, value, comment, &status) != 0) break;
    if (strcasecmp(value, oldName) == 0) return fits_modify_key_str(table, key, newName, comment, &status);
  }
  return status ? status : COL_NOT_FOUND;
}

namespace mapconv {

namespace {

// One axis of the visibility matrix.
struct Axis {
  long length = 0;
  // BAND axes are stored here as IF, the name that the layout code looks for.
  std::string type;
  double crval = 0, cdelt = 0, crpix = 0, crota = 0;
};

// One column that becomes random parameters, one parameter per element.
struct Param {
  int col = 0;
  std::string name;
  long repeat = 0;
  // Written as PSCAL and PZERO while the values are copied unscaled, so a reader of the output
  // applies them once.
  double scale = 1, zero = 0;
  bool date = false;  // the table form writes a DATE column as two parameters
};

// Binary tables renamed on the way, with their column renames.
struct TableRename {
  const char* from;
  const char* to;
  std::vector<std::pair<const char*, const char*>> columns;
};
// Applied to FITS-IDI input only; a table that is not listed keeps its name. frequencies() later
// looks for AIPS FQ, AIPS SU, FRQSEL, BANDFREQ and TOTAL BANDWIDTH, so those entries cannot change
// alone.
const TableRename kTables[] = {
    {"FREQUENCY", "AIPS FQ",
     {{"FREQID", "FRQSEL"}, {"IF FREQ", "BANDFREQ"}, {"CH_WIDTH", "CH WIDTH"}, {"TOTAL_BANDWIDTH", "TOTAL BANDWIDTH"}}},
    {"ARRAY_GEOMETRY", "AIPS AN", {}},
    {"SOURCE", "AIPS SU", {{"ID_NO.", "ID. NO."}}},
    {"ANTENNA", "AIPS AT", {}},
    {"FLAG", "AIPS FG", {}},
    {"INTERFEROMETER_MODEL", "AIPS IM", {}},
    {"CALC", "AIPS CT", {}},
    {"MODEL_COMPS", "AIPS MC", {}},
    {"SPACECRAFT_ORBIT", "AIPS OB", {}},
    {"GAIN_CURVE", "AIPS GC", {}},
    {"GAINT_CURVE", "AIPS GC", {}},
    {"WEATHER", "AIPS WX", {}},
    {"SYSTEM_TEMPERATURE", "AIPS TY", {}},
    {"PHASE_CAL", "AIPS PC", {}},
    {"PHASE-CAL", "AIPS PC", {}},
    {"BANDPASS", "AIPS BP", {}},
    {"BASELINE", "AIPS BL", {}},
};

// A null result makes the library write the keyword without a comment.
const char* axisComment(const std::string& type) {
  static const std::pair<const char*, const char*> comments[] = {
      {"COMPLEX", "1=real,2=imag,3=weight"},     {"STOKES", "-1=RR, -2=LL, -3=RL, -4=LR"},
      {"FREQ", "Frequency in Hz."},              {"IF", "Freq. group no. in CH table"},
      {"RA", "Right Ascension in deg."},         {"DEC", "Declination in deg."},
  };
  for (auto& c : comments)
    if (type == c.first) return c.second;
  return nullptr;
}

// Random groups add up parameters of the same name, so a DATE column and a TIME column renamed to
// DATE together give the full time. The match is exact, including case.
std::string paramName(const std::string& column) {
  static const std::pair<const char*, const char*> renames[] = {
      {"UU-L", "UU--SIN"}, {"VV-L", "VV--SIN"}, {"WW-L", "WW--SIN"},
      {"TIME", "DATE"},    {"FREQID", "FREQSEL"}, {"ARRAY", "CORR-ID"},
  };
  for (auto& r : renames)
    if (column == r.first) return r.second;
  return column;
}

// Accepts the types that can be read as float. Texts, logicals, bits and complex values fall out,
// and so do variable-length columns, whose type codes are negative.
bool numericColumn(int type) {
  switch (type) {
    case TBYTE: case TSBYTE: case TSHORT: case TUSHORT: case TINT: case TUINT: case TLONG: case TULONG:
    case TLONGLONG: case TULONGLONG: case TFLOAT: case TDOUBLE:
      return true;
    default:
      return false;
  }
}

// The layout of one FREQID: where each input value goes in the group, the sign of its imaginary part, and
// the weight it takes.
struct Layout {
  // Counts in triplets, not floats: groups() multiplies by 3 to find the place in the group.
  std::vector<uint32_t> to;      // output triplet of each input pair or triplet
  std::vector<int8_t> conj;      // -1: conjugated (upper sideband)
  std::vector<uint32_t> weight;  // index into the WEIGHT values of the row
  // Set when at least one band is not upper sideband. It reaches lowerSeen_ only when a row uses
  // this layout.
  bool lower = false;
};

class AipsConverter {
public:
  AipsConverter(const std::string& in, const std::string& out, bool table, MapconvReport& report)
      : inPath_(in), outPath_(out), table_(table), r_(report) {}
  // Serves the early returns of Run, such as an output that cannot be created while the input is
  // open. After a full Run both files are closed already, so fitsfiles::Close has to accept that.
  // The body runs before scratch_ is destroyed, so the scratch file is closed by then.
  ~AipsConverter() {
    int s = 0;
    fitsfiles::Close(in_, &s);
    s = 0;
    fitsfiles::Close(out_, &s);
  }

  bool Run() {
    if (fitsfiles::OpenRead(&in_, inPath_, &status_) != 0) {
      status_ = 0;
      r_.AppendLog("ERROR -> OPENING FITS-IDI FILE\r\n");
      return false;
    }
    // Begin comes first because it settles the path that Create uses.
    if (!scratch_.Begin(outPath_) || fitsfiles::Create(&out_, scratch_.path(), &status_) != 0) {
      status_ = 0;
      r_.AppendLog("ERROR -> CREATING FITS-AIPS FILE\r\n");
      return false;
    }
    r_.AppendLog("MAIN HEADER & UV_DATA TABLE\r\n");
    // The order matters: groups() needs the axes, columns and row count from header() and sets
    // lowerSeen_, and frequencies() edits the tables that tables() has copied. Table input has no
    // sidebands to turn, so it skips the last step.
    bool ok = header() && groups() && tables() && (table_ || !lowerSeen_ || frequencies());
    int s = 0;
    if (fitsfiles::Close(in_, &s) != 0) r_.AppendLog("ERROR -> CLOSE FITS-IDI FILE\r\n");
    // After a failed step the close starts from that step's status, and an error from it adds no
    // line, since the cause is in the log already.
    s = ok ? 0 : status_;
    if (fitsfiles::Close(out_, &s) != 0 && ok) {
      r_.AppendLog("ERROR -> CLOSE FITS-AIPS FILE\r\n");
      ok = false;
    }
    // Commit waits for the close, because until then the library may still hold part of the file
    // in its buffers.
    if (ok && !scratch_.Commit()) {
      r_.AppendLog("ERROR -> CLOSE FITS-AIPS FILE\r\n");
      ok = false;
    }
    return ok;
  }

private:
  // The status of the file just used; an error is logged and ends the run.
  bool check() {
    // The library's routines do nothing when handed a status above zero, so a chain of calls keeps
    // its first error and one check at the end is enough.
    if (status_ == 0) return true;
    r_.ReportFitsStatus(status_);
    return false;
  }
  // Logs and returns false, so that a caller can leave with one return statement. The library
  // status is not changed.
  bool refuse(const std::string& line) {
    r_.AppendLog(line);
    return false;
  }
  // Column numbers such as dataCol_ mean something only while this table is the current HDU, so it
  // is called again after each visit to another one.
  bool toData() {
    fits_movnam_hdu(in_, BINARY_TBL, (char*)(table_ ? "AIPS UV" : "UV_DATA"), 0, &status_);
    return check();
  }

  bool header() {
    fits_create_hdu(out_, &status_);
    fits_write_key_log(out_, "SIMPLE", 1, nullptr, &status_);
    if (!check()) return false;
    // Moves here without toData(), so that a missing table also gets a line naming what was
    // expected.
    fits_movnam_hdu(in_, BINARY_TBL, (char*)(table_ ? "AIPS UV" : "UV_DATA"), 0, &status_);
    if (!check()) return refuse(table_ ? "NOT AIPS UV TABLE\r\n" : "NOT UV_DATA TABLE\r\n");
    int type = 0;
    long width = 0;
    fits_get_colnum(in_, CASEINSEN, (char*)(table_ ? "VISIBILITIES" : "FLUX"), &dataCol_, &status_);
    fits_get_coltype(in_, dataCol_, &type, &V_, &width, &status_);
    if (!check()) return false;
    int bitpix = bitpixOfType(type);
    if (bitpix == 0) return refuse("ERROR -> UNKNOW UV-DATA TYPE IN FITS-IDI FILE\r\n");
    // A positive BITPIX means integer visibilities, which need the factor in the SCALE column;
    // floating-point data are negative here and taken as they are.
    scaled_ = bitpix > 0;
    bitpix16_ = bitpix == 16;
    fits_write_key_lng(out_, "BITPIX", -32, nullptr, &status_);
    if (!check() || !readAxes()) return false;

    // One more than the matrix has, because NAXIS1 = 0 comes first as the mark of random groups.
    // Matrix axis j, counted from 0, therefore has number j + 2 in all the keywords below.
    fits_write_key_lng(out_, "NAXIS", (long)axes_.size() + 1, nullptr, &status_);
    fits_write_key_lng(out_, "NAXIS1", 0, "No standard image just group", &status_);
    for (size_t j = 0; j < axes_.size(); ++j) {
      char key[FLEN_KEYWORD];
      std::snprintf(key, sizeof key, "NAXIS%d", (int)j + 2);
      // The first axis is always written as 3: when the input holds only real and imaginary parts,
      // groups() adds the weight.
      fits_write_key_lng(out_, key, j == 0 ? 3 : axes_[j].length, nullptr, &status_);
    }
    fits_write_key_log(out_, "EXTEND", 1, nullptr, &status_);
    fits_write_key_log(out_, "BLOCKED", 1, "Tape may be blocked", &status_);
    if (!check()) return false;

    // Identification: from the primary header, or from the visibility table where FITS-IDI keeps it.
    if (!table_) {
      fits_movabs_hdu(in_, 1, nullptr, &status_);
      if (!check()) return false;
    }
    for (const char* key : {"OBJECT", "TELESCOP", "INSTRUME", "OBSERVER", "DATE-OBS", "DATE-MAP"}) {
      if (!copyKey(key)) return false;
    }
    // The row count and the columns read below belong to the data table, so the visit to the
    // primary header ends here.
    if (!table_ && !toData()) return false;

    char ttype[FLEN_VALUE], tunit[FLEN_VALUE] = {0}, dtype[FLEN_VALUE], tdisp[FLEN_VALUE];
    long repeat = 0, nulval = 0;
    double scale = 1, zero = 0;
    fits_get_bcolparms(in_, dataCol_, ttype, tunit, dtype, &repeat, &scale, &zero, &nulval, tdisp, &status_);
    fits_write_key_dbl(out_, "BSCALE", scale, 11, "REAL = TAPE * BSCALE + BZERO", &status_);
    fits_write_key_dbl(out_, "BZERO", zero, 11, nullptr, &status_);
    if (table_) {
      char bunit[FLEN_VALUE] = {0};
      // A local status, as in the other optional lookups: a missing BUNIT leaves the column's own
      // unit in place and is no error.
      int s = 0;
      if (fits_read_key(in_, TSTRING, "BUNIT", bunit, nullptr, &s) == 0) std::strcpy(tunit, bunit);
    }
    fits_write_key_str(out_, "BUNIT", tunit, "UNITS OF FLUX", &status_);
    if (!check() || !epoch()) return false;

    double alt = 0;
    int s = 0;
    if (fits_read_key(in_, TDOUBLE, (char*)(table_ ? "ALTRPIX" : "REF_PIXL"), &alt, nullptr, &s) == 0) {
      fits_write_key_dbl(out_, "ALTRPIX", alt, 9, "ALTENATE FREQ/VEL REF PIXEL", &status_);
      if (!check()) return false;
    }
    for (size_t j = 0; j < axes_.size(); ++j) {
      Axis& a = axes_[j];
      char key[FLEN_KEYWORD];
      int k = (int)j + 2;
      // A sky axis with increment 0 is written with increment 1; other axes keep a zero.
      double cdelt = (a.type == "RA" || a.type == "DEC") && a.cdelt == 0 ? 1.0 : a.cdelt;
      std::snprintf(key, sizeof key, "CTYPE%d", k);
      fits_write_key_str(out_, key, a.type.c_str(), axisComment(a.type), &status_);
      std::snprintf(key, sizeof key, "CRVAL%d", k);
      fits_write_key_dbl(out_, key, a.crval, 11, nullptr, &status_);
      std::snprintf(key, sizeof key, "CDELT%d", k);
      fits_write_key_dbl(out_, key, cdelt, 9, nullptr, &status_);
      std::snprintf(key, sizeof key, "CRPIX%d", k);
      fits_write_key_dbl(out_, key, a.crpix, 9, nullptr, &status_);
      std::snprintf(key, sizeof key, "CROTA%d", k);
      // Rotation is read for table input only, so FITS-IDI axes get 0.
      fits_write_key_dbl(out_, key, table_ ? a.crota : 0.0, 9, nullptr, &status_);
    }
    if (!check()) return false;

    // GROUPS, PCOUNT, GCOUNT in the standard's order.
    fits_write_key_log(out_, "GROUPS", 1, "Tape may be blocked", &status_);
    fits_get_num_rowsll(in_, &rows_, &status_);
    // params() has to run before PCOUNT is written, as it counts the parameters and fills the list
    // for the PTYPE loop.
    if (!check() || !params()) return false;
    fits_write_key_lng(out_, "PCOUNT", pcount_, nullptr, &status_);
    fits_write_key_lng(out_, "GCOUNT", rows_, nullptr, &status_);
    int p = 1;
    for (const Param& q : params_) {
      // Each element of a column becomes a parameter of its own with the same name, and a date
      // column gets one more. The order has to match the one in which groups() fills pbuf.
      for (long e = 0; e < q.repeat + (q.date ? 1 : 0); ++e, ++p) {
        char key[FLEN_KEYWORD];
        std::snprintf(key, sizeof key, "PTYPE%d", p);
        fits_write_key_str(out_, key, q.name.c_str(), nullptr, &status_);
        std::snprintf(key, sizeof key, "PSCAL%d", p);
        fits_write_key_dbl(out_, key, q.scale, 11, nullptr, &status_);
        std::snprintf(key, sizeof key, "PZERO%d", p);
        // The added second date has offset 0. With the table's offset on both, a reader adding the
        // two would count it twice.
        fits_write_key_dbl(out_, key, q.date && e == 1 ? 0.0 : q.zero, 11, nullptr, &status_);
      }
    }
    return check();
  }

  // Copies a keyword of the current HDU with its comment when it is there; FITS-IDI keeps its
  // identification in the visibility table, which is looked at when the primary header lacks it.
  bool copyKey(const char* key) {
    char value[FLEN_VALUE] = {0}, comment[FLEN_COMMENT] = {0};
    int s = 0;
    if (fits_read_key(in_, TSTRING, key, value, comment, &s) != 0 && !table_) {
      s = 0;
      int hdu = 0;
      // Remembers the current HDU, since toData() moves away from it and the next keyword has to
      // start from the primary header again.
      fits_get_hdu_num(in_, &hdu);
      if (toData()) fits_read_key(in_, TSTRING, key, value, comment, &s);
      fits_movabs_hdu(in_, hdu, nullptr, &status_);
      if (!check()) return false;
    }
    // A keyword found in neither place is left out of the output without an error.
    if (s != 0) return true;
    fits_write_key_str(out_, key, value, comment[0] ? comment : nullptr, &status_);
    return check();
  }

  bool epoch() {
    double epoch = 0;
    if (table_) {
      int s = 0;
      char comment[FLEN_COMMENT] = {0};
      if (fits_read_key(in_, TDOUBLE, "EPOCH", &epoch, comment, &s) != 0) return true;
      fits_write_key_dbl(out_, "EPOCH", epoch, 9, comment[0] ? comment : nullptr, &status_);
      return check();
    }
    // FITS-IDI gives the epoch per source, and the first row of SOURCE stands for the whole file.
    // Unlike the optional keyword of the table form, a missing table or column ends the run.
    int col = 0;
    fits_movnam_hdu(in_, BINARY_TBL, (char*)"SOURCE", 0, &status_);
    fits_get_colnum(in_, CASEINSEN, (char*)"EPOCH", &col, &status_);
    fits_read_col(in_, TDOUBLE, col, 1, 1, 1, nullptr, &epoch, &any_, &status_);
    if (!check() || !toData()) return false;
    fits_write_key_dbl(out_, "EPOCH", epoch, 9, "EPOCH OF RA DEC", &status_);
    return check();
  }

  bool readAxes() {
    std::vector<long> lengths;
    if (table_) {
      long naxes[16];
      int n = 0;
      fits_read_tdim(in_, dataCol_, 16, &n, naxes, &status_);
      if (!check()) return false;
      // The library may report more axes than the array has room for, so no more than 16 are
      // taken.
      lengths.assign(naxes, naxes + std::min(n, 16));
    } else {
      int m = 0;
      fitsfiles::ReadIntKey(in_, "MAXIS", &m, &status_);
      if (!check()) return false;
      if (m < 1 || m > 16) return refuse("ERROR -> BAD MAXIS IN FITS-IDI FILE\r\n");
      lengths.assign((size_t)m, 0);
    }
    axes_.resize(lengths.size());
    for (size_t j = 0; j < axes_.size(); ++j) {
      Axis& a = axes_[j];
      char key[FLEN_KEYWORD], type[FLEN_VALUE] = {0};
      int i = (int)j + 1;
      // Builds the keyword for axis i in either form: with axis 2 and data column 5, CRVAL2 for
      // FITS-IDI and 2CRVL5 for a table. Both share one buffer, so a name is good only until the
      // next call.
      auto name = [&](const char* idi, const char* tab) {
        if (table_)
          std::snprintf(key, sizeof key, "%d%s%d", i, tab, dataCol_);
        else
          std::snprintf(key, sizeof key, "%s%d", idi, i);
        return key;
      };
      if (table_) {
        a.length = lengths[j];
      } else {
        fitsfiles::ReadIntKey(in_, name("MAXIS", ""), &a.length, &status_);
      }
      fits_read_key(in_, TSTRING, name("CTYPE", "CTYP"), type, nullptr, &status_);
      fits_read_key(in_, TDOUBLE, name("CRVAL", "CRVL"), &a.crval, nullptr, &status_);
      fits_read_key(in_, TDOUBLE, name("CDELT", "CDLT"), &a.cdelt, nullptr, &status_);
      fits_read_key(in_, TDOUBLE, name("CRPIX", "CRPX"), &a.crpix, nullptr, &status_);
      if (table_) {
        int s = 0;
        if (fits_read_key(in_, TDOUBLE, name("", "CROT"), &a.crota, nullptr, &s) != 0) a.crota = 0;
      }
      if (!check()) return false;
      a.type = std::strcmp(type, "BAND") == 0 ? "IF" : type;
      if (a.length < 1) return refuse("ERROR -> BAD MATRIX AXIS IN FITS-IDI FILE\r\n");
    }
    if (axes_[0].type != "COMPLEX" || (axes_[0].length != 2 && axes_[0].length != 3))
      return refuse("ERROR -> FIRST MATRIX AXIS IS NOT COMPLEX\r\n");
    // Counts complex values per row. With axes COMPLEX 2, STOKES 4, FREQ 16 and IF 8, pairs_ is 4
    // * 16 * 8 = 512 and a group holds 3 * 512 = 1536 values.
    pairs_ = 1;
    for (size_t j = 1; j < axes_.size(); ++j) {
      // Limits the product to 2^28, because the layouts store positions as 32-bit numbers.
      if ((uint64_t)pairs_ * (uint64_t)axes_[j].length > (1u << 28))
        return refuse("ERROR -> BAD MATRIX AXIS IN FITS-IDI FILE\r\n");
      pairs_ *= axes_[j].length;
    }
    G_ = 3 * pairs_;
    // Two values per complex point mean that the weights come from a WEIGHT column; with three,
    // the weight sits beside its value.
    separate_ = axes_[0].length == 2;
    // The column length has to agree with the axes, since groups() steps through the row by pairs_
    // alone. In the example above the column must hold 2 * 512 = 1024 values.
    if (V_ != axes_[0].length * pairs_) {
      char line[160];
      std::snprintf(line, sizeof line, "ERROR -> %s HOLDS %ld VALUES A ROW, THE AXES %ld\r\n",
                    table_ ? "VISIBILITIES" : "FLUX", V_, (long)(axes_[0].length * pairs_));
      return refuse(line);
    }
    return true;
  }

  // Columns that become parameters, and PCOUNT as the number of values written.
  bool params() {
    int ncols = 0;
    fits_get_num_cols(in_, &ncols, &status_);
    if (!check()) return false;
    pcount_ = 0;
    for (int c = 1; c <= ncols; ++c) {
      char ttype[FLEN_VALUE] = {0}, tunit[FLEN_VALUE], dtype[FLEN_VALUE], tdisp[FLEN_VALUE];
      long repeat = 0, nulval = 0, width = 0;
      double scale = 1, zero = 0;
      int type = 0;
      fits_get_bcolparms(in_, c, ttype, tunit, dtype, &repeat, &scale, &zero, &nulval, tdisp, &status_);
      fits_get_coltype(in_, c, &type, &repeat, &width, &status_);
      if (!check()) return false;
      std::string name = ttype;
      // The data, weight and scale columns go into the matrix and must not appear as parameters as
      // well.
      if (c == dataCol_ || name == "WEIGHT" || name == "FLUX" || name == "SCALE" || name == "VISIBILITIES") {
        if (name == "WEIGHT") weightCol_ = c, W_ = repeat;
        if (name == "SCALE") scaleCol_ = c;
        continue;
      }
      // Only noted here, with no continue: FREQID picks the layout of a row and is also passed on
      // as the parameter FREQSEL.
      if (name == "FREQID") freqidCol_ = c;
      if (!numericColumn(type) || repeat < 1) continue;  // texts and flags carry no parameter
      Param q;
      q.col = c;
      q.name = paramName(name);
      q.repeat = repeat;
      q.scale = scale;
      q.zero = zero;
      q.date = table_ && name == "DATE";
      pcount_ += repeat + (q.date ? 1 : 0);
      params_.push_back(q);
    }
    // Keyword names have eight characters, so PTYPE leaves room for three digits.
    if (pcount_ > 999) return refuse("ERROR -> TOO MANY RANDOM PARAMETERS\r\n");
    // The loop matched the exact name; this second look ignores case. When there is still no such
    // column the run ends, because integer data mean nothing without their factor.
    if (scaled_ && scaleCol_ == 0) {
      fits_get_colnum(in_, CASEINSEN, (char*)"SCALE", &scaleCol_, &status_);
      if (!check()) return false;
    }
    if (separate_ && weightCol_ == 0) {
      fits_get_colnum(in_, CASEINSEN, (char*)"WEIGHT", &weightCol_, &status_);
      long width = 0;
      int type = 0;
      fits_get_coltype(in_, weightCol_, &type, &W_, &width, &status_);
      if (!check()) return false;
    }
    return true;
  }

  // Output triplet of every input value for the sidebands of one FREQID.
  bool layoutFor(const std::vector<int>& sidebands, Layout& L) {
    int ifAxis = -1, freqAxis = -1;
    for (size_t j = 1; j < axes_.size(); ++j) {
      if (axes_[j].type == "IF") ifAxis = (int)j;
      if (axes_[j].type == "FREQ") freqAxis = (int)j;
    }
    // Without an IF axis the row is taken as one band, and without a FREQ axis as one channel.
    long nband = ifAxis > 0 ? axes_[ifAxis].length : 1;
    if ((long)sidebands.size() < nband && !table_) return refuse("ERROR -> SIDEBAND VALUES DO NOT MATCH THE BANDS\r\n");
    long nchan = freqAxis > 0 ? axes_[freqAxis].length : 1;
    // Three shapes are accepted: a weight for each value, one shared by all channels, or one for
    // the row. With STOKES 4, FREQ 16 and IF 8 that is 512, 32 or 1.
    if (separate_ && W_ != pairs_ && W_ * nchan != pairs_ && W_ != 1)
      return refuse("ERROR -> WEIGHT VALUES DO NOT MATCH THE AXES\r\n");
    L.to.assign((size_t)pairs_, 0);
    L.conj.assign((size_t)pairs_, 1);
    L.weight.assign((size_t)pairs_, 0);
    L.lower = false;
    std::vector<long> idx(axes_.size(), 0);
    for (long p = 0; p < pairs_; ++p) {
      long band = ifAxis > 0 ? idx[ifAxis] : 0;
      // Only the value 1 counts as upper. Testing table_ first keeps the empty list passed for
      // table input from being indexed.
      bool upper = table_ || sidebands[(size_t)band] == 1;
      if (!upper) L.lower = true;
      // Output position: the same indexes, the channel reversed in a lower-sideband band.
      long to = 0, stride = 1, w = 0, wstride = 1;
      for (size_t j = 1; j < axes_.size(); ++j) {
        long i = idx[j];
        // With 16 channels, channel 5 of a lower band goes to place 15 - 5 = 10. Stokes 2, channel
        // 5, IF 3 on axes of 4, 16 and 8 thus lands at 2 + 10 * 4 + 3 * 64 = 234, not at 214.
        if ((int)j == freqAxis && !upper) i = nchan - 1 - i;
        to += i * stride;
        stride *= axes_[j].length;
        // The weight position leaves out the channel axis: Stokes 2 in IF 3 uses weight 2 + 3 * 4
        // = 14 whatever its channel.
        if ((int)j != freqAxis) {
          w += idx[j] * wstride;
          wstride *= axes_[j].length;
        }
      }
      L.to[(size_t)p] = (uint32_t)to;
      L.conj[(size_t)p] = upper && !table_ ? -1 : 1;
      // The index follows the input position, not the output one, so a weight given per channel
      // moves with its value when the band is reversed.
      L.weight[(size_t)p] = (uint32_t)(W_ == pairs_ ? p : W_ == 1 ? 0 : w);
      // Counts up the indexes with the first axis after COMPLEX running fastest, as the values lie
      // in the row, and carries into the next axis when one is full.
      for (size_t j = 1; j < axes_.size() && ++idx[j] == axes_[j].length; ++j) idx[j] = 0;
    }
    return true;
  }

  // The sidebands of every FREQID of the FREQUENCY table, read once.
  bool readFrequencies() {
    if (table_) {
      // Table input has one layout that moves nothing, kept under key 0, where groups() looks for
      // it.
      Layout L;
      if (!layoutFor({}, L)) return false;
      layouts_[0] = L;
      return true;
    }
    fits_movnam_hdu(in_, BINARY_TBL, (char*)"FREQUENCY", 0, &status_);
    LONGLONG n = 0;
    int idCol = 0, sbCol = 0, type = 0;
    long repeat = 0, width = 0;
    fits_get_num_rowsll(in_, &n, &status_);
    fits_get_colnum(in_, CASEINSEN, (char*)"FREQID", &idCol, &status_);
    fits_get_colnum(in_, CASEINSEN, (char*)"SIDEBAND", &sbCol, &status_);
    fits_get_coltype(in_, sbCol, &type, &repeat, &width, &status_);
    if (!check()) return false;
    for (LONGLONG row = 1; row <= n; ++row) {
      int id = 0;
      // Holds at least one element and starts as upper sideband.
      std::vector<int> sb((size_t)std::max(repeat, 1L), 1);
      fits_read_col(in_, TINT, idCol, row, 1, 1, nullptr, &id, &any_, &status_);
      fits_read_col(in_, TINT, sbCol, row, 1, repeat, nullptr, sb.data(), &any_, &status_);
      if (!check()) return false;
      if (layouts_.count(id)) continue;  // the first row of a FREQID counts
      Layout L;
      if (!layoutFor(sb, L)) return false;
      layouts_[id] = L;
      // The identifier given to every row when the data table has no FREQID column.
      if (firstId_ < 0) firstId_ = id;
    }
    if (layouts_.empty()) return refuse("ERROR -> FREQUENCY TABLE IS EMPTY\r\n");
    // Without the column nothing tells which setup a row uses, which is harmless only when there
    // is just one.
    if (freqidCol_ == 0 && layouts_.size() > 1) return refuse("ERROR -> NOT FREQID IN UV_DATA TABLE\r\n");
    return toData();
  }

  bool groups() {
    if (!readFrequencies()) return false;
    // Has to follow readFrequencies(), because moving to another HDU makes the library load the
    // scaling from the header again.
    for (const Param& q : params_) fits_set_tscale(in_, q.col, 1.0, 0.0, &status_);  // raw values, PSCAL and PZERO as in the table
    if (!check()) return false;
    // Rows in blocks that the library's buffers hold, so that every column of a block reads from memory.
    long rowsAtOnce = 1;
    fits_get_rowsize(in_, &rowsAtOnce, &status_);
    if (!check()) return false;
    const LONGLONG block = std::max<LONGLONG>(1, rowsAtOnce);
    std::vector<float> flux, weight, scale, pbuf((size_t)pcount_), group((size_t)G_);
    std::vector<int> freqid;
    std::vector<std::vector<float>> pcols(params_.size());
    int lastPercent = -1;
    for (LONGLONG first = 1; first <= rows_; first += block) {
      if (r_.Cancelled()) return refuse("CANCELLED\r\n");
      LONGLONG nb = std::min(block, rows_ - first + 1);
      flux.resize((size_t)(nb * V_));
      fits_read_col(in_, TFLOAT, dataCol_, first, 1, nb * V_, nullptr, flux.data(), &any_, &status_);
      if (separate_) {
        weight.resize((size_t)(nb * W_));
        fits_read_col(in_, TFLOAT, weightCol_, first, 1, nb * W_, nullptr, weight.data(), &any_, &status_);
      }
      if (scaled_) {
        scale.resize((size_t)nb);
        fits_read_col(in_, TFLOAT, scaleCol_, first, 1, nb, nullptr, scale.data(), &any_, &status_);
      }
      freqid.assign((size_t)nb, firstId_);
      if (freqidCol_ && !table_) fits_read_col(in_, TINT, freqidCol_, first, 1, nb, nullptr, freqid.data(), &any_, &status_);
      for (size_t k = 0; k < params_.size(); ++k) {
        pcols[k].resize((size_t)(nb * params_[k].repeat));
        fits_read_col(in_, TFLOAT, params_[k].col, first, 1, nb * params_[k].repeat, nullptr, pcols[k].data(), &any_,
                      &status_);
      }
      if (!check()) return false;
      for (LONGLONG i = 0; i < nb; ++i) {
        LONGLONG g = first + i;
        // With no rows the loop is not entered, so rows_ is never zero in this division.
        int percent = (int)((g - 1) * 100 / rows_);
        if (percent != lastPercent) r_.SetProgress(lastPercent = percent);
        auto it = layouts_.find(table_ ? 0 : freqid[(size_t)i]);
        if (it == layouts_.end()) {
          char line[160];
          std::snprintf(line, sizeof line, "ERROR -> FREQID %d OF ROW %lld IS NOT IN FREQUENCY TABLE\r\n",
                        freqid[(size_t)i], (long long)g);
          return refuse(line);
        }
        const Layout& L = it->second;
        // Decided by the rows: a lower sideband listed in FREQUENCY but used by no row does not
        // set off frequencies().
        if (L.lower) lowerSeen_ = true;
        float* v = flux.data() + i * V_;
        if (scaled_) {
          float f = scale[(size_t)i];
          for (long k = 0; k < V_; ++k) {
            // Replaced before the factor is applied, since afterwards the value could not be
            // recognised. When both parts of a pair become 0, separate weights below turn to 0 as
            // well.
            if (bitpix16_ && v[k] == -32767.0f) v[k] = 0;
            v[k] *= f;
          }
        }
        const float* w = separate_ ? weight.data() + i * W_ : nullptr;
        for (long p = 0; p < pairs_; ++p) {
          // The layout gives each pair a place of its own, so every element of group is written
          // anew and nothing stays from the row before.
          float* o = group.data() + 3 * (size_t)L.to[(size_t)p];
          if (separate_) {
            float re = v[2 * p], im = v[2 * p + 1];
            o[0] = re;
            o[1] = L.conj[(size_t)p] * im;
            // A value that is exactly zero in both parts counts as absent and gets weight 0,
            // whatever the WEIGHT column says.
            o[2] = re == 0 && im == 0 ? 0.0f : w[L.weight[(size_t)p]];
          } else {
            o[0] = v[3 * p];
            o[1] = L.conj[(size_t)p] * v[3 * p + 1];
            o[2] = v[3 * p + 2];
          }
        }
        // The group number equals the row number, so GCOUNT, written from the row count, agrees
        // with what is stored.
        fits_write_img_flt(out_, g, 1, G_, group.data(), &status_);
        size_t n = 0;
        for (size_t k = 0; k < params_.size(); ++k) {
          const float* src = pcols[k].data() + i * params_[k].repeat;
          for (long e = 0; e < params_[k].repeat; ++e) pbuf[n++] = src[e];
          // The zero belongs to the second date parameter declared in header(); leaving it out
          // would shift every parameter after it.
          if (params_[k].date) pbuf[n++] = 0.0f;
        }
        if (pcount_ > 0) fits_write_grppar_flt(out_, g, 1, pcount_, pbuf.data(), &status_);
        if (!check()) return false;
      }
    }
    return true;
  }

  bool tables() {
    int count = 0;
    fits_get_num_hdus(in_, &count, &status_);
    if (!check()) return false;
    for (int h = 2; h <= count; ++h) {
      int type = 0;
      fits_movabs_hdu(in_, h, &type, &status_);
      if (!check()) return false;
      // Images and text tables are not carried over.
      if (type != BINARY_TBL) continue;
      char name[FLEN_VALUE] = {0}, comment[FLEN_COMMENT] = {0};
      int s = 0;
      fits_read_key(in_, TSTRING, "EXTNAME", name, comment, &s);
      std::string ext = name;
      if (ext == "UV_DATA" || ext == "AIPS UV") continue;
      r_.SetProgress((h - 2) * 100 / std::max(1, count - 1));
      // The copy becomes the current HDU of the output, so the renaming below acts on it and
      // leaves the input alone.
      fits_copy_hdu(in_, out_, 0, &status_);
      if (!check()) return false;
      const TableRename* rename = nullptr;
      for (const TableRename& t : kTables)
        if (!table_ && ext == t.from) rename = &t;
      if (rename) {
        fits_update_key_str(out_, "EXTNAME", rename->to, comment[0] ? comment : nullptr, &status_);
        if (!check()) return false;
        for (auto& c : rename->columns) renameColumn(out_, c.first, c.second);  // a missing column is no fault
        r_.AppendLog(std::string("BINTABLE -> ") + rename->to + "\r\n");
      } else {
        r_.AppendLog("BINTABLE -> " + ext + "\r\n");
      }
    }
    return true;
  }

  // Moves to the output's table of that name; false (status cleared) when there is none.
  bool outTable(const char* name) {
    // The answer matters less than the move it makes: after true, that table is the output's
    // current HDU.
    int s = 0;
    return fits_movnam_hdu(out_, BINARY_TBL, (char*)name, 0, &s) == 0;
  }

  // Every band described as an upper-sideband band from its lowest frequency.
  bool frequencies() {
    if (!outTable("AIPS FQ")) return refuse("ERROR -> NOT AIPS FQ TABLE\r\n");
    double f0 = 0;
    LONGLONG K = 0;
    int frqsel = 0, bandfreq = 0, tbw = 0, sideband = 0, type = 0;
    long nb = 0, width = 0;
    fits_read_key(out_, TDOUBLE, "REF_FREQ", &f0, nullptr, &status_);
    fits_get_num_rowsll(out_, &K, &status_);
    fits_get_colnum(out_, CASEINSEN, (char*)"FRQSEL", &frqsel, &status_);
    fits_get_colnum(out_, CASEINSEN, (char*)"BANDFREQ", &bandfreq, &status_);
    fits_get_colnum(out_, CASEINSEN, (char*)"TOTAL BANDWIDTH", &tbw, &status_);
    fits_get_colnum(out_, CASEINSEN, (char*)"SIDEBAND", &sideband, &status_);
    fits_get_coltype(out_, bandfreq, &type, &nb, &width, &status_);
    if (!check()) return false;
    struct Row {
      int id;
      std::vector<double> freq, bw;
      std::vector<int> sb;
    };
    std::vector<Row> rows((size_t)K);
    // Starts at the old reference, so the new one can only be equal or lower. With a reference of
    // 1000 MHz and lower bands at offsets 0 and 16, each 16 wide, the lower edges are 984 and 1000
    // and F becomes 984.
    double F = f0;
    for (LONGLONG j = 0; j < K; ++j) {
      Row& r = rows[(size_t)j];
      r.freq.resize((size_t)nb);
      r.bw.resize((size_t)nb);
      r.sb.resize((size_t)nb);
      fits_read_col(out_, TINT, frqsel, j + 1, 1, 1, nullptr, &r.id, &any_, &status_);
      fits_read_col(out_, TDOUBLE, bandfreq, j + 1, 1, nb, nullptr, r.freq.data(), &any_, &status_);
      fits_read_col(out_, TDOUBLE, tbw, j + 1, 1, nb, nullptr, r.bw.data(), &any_, &status_);
      fits_read_col(out_, TINT, sideband, j + 1, 1, nb, nullptr, r.sb.data(), &any_, &status_);
      if (!check()) return false;
      for (long b = 0; b < nb; ++b) F = std::min(F, f0 + r.freq[(size_t)b] - (r.sb[(size_t)b] == 1 ? 0 : r.bw[(size_t)b]));
    }
    // A second pass, because no offset can be written until F is known from all rows. In the
    // example the offsets become 984 - 984 = 0 and 1000 - 984 = 16.
    for (LONGLONG j = 0; j < K; ++j) {
      Row& r = rows[(size_t)j];
      std::vector<double> edge((size_t)nb);
      for (long b = 0; b < nb; ++b) {
        double f = f0 + r.freq[(size_t)b];
        // groups() has put the channels of such a band in rising order, so its frequency moves
        // down by the bandwidth to the lower edge and its sideband turns to 1.
        if (r.sb[(size_t)b] != 1) {
          f -= r.bw[(size_t)b];
          r.sb[(size_t)b] = 1;
        }
        edge[(size_t)b] = f;
        r.freq[(size_t)b] = f - F;
      }
      // Looking for the source table moves the output to it, and sourceFrequencies() works on that
      // current HDU. A file without the table skips this step.
      if (outTable("AIPS SU") && !sourceFrequencies(r.id, edge, r.freq)) return false;
      // Goes back in any case, since the column numbers used below belong to this table.
      if (!outTable("AIPS FQ")) return refuse("ERROR -> NOT AIPS FQ TABLE\r\n");
      fits_write_col(out_, TDOUBLE, bandfreq, j + 1, 1, nb, r.freq.data(), &status_);
      fits_write_col(out_, TINT, sideband, j + 1, 1, nb, r.sb.data(), &status_);
      if (!check()) return false;
    }
    int count = 0;
    fits_get_num_hdus(out_, &count, &status_);
    for (int h = 2; h <= count && status_ == 0; ++h) {
      fits_movabs_hdu(out_, h, nullptr, &status_);
      // A failure in one table is passed over, and the update adds the keyword where a table lacks
      // it.
      int s = 0;
      fits_update_key_dbl(out_, "REF_FREQ", F, 14, nullptr, &s);
    }
    // The FREQ axis in the primary header starts from the same reference, so it has to follow F as
    // well.
    fits_movabs_hdu(out_, 1, nullptr, &status_);
    for (size_t j = 0; j < axes_.size(); ++j) {
      if (axes_[j].type != "FREQ") continue;
      char key[FLEN_KEYWORD];
      std::snprintf(key, sizeof key, "CRVAL%d", (int)j + 2);
      fits_update_key_dbl(out_, key, F, 11, nullptr, &status_);
      break;
    }
    return check();
  }

  bool sourceFrequencies(int id, const std::vector<double>& edge, const std::vector<double>& offsets) {
    LONGLONG n = 0;
    int idCol = 0, rest = 0, off = 0, s = 0;
    fits_get_num_rowsll(out_, &n, &status_);
    // A source table without FREQID cannot be tied to a setup and is left as it is, which is no
    // error.
    if (fits_get_colnum(out_, CASEINSEN, (char*)"FREQID", &idCol, &s) != 0) return check();
    s = 0;
    if (fits_get_colnum(out_, CASEINSEN, (char*)"RESTFREQ", &rest, &s) != 0) rest = 0;
    s = 0;
    if (fits_get_colnum(out_, CASEINSEN, (char*)"FREQOFF", &off, &s) != 0) off = 0;
    for (LONGLONG row = 1; row <= n && status_ == 0; ++row) {
      int rid = 0;
      fits_read_col(out_, TINT, idCol, row, 1, 1, nullptr, &rid, &any_, &status_);
      if (rid != id) continue;
      // RESTFREQ takes the absolute lower edges and FREQOFF their distances from F; a table
      // without one of these columns still gets the other.
      if (rest) writeBands(rest, row, edge);
      if (off) writeBands(off, row, offsets);
    }
    return check();
  }

  // Writes as many band values as the cell holds.
  void writeBands(int col, LONGLONG row, const std::vector<double>& v) {
    int type = 0;
    long repeat = 0, width = 0;
    fits_get_coltype(out_, col, &type, &repeat, &width, &status_);
    // The table may hold fewer bands than the vector, or more, in which case the remaining cells
    // keep their old values.
    long n = std::min<long>(repeat, (long)v.size());
    if (n > 0) fits_write_col(out_, TDOUBLE, col, row, 1, n, (void*)v.data(), &status_);
  }

  std::string inPath_, outPath_;
  bool table_;
  MapconvReport& r_;
  fitsfile *in_ = nullptr, *out_ = nullptr;
  ScratchOutput scratch_;
  // Keeps the first library error of a step until Run ends; optional lookups use a local status
  // instead so as not to stop the run.
  int status_ = 0;
  // Column numbers start at 1, and 0 means that no such column was found.
  int dataCol_ = 0, weightCol_ = 0, scaleCol_ = 0, freqidCol_ = 0;
  // Values per row of the data column, weights per row, complex values per row, floats per output
  // group, and parameters per group.
  long V_ = 0, W_ = 0, pairs_ = 0, G_ = 0, pcount_ = 0;
  LONGLONG rows_ = 0;
  bool scaled_ = false, bitpix16_ = false, separate_ = false, lowerSeen_ = false;
  std::vector<Axis> axes_;
  std::vector<Param> params_;
  // Filled by readFrequencies() before the first row is converted and only read after that.
  std::map<int, Layout> layouts_;
  int firstId_ = -1;
  int any_ = 0;  // undefined values are passed on as read
};

}  // namespace

bool ConvertToAipsUv(const std::string& in, const std::string& out, int mode, MapconvReport& report) {
  report.SetProgress(0);
  report.ClearLog();
  report.AppendLog("START\r\n");
  bool ok = AipsConverter(in, out, mode == kAipsTableToAips, report).Run();
  // END and 100 percent are reported after a failure too, so the return value is what tells
  // success.
  report.AppendLog("END");
  report.SetProgress(100);
  return ok;
}

}  // namespace mapconv
