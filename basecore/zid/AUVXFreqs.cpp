/*
 * Computes the frequency of each channel of each IF for one setup and can turn such a list back
 * into a one-row "FQ" table. The constructors size the list with Shape and zero it when they read
 * from a file, then fill it through FromTable or, for FITS data without an "FQ" extension,
 * straight from the frequency axis. Values lie IF after IF, at channels_ * IF + channel.
 */
#include "zid/AUVXFreqs.h"

#include <memory>
#include <vector>

#include <platcore/CString.h>

#include "fits/AFITS.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"
#include "zid/ZIDLayout.h"

AUVXFreqs::AUVXFreqs(int channels, int IFs) : AArray<double>(0, 0, 256) { Shape(channels, IFs); }

AUVXFreqs::AUVXFreqs(AUVXFile& file, int setup) : AArray<double>(0, 0, 256) {
  Shape(file.channels(), file.IFs());
  ZeroInit();
  AUVXHeader header;
  double reference = header.load(file) ? (double)header.freq0 : file.freq0();
  std::unique_ptr<AUVXTable> fq(file.GetTable("FQ"));
  if (fq) FromTable(*fq, setup, reference);
}

AUVXFreqs::AUVXFreqs(AFITS& fits, int setup) : AArray<double>(0, 0, 256) {
  Shape(fits.Channels(), fits.IFs());
  ZeroInit();
  AFITSmain* main = fits.GetMain();
  if (!main) return;
  auto world = [main](int axis, double pixel) {
    return main->GetCRVAL(axis) + (pixel - main->GetCRPIX(axis)) * main->GetCDELT(axis);
  };
  if (AFITSxtbl* ext = fits.HasExtTable("FQ")) {
    int axis = main->FindAxis("FREQ");
    std::unique_ptr<AUVXTable> table(ext->ToZIDTable());
    // Without a frequency axis the reference is 0, so the list then holds the bare table offsets.
    if (table) FromTable(*table, setup, axis ? world(axis, 1.0) : 0.0);
    return;
  }
  int axis = 0;
  for (int n = 1; n <= main->GetNAXIS(); ++n)
    if (main->GetCTYPE(n).Find("FREQ") >= 0) axis = n;
  if (!axis) return;
  // Pixels count from 1 and run on across IFs. With value 1e9 at pixel 1 and increment 1e6, k = 2
  // is pixel 3, or 1.002e9.
  for (int k = 0; k < count(); ++k) (*this)(k) = world(axis, k + 1.0);
}

void AUVXFreqs::Shape(int channels, int IFs) {
  ifs_ = IFs < 0 ? 0 : IFs;
  channels_ = channels < 0 ? 0 : channels;
  // The product is formed in 64 bits: 70000 channels by 40000 IFs is 2.8e9, beyond an int, and
  // leaves an empty list with both counts 0.
  int64_t n = (int64_t)channels_ * (ifs_ > 1 ? ifs_ : 1);
  if (n > 0 && n <= 0x7fffffff) {
    GrowBy((int)n);
    if (count() != n) ifs_ = channels_ = 0;
  } else {
    Free();
    if (n > 0) ifs_ = channels_ = 0;
  }
}

void AUVXFreqs::FromTable(const AUVXTable& table, int setup, double reference) {
  ZeroInit();
  zid::TableColumns cols(table);
  if (!cols.ok() || cols.rows() < 1) return;
  int n = ifs_ > 1 ? ifs_ : 1;
  // Row 0 stands in when no row carries the setup number; otherwise the first match wins.
  int row = 0;
  for (int r = 0, found = 0; r < cols.rows() && !found; ++r)
    for (int c = 0; c < cols.columns(); ++c)
      if (zid::IsSetupColumn(cols, c) && cols.isNumber(c) && zid::RoundID(cols.number(r, c)) == setup) {
        row = r;
        found = 1;
        break;
      }
  std::vector<double> offset((size_t)n, 0.0), width((size_t)n, 0.0);
  for (int c = 0; c < cols.columns(); ++c) {
    std::vector<double>* into = zid::IsOffsetColumn(cols, c) ? &offset : (zid::IsWidthColumn(cols, c) ? &width : nullptr);
    if (!into) continue;
    for (int k = 0; k < cols.repeat(c) && k < n; ++k) (*into)[(size_t)k] = cols.number(row, c, k);
  }
  // With reference 1.4e9, offset 5e7 and width 1e6, channel 3 gets 1.453e9. If Shape failed,
  // channels_ is 0 and nothing is written.
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < channels_; ++c)
      (*this)(c, i) = reference + offset[(size_t)i] + c * width[(size_t)i];
}

AUVXTable* AUVXFreqs::ToZIDTable(double reference) const {
  int n = ifs_ > 1 ? ifs_ : 1;
  if (channels_ < 1 || count() < channels_ * n) return nullptr;
  // The offset of the first value becomes 0, so the caller must know that frequency to read the
  // table back.
  if (reference < 0) reference = (*this)(0);
  AUVXTable* t = new AUVXTable;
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
  if (t->columns() != 5 || !t->SetRows(1)) {
    delete t;
    return nullptr;
  }
  t->SetNumber(0, 0, 0, 1);
  for (int i = 0; i < n; ++i) {
    // The first two channels set the width for the whole IF, so only evenly spaced lists survive a
    // round trip. A single channel has no difference to take and gets a fixed width.
    double width = channels_ > 1 ? (*this)(1, i) - (*this)(0, i) : 5e8;
    t->SetNumber(0, 1, i, (*this)(0, i) - reference);
    t->SetNumber(0, 2, i, width);
    t->SetNumber(0, 3, i, channels_ * width);
    t->SetNumber(0, 4, i, 1);
  }
  return t;
}
