/*
 * Keeps a matrix of spectral indices, one row per frequency setup and IF, and saves it with the
 * model run's settings in the application's profile. The matrix takes its size either from a ZID
 * file's frequency table or from the stored ROW-COL entry. Loading and storing an AMUVXItem also
 * loads and stores its map, through the map's own section. Without an application object, loads
 * leave the members as they are and stores write nothing.
 */
#include "model/AMSIMap.h"

#include <cstdlib>
#include <string>

#include <foundation/Convert.h>
#include <platcore/CWinApp.h>
#include <zid/AUVXFqTbl.h>

namespace {

constexpr const char* kMapSection = "SKYSIM-SIMAP";
constexpr const char* kItemSection = "SKYSIM-UVXITEM";
// A profile row of more values than this is not read whole: a bound for what a damaged profile asks.
constexpr long kMaxCells = 1L << 24;

// A frequency table that reports no IFs counts as one IF, so the row count does not fall to 0 for
// that reason. Two setups of 4 IFs give 8 rows.
int setupRows(AUVXFile& file) {
  AUVXFqTbl fq(file);
  int ifs = fq.GetIFs() > 0 ? fq.GetIFs() : 1;
  return ifs * fq.GetFreqSels();
}

}  // namespace

AMSIMap::AMSIMap(AUVXFile& file, int components) {
  reSize((unsigned)setupRows(file), (unsigned)(components > 0 ? components : 0));
  Zero();
}

void AMSIMap::FitTo(AUVXFile& file, int components) { FitTo(setupRows(file), components); }

// Going from 2 x 2 to 3 x 3, rows 0 and 1 keep their two values and repeat the second in column 2,
// while row 2 stays 0. With no old columns there is nothing to repeat and the cells are 0.
// Negative sizes count as 0.
void AMSIMap::FitTo(int R, int C) {
  if (R < 0) R = 0;
  if (C < 0) C = 0;
  if ((unsigned)R == rows() && (unsigned)C == columns()) return;
  AMatrix<float> m((unsigned)R, (unsigned)C);
  m.Zero();
  unsigned keepR = (unsigned)R < rows() ? (unsigned)R : rows(), keepC = (unsigned)C < columns() ? (unsigned)C : columns();
  for (unsigned r = 0; r < keepR; ++r)
    for (unsigned c = 0; c < (unsigned)C; ++c) m(r, c) = c < keepC ? (*this)(r, c) : (keepC ? (*this)(r, keepC - 1) : 0.0f);
  // The base operator is named because this class's own operator= takes an AMSIMap and hides the
  // one for a plain matrix.
  AMatrix<float>::operator=(m);
}

// Values are compared exactly, with no tolerance, and a NaN cell makes even a map and its copy
// unequal.
bool AMSIMap::operator==(const AMSIMap& o) const {
  if (rows() != o.rows() || columns() != o.columns()) return false;
  for (unsigned r = 0; r < rows(); ++r)
    for (unsigned c = 0; c < columns(); ++c)
      if ((*this)(r, c) != o(r, c)) return false;
  return true;
}

void AMSIMap::LoadFromINI() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString rc = app->GetProfileString(kMapSection, "ROW-COL", "0\t0");
  long R = 0, C = 0;
  char* end = nullptr;
  R = std::strtol(rc, &end, 10);
  // The first conversion stops at the tab, and the second skips it as white space: "8\t3" gives R
  // = 8 and C = 3. Text without a second number leaves C at 0.
  if (end) C = std::strtol(end, nullptr, 10);
  // Dimensions out of bounds give an empty map instead of a partial one.
  if (R < 0 || C < 0 || R > kMaxCells || C > kMaxCells || R * C > kMaxCells) R = C = 0;
  reSize((unsigned)R, (unsigned)C);
  Zero();
  for (long r = 0; r < R; ++r) {
    CString key;
    key.Format("ROW%ld", r);
    std::string row = app->GetProfileString(kMapSection, key, "").str();
    size_t pos = 0;
    // A short or missing row leaves its remaining cells at the 0 set above: "1.5, 2" with three
    // columns fills two. Values beyond column C are ignored.
    for (long c = 0; c < C && pos <= row.size() && !row.empty(); ++c) {
      size_t next = row.find(", ", pos);
      std::string piece = row.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
      (*this)((unsigned)r, (unsigned)c) = (float)std::atof(piece.c_str());
      if (next == std::string::npos) break;
      pos = next + 2;
    }
  }
}

// The separator ", " must stay the one LoadFromINI searches for. Rows left in the profile by a
// larger earlier map are not removed, but ROW-COL keeps the load from reading them.
void AMSIMap::StoreToINI() const {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString rc;
  rc.Format("%u\t%u", rows(), columns());
  app->WriteProfileString(kMapSection, "ROW-COL", rc);
  for (unsigned r = 0; r < rows(); ++r) {
    CString key, text;
    key.Format("ROW%u", r);
    for (unsigned c = 0; c < columns(); ++c) {
      if (c) text += ", ";
      text += valToStr((double)(*this)(r, c));
    }
    app->WriteProfileString(kMapSection, key, text);
  }
}

void AMUVXItem::LoadFromINI() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  zidIn = app->GetProfileString(kItemSection, "ZID IN", "");
  zidOut = app->GetProfileString(kItemSection, "ZID OUT", "");
  // An absent key gives 1 here, whereas a newly made item starts with addType 0.
  addType = (int)app->GetProfileInt(kItemSection, "ZID ADDTYPE", 1);
  source = app->GetProfileString(kItemSection, "ZID SRC", "");
  fast = (int)app->GetProfileInt(kItemSection, "ZID BFAST", 1);
  siMap.LoadFromINI();
  useMFS = (int)app->GetProfileInt(kItemSection, "ZID USEMFS", 0);
}

void AMUVXItem::StoreToINI() const {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  app->WriteProfileString(kItemSection, "ZID IN", zidIn);
  app->WriteProfileString(kItemSection, "ZID OUT", zidOut);
  app->WriteProfileInt(kItemSection, "ZID ADDTYPE", addType);
  app->WriteProfileString(kItemSection, "ZID SRC", source);
  app->WriteProfileInt(kItemSection, "ZID BFAST", fast);
  siMap.StoreToINI();
  app->WriteProfileInt(kItemSection, "ZID USEMFS", useMFS);
}
