/*
 * Builds a table of frequency setups, one row per setup and one column per IF, from a file's "FQ"
 * table, and can save and restore it. Init clears the object and takes the IF and channel counts
 * and a reference frequency from the file, then FromTable fills the rows. The form with a source
 * afterwards drops unused rows through KeepSetupsOf. Row r of items_ and entry r of ids_ belong
 * together, so both are sized, filtered and loaded in step.
 */
#include "zid/AUVXFqTbl.h"

#include <memory>

#include "foundation/ABitArray.h"
#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"

AUVXFqTbl::AUVXFqTbl() : ids_(0, 0, 256) {}

AUVXFqTbl::AUVXFqTbl(AUVXFile& file) : ids_(0, 0, 256) { Init(file); }

AUVXFqTbl::AUVXFqTbl(AUVXFile& file, int source) : ids_(0, 0, 256) { Init(file, source); }

AUVXFqTbl::AUVXFqTbl(const AUVXFqTbl& o)
    : items_(o.items_), ids_(o.ids_), realIFs_(o.realIFs_), IFs_(o.IFs_), channels_(o.channels_) {}

AUVXFqTbl& AUVXFqTbl::operator=(const AUVXFqTbl& o) {
  if (this == &o) return *this;
  items_ = o.items_;
  ids_ = o.ids_;
  realIFs_ = o.realIFs_;
  IFs_ = o.IFs_;
  channels_ = o.channels_;
  return *this;
}

AUVXFqTbl::~AUVXFqTbl() {}

int AUVXFqTbl::Init(AUVXFile& file) {
  items_.reSize(0, 0);
  ids_.Free();
  realIFs_ = file.IFs() < 0 ? 0 : file.IFs();
  // Data without an IF axis still get one column: realIFs_ stays 0 while IFs_ becomes 1.
  IFs_ = realIFs_ > 0 ? realIFs_ : 1;
  channels_ = file.channels();
  AUVXHeader header;
  double reference = header.load(file) ? (double)header.freq0 : file.freq0();
  std::unique_ptr<AUVXTable> fq(file.GetTable("FQ"));
  // A file without an "FQ" table counts as success with zero setups, so a caller that needs setups
  // must test GetFreqSels too.
  if (!fq) return 1;
  return FromTable(*fq, reference);
}

int AUVXFqTbl::Init(AUVXFile& file, int source) {
  int r = Init(file);
  if (GetFreqSels() > 0) KeepSetupsOf(file, source);
  return r;
}

int AUVXFqTbl::FromTable(const AUVXTable& table, double reference) {
  zid::TableColumns cols(table);
  if (!cols.ok()) return 0;
  int rows = cols.rows();
  if (rows < 1) return 1;
  if (!items_.reSize((unsigned)rows, (unsigned)IFs_)) return 0;
  ids_.GrowBy(rows);
  // A count other than rows means the array could not grow; both parts are then emptied so that
  // they stay in step.
  if (ids_.count() != rows) {
    items_.reSize(0, 0);
    ids_.Free();
    return 0;
  }
  ids_.ZeroInit();
  // These defaults remain where a column is absent or holds fewer values than IFs_.
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < IFs_; ++i) items_((unsigned)r, (unsigned)i) = AUVXFqTblItem{reference, 0.0};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols.columns(); ++c) {
      if (zid::IsSetupColumn(cols, c)) {
        if (cols.repeat(c) > 0) ids_(r) = zid::RoundID(cols.number(r, c));
      } else if (zid::IsOffsetColumn(cols, c)) {
        // The table holds offsets: 5e7 with a reference of 1.4e9 gives a start of 1.45e9. Values
        // beyond IFs_ are ignored.
        for (int k = 0; k < cols.repeat(c) && k < IFs_; ++k)
          items_((unsigned)r, (unsigned)k).start = cols.number(r, c, k) + reference;
      } else if (zid::IsWidthColumn(cols, c)) {
        for (int k = 0; k < cols.repeat(c) && k < IFs_; ++k) items_((unsigned)r, (unsigned)k).step = cols.number(r, c, k);
      }
    }
  return 1;
}

void AUVXFqTbl::KeepSetupsOf(AUVXFile& file, int source) {
  std::unique_ptr<AUVXTable> nx(file.GetTable("NX"));
  if (!nx) return;
  AUVXPosition index(*nx);
  int rows = GetFreqSels();
  ABitArray used(rows);
  used = 0;
  for (int k = 0; k < index.count(); ++k) {
    if (source >= 0 && index(k).source != source) continue;
    // Index entries whose setup is not in the table mark nothing. Of several rows with the same
    // number only the first can be marked.
    int row = GetFreqSelNum(index(k).freqSel);
    if (row >= 0) used(row, 1);
  }
  if (used.GetMarks() == rows) return;
  AMatrix<AUVXFqTblItem> kept;
  int n = used.GetMarks();
  // Allocating before anything is deleted leaves the table unchanged on failure. With no row
  // marked, kept stays empty and the table ends without setups.
  if (n > 0 && !kept.reSize((unsigned)n, (unsigned)IFs_)) return;
  for (int r = 0, j = 0; r < rows; ++r) {
    if (!used(r)) continue;
    for (int i = 0; i < IFs_; ++i) kept((unsigned)j, (unsigned)i) = items_((unsigned)r, (unsigned)i);
    ++j;
  }
  // Goes from the last row down, because a deletion shifts the rows behind it and their marks have
  // already been used.
  for (int r = rows - 1; r >= 0; --r)
    if (!used(r)) ids_.DeleteItems(r, 1);
  items_ = kept;
}

int AUVXFqTbl::GetFreqSelNum(int id) const {
  for (int k = 0; k < ids_.count(); ++k)
    if (ids_(k) == id) return k;
  return -1;
}

const AUVXFqTblItem* AUVXFqTbl::item(int IF, int row) const {
  if (IF < 0 || row < 0 || (unsigned)IF >= items_.columns() || (unsigned)row >= items_.rows()) return nullptr;
  return &items_((unsigned)row, (unsigned)IF);
}

double AUVXFqTbl::GetStartIFFq(int IF, int row) const {
  const AUVXFqTblItem* p = item(IF, row);
  return p ? p->start : 0;
}

double AUVXFqTbl::GetDeltaIFFq(int IF, int row) const {
  const AUVXFqTblItem* p = item(IF, row);
  return p ? p->step : 0;
}

double AUVXFqTbl::GetFreq(int channel, int IF, int row) const {
  const AUVXFqTblItem* p = item(IF, row);
  return p ? p->start + channel * p->step : 0;
}

double AUVXFqTbl::GetFreq(int k, int row) const {
  if (channels_ < 1) return 0;
  // With 8 channels, k = 10 is channel 2 of IF 1.
  return GetFreq(k % channels_, k / channels_, row);
}

double AUVXFqTbl::GetCenterIF(int IF, int row) const {
  const AUVXFqTblItem* p = item(IF, row);
  if (!p) return 0;
  // The middle between the first and last channel: 4 channels from 100 in steps of 2 give 100 + 3
  // * 2 / 2 = 103.
  return channels_ < 2 ? p->start : p->start + (channels_ - 1) * p->step / 2;
}

// Writes the matrix size, the items, the number of IDs, the IDs and the three counts as raw
// memory. Load reads the same order, so both must change together.
int AUVXFqTbl::Store(ABFile& file) const {
  int32_t head[2] = {(int32_t)items_.rows(), (int32_t)items_.columns()};
  if (!file.Write(head, sizeof(head))) return 0;
  if (items_.size() > 0 && !file.WriteL(items_.lpMatrix(), (int64_t)(items_.size() * sizeof(AUVXFqTblItem)))) return 0;
  int32_t k = ids_.count();
  if (!file.Write(&k, 4)) return 0;
  if (k > 0 && !file.WriteL(ids_.lpArray(), (int64_t)k * 4)) return 0;
  int32_t tail[3] = {realIFs_, IFs_, channels_};
  return file.Write(tail, sizeof(tail));
}

int AUVXFqTbl::Load(ABFile& file) {
  int32_t head[2];
  if (!file.ReadL(head, sizeof(head))) return 0;
  int64_t n = (int64_t)head[0] * head[1];
  // Checked before allocating, so that a damaged size cannot ask for more items than the rest of
  // the file could hold.
  if (head[0] < 0 || head[1] < 0 || n > file.Remaining() / (int64_t)sizeof(AUVXFqTblItem)) return 0;
  AMatrix<AUVXFqTblItem> items;
  if (n > 0 && (!items.reSize((unsigned)head[0], (unsigned)head[1]) ||
                !file.ReadL(items.lpMatrix(), n * (int64_t)sizeof(AUVXFqTblItem))))
    return 0;
  int32_t k;
  if (!file.ReadL(&k, 4) || k < 0 || (int64_t)k * 4 > file.Remaining()) return 0;
  AArray<int> ids(0, 0, 256);
  if (k > 0) {
    ids.GrowBy(k);
    if (ids.count() != k || !file.ReadL(ids.lpArray(), (int64_t)k * 4)) return 0;
  }
  int32_t tail[3];
  if (!file.ReadL(tail, sizeof(tail))) return 0;
  // A matrix with items must have one column per IF and one row per ID.
  if (tail[0] < 0 || tail[1] < 1 || tail[2] < 0 || (n > 0 && (head[1] != tail[1] || head[0] != k))) return 0;
  // The members change only from here on, after every read and check has passed.
  items_ = items;
  ids_ = ids;
  realIFs_ = tail[0];
  IFs_ = tail[1];
  channels_ = tail[2];
  return 1;
}
