/*
 * Rewrites a whole file through zid::RewriteThrough, which supplies an open input and a scratch
 * output. Sorting has its own loop: it collects a key per record, sorts the keys, then fetches the
 * records by number in the new order. Dropping IFs and averaging go through zid::RunTransform
 * instead, each with a hooks class that changes the header, builds the new values of a record and
 * remakes the FQ table. The hooks keep the counts seen in ChangeHeader or given at construction,
 * and the table must be made with those same counts.
 */
#include "zid/ZIDRewrite.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "foundation/ASort.h"
#include "zid/AUVXFastRead.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDProgress.h"
#include "zid/ZIDTransform.h"

int fnSortItemCompare(const AUVXSortItem* a, const AUVXSortItem* b) {
  if (a->time < b->time) return -1;
  if (a->time > b->time) return 1;
  if (a->ant1 != b->ant1) return a->ant1 < b->ant1 ? -1 : 1;
  if (a->ant2 != b->ant2) return a->ant2 < b->ant2 ? -1 : 1;
  // The record number settles equal keys, so records of one time and antenna pair keep their input
  // order whatever the sort does with ties.
  if (a->record != b->record) return a->record < b->record ? -1 : 1;
  return 0;
}

namespace {

// Holds the keys in memory, not the records: the first pass reads the input in its own order, the
// second reads one record at a time at the place its key names. A failure or cancel returns 0, and
// RewriteThrough then discards the scratch file.
int Resort(AUVXFile& in, AUVXFile& out, CWnd* status, CProgressCtrl* progress, int* cancel) {
  AUVXHeader header;
  if (!header.load(in) || !out.Write(header)) return 0;

  zid::ShowStatus(status, "Reading file informatiom...");
  const int n = in.count();
  AArray<AUVXSortItem> keys;
  keys.GrowBy(n);
  if (keys.count() != n) return 0;
  AUVXVisibility vis(in);
  AUVXGroup group;
  double smallest = 1e38;
  {
    AUVXFastRead reader(&in, progress);
    int record = 0, got = 0;
    while (got < n && reader.GetUVGVis(group, vis, record)) {
      keys(got++) = AUVXSortItem{group.uvTime(), group.ant1, group.ant2, record};
      if (group.uvTime() < smallest) smallest = group.uvTime();
      if (zid::FlagSet(cancel)) return 0;
    }
    // Fewer keys than records would silently drop data, so a short read ends the rewrite.
    if (reader.Failed() || got != n) return 0;
  }
  // A smallest time of -3600 gives offset 3600: each time rises by 3600 and obsDate falls by 3600
  // / 86400 = 1/24 day. Without negative times nothing moves.
  const double offset = smallest < 0 ? -smallest : 0.0;

  zid::ShowStatus(status, "Sorting data...");
  AUVXSortItem* block = keys.lpArray();
  if (n > 1) QuickSort(&block, 0, n - 1, fnSortItemCompare);

  zid::ShowStatus(status, "Writing data into output file...");
  if (!out.SeekUVGroup(0)) return 0;
  int last = -1;
  if (progress) zid::SendPercent(progress, 0, last);
  AUVXPosition index;
  AUVXMinMax ranges;
  ranges.init();
  zid::RecordWriter writer(out);
  // Each record in one read.
  std::vector<char> record((size_t)in.recSize());
  // vis.load() takes its values from the record buffer, so both sizes must agree: 4 values need 4
  // x 12 + 26 = 74 bytes.
  if ((long long)vis.count() * zid::kComplexSize + zid::kGroupSize != in.recSize()) return 0;
  for (int i = 0; i < n; ++i) {
    if (progress) zid::SendPercent(progress, zid::Percent(i, n), last);
    if (!in.ReadUVGroups(keys(i).record, 1, record.data())) return 0;
    std::memcpy((void*)&group, record.data(), zid::kGroupSize);
    vis.load(record.data() + zid::kGroupSize);
    // The shift comes before the ranges and the index are fed, so both describe the times as
    // written.
    group.time += offset;
    group.check(ranges);
    zid::CheckValues(vis, ranges);
    // The index gets the new place i, not the record number in the input.
    index.CheckUVGroup(group, i);
    if (!writer.Append(group, vis)) return 0;
    if (zid::FlagSet(cancel)) return 0;
  }
  if (!writer.Flush()) return 0;

  // Times counted from a date offset seconds earlier are the same absolute times.
  if (offset != 0) header.info.obsDate -= offset / 86400.0;
  header.mnmx = ranges;
  // Second write of the header, now with the ranges of the shifted records and the moved date.
  if (!out.Write(header)) return 0;
  return zid::CopyTables(in, out, header, index, nullptr, nullptr);
}

// A negative count or a null width leaves its keywords as they are. The rule keeps the chanWidth
// pointer, not the number, so the number must outlive the rule.
zid::KeyRule CountKeys(int ifs, int channels, const double* chanWidth) {
  return [=](const CString& name, CString& value) {
    if (ifs >= 0 && (name.Find("NO_IF") >= 0 || name.Find("NO_BAND") >= 0)) value.Format("%d", ifs);
    if (channels >= 0 && name.Find("NO_CHAN") >= 0) value.Format("%d", channels);
    if (chanWidth && name.Find("CHAN_BW") >= 0) value.Format("%.5E", *chanWidth);
  };
}

// Copies the blocks of the kept IFs together, in rising order, and picks the same IFs from the
// per-IF columns of the FQ table.
class DeleteIFsHooks : public zid::RewriteHooks {
public:
  DeleteIFsHooks(int ifs, const std::vector<int>& kept, int* cancel) : RewriteHooks(cancel), ifs_(ifs), kept_(kept) {}

  void ChangeHeader(AUVXHeader& h, AUVXFile&) override { h.IFs = (int32_t)kept_.size(); }

  void Build(const AUVXVisibility& in, AUVXVisibility& out) override {
    // One IF is a run of channels x stokes values: with 64 channels and 2 stokes, IF 3 starts at
    // value 3 x 128 = 384.
    const size_t block = (size_t)in.channels() * (size_t)in.stokes();
    for (size_t j = 0; j < kept_.size(); ++j)
      std::memcpy((void*)(out.lpArray() + j * block), (const void*)(in.lpArray() + (size_t)kept_[j] * block),
                  block * sizeof(AUVXComplex));
  }

  AUVXTable* NewFQ(const AUVXTable& fq) override {
    int n = (int)kept_.size();
    return zid::ReshapeTable(fq, zid::PerIFRepeats(fq, ifs_, n), kept_, nullptr, CountKeys(n, -1, nullptr));
  }

private:
  int ifs_;
  std::vector<int> kept_;
};

// Averages the values through ValueAverager and recomputes the FQ table to match. ChangeHeader
// stores the old and new counts that NewFQ needs, so it has to run first, as it does in
// RunTransform.
class AverageHooks : public zid::RewriteHooks {
public:
  AverageHooks(int chGroup, int ifGroup, int justification, int kind, int* cancel)
      : RewriteHooks(cancel), g_(chGroup), G_(ifGroup), centre_(justification != 0),
        averager_(chGroup, ifGroup, kind) {}

  void ChangeHeader(AUVXHeader& h, AUVXFile&) override {
    inIFs_ = h.IFs;
    inChannels_ = h.channels;
    // Rounds up, so a short last group still gets a channel: 10 channels in groups of 4 give (10 -
    // 1 + 4) / 4 = 3. An IF count of 0 stays 0.
    newChannels_ = g_ >= 1 ? (h.channels - 1 + g_) / g_ : h.channels;
    newIFs_ = h.IFs == 0 ? 0 : (G_ >= 1 ? (h.IFs - 1 + G_) / G_ : h.IFs);
    h.channels = newChannels_;
    h.IFs = newIFs_;
  }

  void Build(const AUVXVisibility& in, AUVXVisibility& out) override { averager_.Average(in, out); }

  AUVXTable* NewFQ(const AUVXTable& fq) override {
    // An IF count of 0 still means one block of values, so it counts as 1 here.
    const int nI = inIFs_ >= 1 ? inIFs_ : 1, oI = newIFs_ >= 1 ? newIFs_ : 1;
    const int groupIFs = G_ > 1 ? G_ : 1;
    std::vector<int> kind((size_t)fq.columns(), 0);  // 1 offset, 2 width, 3 bandwidth
    int cf = -1, cw = -1;
    for (int c = 0; c < fq.columns(); ++c) {
      char t = fq.ParseFormat(c).type;
      if (t != 'E' && t != 'D') continue;
      CString name = fq.ColumnName(c);
      if (zid::IsFreqOffsetColumn(name)) kind[(size_t)c] = 1;
      else if (zid::IsChanWidthColumn(name)) kind[(size_t)c] = 2;
      else if (zid::IsBandwidthColumn(name)) kind[(size_t)c] = 3;
      // The first column of each kind supplies the input numbers; further columns of that kind
      // receive the same results.
      if (kind[(size_t)c] == 1 && cf < 0) cf = c;
      if (kind[(size_t)c] == 2 && cw < 0) cw = c;
    }
    const int R = fq.rows();
    std::vector<double> F((size_t)R * oI), W((size_t)R * oI), B((size_t)R * oI);
    std::vector<double> f((size_t)nI), w((size_t)nI), b((size_t)nI);
    for (int r = 0; r < R; ++r) {
      for (int i = 0; i < nI; ++i) {
        f[(size_t)i] = cf >= 0 && i < fq.ParseFormat(cf).repeat ? fq.Number(r, cf, i) : 0.0;
        w[(size_t)i] = cw >= 0 && i < fq.ParseFormat(cw).repeat ? fq.Number(r, cw, i) : 0.0;
        b[(size_t)i] = inChannels_ * w[(size_t)i];
        // With groups of 4 channels of width 1, the centre lies (4 - 1) x 1 x 0.5 = 1.5 above the
        // first channel and the new width is 4.
        if (g_ > 1) {
          if (centre_) f[(size_t)i] += (g_ - 1) * w[(size_t)i] * 0.5;
          w[(size_t)i] *= g_;
          b[(size_t)i] = newChannels_ * w[(size_t)i];
        }
      }
      for (int j = 0; j < oI; ++j) {
        size_t at = (size_t)r * oI + j;
        if (groupIFs == 1) {
          F[at] = f[(size_t)j];
          W[at] = w[(size_t)j];
          B[at] = b[(size_t)j];
          continue;
        }
        // The last group may be short: 5 IFs in groups of 2 leave IF 4 alone in group 2, where end
        // is 5 and the sums are divided by 1.
        int first = j * groupIFs, end = std::min(first + groupIFs, nI);
        double sf = 0, sw = 0;
        for (int i = first; i < end; ++i) {
          sf += f[(size_t)i];
          sw += w[(size_t)i];
        }
        W[at] = sw / (end - first);
        B[at] = newChannels_ * W[at];
        F[at] = centre_ ? sf / (end - first) : f[(size_t)first];
      }
    }
    std::vector<int> repeat = zid::PerIFRepeats(fq, nI, oI), pick;
    for (int c = 0; c < fq.columns(); ++c)
      if (kind[(size_t)c]) repeat[(size_t)c] = oI;
    // Per-IF columns of no known kind take the value of the first IF in each group.
    for (int j = 0; j < oI; ++j) pick.push_back(j * groupIFs);
    auto cell = [&](int r, int c, int k, double& v) {
      int what = kind[(size_t)c];
      if (!what || k >= oI) return 0;
      size_t at = (size_t)r * oI + k;
      v = what == 1 ? F[at] : (what == 2 ? W[at] : B[at]);
      return 1;
    };
    // The channel width keyword gets the width of the first row and IF, or stays as it is when the
    // table has no rows.
    double width = R > 0 ? W[0] : 0.0;
    return zid::ReshapeTable(fq, repeat, pick, cell, CountKeys(oI, newChannels_, R > 0 ? &width : nullptr));
  }

private:
  int g_, G_;
  bool centre_;
  zid::ValueAverager averager_;
  int inIFs_ = 0, inChannels_ = 0, newIFs_ = 0, newChannels_ = 0;
};

}  // namespace

int ResortZIDFile(const CString& input, const CString& output, CWnd* status, CProgressCtrl* progress, int* cancel) {
  return zid::RewriteThrough(input, output, 0, 0, nullptr, [&](AUVXFile& in, AUVXFile& out) {
    return Resort(in, out, status, progress, cancel);
  });
}

int DeleteIFs(const CString& input, const CString& output, ABitArray& keep, CProgressCtrl* progress, int* cancel) {
  if (keep.count() < 1 || keep.GetMarks() < 1) return 0;
  zid::ClearFlag(cancel);
  std::vector<int> kept;
  int ifs = 0;
  // Runs once the input is open and before a scratch file exists; it fills ifs and kept for the
  // rewrite below. Bits beyond the IF count are ignored, and IFs beyond the last bit are dropped.
  auto check = [&](AUVXFile& in) {
    ifs = in.IFs();
    if (ifs < 2) return 0;
    for (int i = 0; i < ifs && i < keep.count(); ++i)
      if (keep(i)) kept.push_back(i);
    return kept.empty() ? 0 : 1;
  };
  return zid::RewriteThrough(input, output, 0, 0, check, [&](AUVXFile& in, AUVXFile& out) {
    DeleteIFsHooks hooks(ifs, kept, cancel);
    return zid::RunTransform(in, out, progress, hooks);
  });
}

int AverageFrequency(const CString& input, const CString& output, int chGroup, int ifGroup, int justification,
                     int kind, CProgressCtrl* progress, int* cancel) {
  zid::ClearFlag(cancel);
  return zid::RewriteThrough(input, output, 0, 0, nullptr, [&](AUVXFile& in, AUVXFile& out) {
    AverageHooks hooks(chGroup, ifGroup, justification, kind, cancel);
    return zid::RunTransform(in, out, progress, hooks);
  });
}
