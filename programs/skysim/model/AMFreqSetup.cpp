/*
 * Keeps a table of frequency setups in its matrix base and converts it from a ZID frequency table,
 * to an FQ table, and to and from the stored form. The ids must match the rows and IFs the
 * columns, so the methods that change the shape build a new matrix, assign it to the base and then
 * bring these members into line. Offsets are relative to refFreq, and channels is shared by all
 * IFs, so it also sets where the next adjoining IF begins.
 */
#include "model/AMFreqSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <foundation/AFile.h>
#include <platcore/CString.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDLayout.h>

AMFreqSetup::AMFreqSetup() : AMatrix<AUVXFqTblItem>(1, 1) {
  (*this)(0, 0) = AUVXFqTblItem{0.0, 500000.0};
  ids.Add(1);
}

AMFreqSetup::AMFreqSetup(const AUVXFqTbl& t, double x) {
  int rowsN = t.GetFreqSels(), ifs = t.GetIFs() > 0 ? t.GetIFs() : 1, ch = t.GetChannels();
  if (x < 0 || std::isnan(x)) {
    // The channels of an IF are evenly spaced: its lowest one is the first or the last.
    bool any = false;
    for (int r = 0; r < rowsN && ch > 0; ++r)
      for (int i = 0; i < ifs; ++i) {
        // With a negative channel width the last channel is the lowest.
        const double f = std::min(t.GetFreq(0, i, r), t.GetFreq(ch - 1, i, r));
        if (!any || f < x) x = f;
        any = true;
      }
    if (!any) x = 0;
  }
  reSize((unsigned)rowsN, (unsigned)ifs);
  for (int r = 0; r < rowsN; ++r) {
    // Frequency adds the reference back: an IF starting at 1.670 GHz with x = 1.665 GHz is kept as
    // an offset of 5 MHz.
    for (int i = 0; i < ifs; ++i) (*this)(r, i) = AUVXFqTblItem{t.GetStartIFFq(i, r) - x, t.GetDeltaIFFq(i, r)};
    ids.Add(t.GetFreqSelID(r));
  }
  IFs = ifs;
  channels = ch;
  refFreq = x;
}

int AMFreqSetup::FromZID(AUVXFile& file, AMFreqSetup& out) {
  AUVXFqTbl table;
  if (!table.Init(file)) return 0;
  const AUVXHeader header(file);
  AMFreqSetup s(table, header.freq0);
  if (s.setups() < 1 || s.IFs < 1 || s.IFs > kMaxCount || s.channels < 1 || s.channels > kMaxCount) return 0;
  // The constructor has already replaced a negative or NaN header reference, but positive infinity
  // passes through it and is refused here.
  if (!std::isfinite(s.refFreq)) return 0;
  for (int r = 0; r < s.setups(); ++r)
    for (int i = 0; i < s.IFs; ++i)
      if (!std::isfinite(s.offset(r, i)) || !std::isfinite(s.width(r, i))) return 0;
  out = s;
  return 1;
}

bool AMFreqSetup::operator==(const AMFreqSetup& o) const {
  if (channels != o.channels || IFs != o.IFs || ids.count() != o.ids.count()) return false;
  if (rows() != o.rows() || columns() != o.columns()) return false;
  for (unsigned r = 0; r < rows(); ++r)
    for (unsigned i = 0; i < columns(); ++i)
      if ((*this)(r, i).start != o(r, i).start || (*this)(r, i).step != o(r, i).step) return false;
  return true;
}

// A row or IF outside the table gives the bare reference; the channel is not checked. With offset
// 1 MHz and width 0.5 MHz, channel 2 lies 2 MHz above refFreq.
double AMFreqSetup::Frequency(int IF, int channel, int row) const {
  if (row < 0 || IF < 0 || (unsigned)row >= rows() || (unsigned)IF >= columns()) return refFreq;
  return refFreq + offset(row, IF) + channel * width(row, IF);
}

// Existing IFs up to n are kept, and each new one adjoins the IF before it with the same width.
// After an IF at offset 0 with 4 channels of 500 kHz, the next starts at 2 MHz.
void AMFreqSetup::SetIFCount(int n) {
  if (n < 0) return;
  AMatrix<AUVXFqTblItem> m(rows(), (unsigned)n);
  int keep = n < (int)columns() ? n : (int)columns();
  for (unsigned r = 0; r < rows(); ++r) {
    for (int i = 0; i < keep; ++i) m(r, i) = (*this)(r, i);
    for (int j = keep; j < n; ++j) {
      // Reached only when the table had no columns, so there is no IF to continue from.
      if (j == 0) {
        m(r, j) = AUVXFqTblItem{0.0, 500000.0};
        continue;
      }
      const AUVXFqTblItem& p = m(r, j - 1);
      m(r, j) = AUVXFqTblItem{p.start + channels * p.step, p.step};
    }
  }
  // Calling the base assignment by name replaces the items only; ids, channels and refFreq stay.
  AMatrix<AUVXFqTblItem>::operator=(m);
  IFs = n;
}

// The remaining IFs keep their offsets, so a gap stays where the IF was until ArrangeIFs closes
// it.
void AMFreqSetup::DeleteIF(int k) {
  if (k < 0 || k >= (int)columns()) return;
  AMatrix<AUVXFqTblItem> m(rows(), columns() - 1);
  for (unsigned r = 0; r < rows(); ++r)
    for (unsigned i = 0, j = 0; i < columns(); ++i)
      if ((int)i != k) m(r, j++) = (*this)(r, i);
  AMatrix<AUVXFqTblItem>::operator=(m);
  IFs = (int)columns();
}

// Makes the IFs of a row adjoin, with IF 0 as the anchor. The loop must run upwards, because each
// start is taken from the one just set.
void AMFreqSetup::ArrangeIFs(int row) {
  if (row < 0 || row >= (int)rows()) return;
  for (unsigned i = 1; i < columns(); ++i) {
    const AUVXFqTblItem& p = (*this)(row, i - 1);
    (*this)(row, i).start = p.start + channels * p.step;
  }
}

void AMFreqSetup::SetIFStep(int row, int k, double step) {
  if (row < 0 || row >= (int)rows() || k < 0) return;
  // IF k gets a shift of 0, so the start that the later IFs are measured from does not change
  // during the loop. A start of 10 and a step of 5 give 10, 15, 20.
  for (int i = k; i < (int)columns(); ++i) (*this)(row, i).start = (*this)(row, k).start + (i - k) * step;
}

// Inserts a setup before row s; s equal to the row count appends. The new row copies its widths
// from the row before it, or from the old first row when s is 0.
void AMFreqSetup::InsertFreqID(int s) {
  int n = (int)rows();
  if (s < 0 || s > n) return;
  unsigned cols = columns() ? columns() : (unsigned)(IFs > 0 ? IFs : 1);
  AMatrix<AUVXFqTblItem> m((unsigned)(n + 1), cols);
  for (int r = 0, o = 0; r <= n; ++r) {
    if (r == s) continue;
    for (unsigned i = 0; i < cols; ++i) m(r, i) = o < n && i < columns() ? (*this)(o, i) : AUVXFqTblItem{0.0, 500000.0};
    ++o;
  }
  int from = s > 0 ? s - 1 : 0;
  for (unsigned i = 0; i < cols; ++i) m(s, i) = n > 0 && i < columns() ? (*this)(from, i) : AUVXFqTblItem{0.0, 500000.0};
  if (s == 0) {
    m(s, 0).start = 0.0;
  } else {
    const AUVXFqTblItem& last = (*this)(s - 1, columns() - 1);
    // The new setup begins where the last IF of the previous one ends; ArrangeIFs below then
    // derives the other starts from this one.
    m(s, 0).start = last.start + channels * last.step;
  }
  AMatrix<AUVXFqTblItem>::operator=(m);
  IFs = (int)cols;
  ids.InsertAt(s, s + 1);
  // Ids from the new row on become position plus one, while those before it are kept.
  // DeleteFreqID, by contrast, renumbers them all.
  for (int k = s + 1; k < ids.count(); ++k) ids(k) = k + 1;
  ArrangeIFs(s);
}

void AMFreqSetup::DeleteFreqID(int k) {
  int n = (int)rows();
  if (k < 0 || k >= n) return;
  AMatrix<AUVXFqTblItem> m((unsigned)(n - 1), columns());
  for (int r = 0, o = 0; r < n; ++r)
    if (r != k) {
      for (unsigned i = 0; i < columns(); ++i) m(o, i) = (*this)(r, i);
      ++o;
    }
  AMatrix<AUVXFqTblItem>::operator=(m);
  if (k < ids.count()) ids.DeleteItems(k, 1);
  for (int j = 0; j < ids.count(); ++j) ids(j) = j + 1;
}

AUVXTable* AMFreqSetup::MakeFQTable() const {
  int n = IFs > 0 ? IFs : 1;
  auto* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("FQ", 1) | zid::kBinTable);
  CString f;
  t->AddColumn("FRQSEL", "      ", "1J");
  f.Format("%dD", n);
  t->AddColumn("IF FREQ", "HZ     ", f);
  f.Format("%dE", n);
  t->AddColumn("CH WIDTH", "HZ     ", f);
  t->AddColumn("TOTAL BANDWIDTH", "HZ     ", f);
  f.Format("%dJ", n);
  t->AddColumn("SIDEBAND", "       ", f);
  int R = (int)rows();
  t->SetRows(R);
  for (int r = 0; r < R; ++r) {
    char* row = t->row(r);
    int32_t id = r < ids.count() ? ids(r) : r + 1;
    std::memcpy(row, &id, 4);
    // The offsets follow the column order above. With n = 2 the id is at byte 0, the frequencies
    // at 4, widths at 20, totals at 28 and sidebands at 36, 44 bytes in all. The doubles start at
    // byte 4, so memcpy is used instead of a cast pointer.
    for (int i = 0; i < n; ++i) {
      // IFs beyond the matrix columns are written with zero offset, width and total.
      bool has = i < (int)columns();
      double ofs = has ? offset(r, i) : 0.0;
      float w = has ? (float)width(r, i) : 0.0f, total = has ? (float)(channels * width(r, i)) : 0.0f;
      int32_t side = 1;
      std::memcpy(row + 4 + 8 * i, &ofs, 8);
      std::memcpy(row + 4 + 8 * n + 4 * i, &w, 4);
      std::memcpy(row + 4 + 12 * n + 4 * i, &total, 4);
      std::memcpy(row + 4 + 16 * n + 4 * i, &side, 4);
    }
  }
  return t;
}

// Reads in the order in which Store writes. A failure can leave the object partly overwritten.
int AMFreqSetup::Load(ABFile& f) {
  if (!AMatrix<AUVXFqTblItem>::Load(f)) return 0;
  if (!ids.Load(f)) return 0;
  if (!f.ReadL(&IFs, 4) || !f.ReadL(&channels, 4) || !f.ReadL(&refFreq, 8)) return 0;
  if (ids.count() != (int)rows() || (rows() > 0 && IFs != (int)columns()) || IFs < 0 || channels < 0) return 0;
  return 1;
}

int AMFreqSetup::Store(ABFile& f) const {
  return AMatrix<AUVXFqTblItem>::Store(f) && ids.Store(f) && f.Write(&IFs, 4) && f.Write(&channels, 4) &&
         f.Write(&refFreq, 8);
}
