/*
 * Converts the records of a FITS file into one ZID file, or one per selected source, and adds the
 * tables that go with them. Both ways run Begin, ConvertRecords, an optional Justify, WriteTables
 * and Finish, in that order, because each step uses what the one before left in the members or in
 * the outputs. Records are prepared in blocks by Prep::Block, then taken in file order by
 * TakeRecords, which collects the ranges, index and baselines for the header and tables. Outputs
 * keep scratch names until all of them are closed, and a failure before that discards them.
 */
#include "import/AFWriteWork.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include <platcore/CProgressCtrl.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "fits/AFITS.h"
#include "fits/AFITSRead.h"
#include "foundation/ABlockBuffer.h"
#include "foundation/ABlockPipeline.h"
#include "foundation/Convert.h"
#include "foundation/FilePath.h"
#include "imaging/AStopFlag.h"
#include "import/AFSrcSelect.h"
#include "import/AFStepSearch.h"
#include "import/AFTBLArray.h"
#include "import/AFTimeBaseline.h"
#include "import/ASelectFITSRead.h"
#include "import/ImportTexts.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/CalculateUVW.h"
#include "zid/ZIDLayout.h"
#include "zid/ZIDProgress.h"
#include "zid/ZIDTransform.h"

// ---------------------------------------------------------------- the link to the dialog

void AFWorkLink::Text(const CString& s) const {
  if (text) text(s);
}

// Without a handler the question goes to a message box, so callers can compare the answer with
// IDYES and the like either way.
int AFWorkLink::Ask(const CString& s, UINT type) const { return ask ? ask(s, type) : AfxMessageBox(s, type); }

int AFWorkLink::Stopped() const { return IsStopRaised(stop); }

// ---------------------------------------------------------------- helpers

// An output given up on any way out (an exception included) leaves no scratch file.
AFSplitItem::~AFSplitItem() { Discard(); }

// Opens the output under a scratch name and leaves path alone. The scratch name is what Discard
// removes and Finish renames.
int AFSplitItem::Create() {
  file = new (std::nothrow) AFile;
  if (!file) return 0;
  if (!OpenScratchFile(path, *file, scratch)) {
    delete file;
    file = nullptr;
    return 0;
  }
  return out.Attach(file, 1, 1);
}

// The file is closed before it is removed, since Windows normally refuses to delete an open one.
// With scratch emptied, a second call, such as the destructor's after Fail, removes nothing.
void AFSplitItem::Discard() {
  if (out.isWriting()) out.Abandon();
  out.Close();
  if (!scratch.IsEmpty()) plat::removeFile(scratch);
  scratch.Empty();
}

void AFAverageChannels(const AUVXVisibility& in, AUVXVisibility& out, int n) {
  const int nIF = in.IFs() >= 1 ? in.IFs() : 1, nC = in.channels(), nS = in.stokes();
  // Rounds up, so a remainder forms a shorter last group: 10 channels by 4 give 3 groups, the last
  // holding channels 8 and 9.
  const int m = (nC + n - 1) / n;
  // The output is reshaped only when its dimensions differ, so a caller can reuse it from record
  // to record.
  if (out.IFs() != in.IFs() || out.channels() != m || out.stokes() != nS) out.GrowBy(in.IFs(), m, nS);
  AUVXVisibility& src = const_cast<AUVXVisibility&>(in);
  for (int i = 0; i < nIF; ++i)
    for (int s = 0; s < nS; ++s)
      for (int c = 0; c < m; ++c) {
        int from = c * n, to = from + n < nC ? from + n : nC;
        double re = 0, im = 0, w = 0;
        int k = 0;
        for (int j = from; j < to; ++j) {
          const AUVXComplex& v = src(j, i, s);
          if (v.weight > 0) {
            re += v.re;
            im += v.im;
            w += v.weight;
            ++k;
          }
        }
        // A plain mean over the channels with positive weight, the weight included: weights 2, -1
        // and 4 give 3, from the first and third channels. A group with none takes over its first
        // channel as it stands, which keeps its flagged weight.
        out(c, i, s) = k ? AUVXComplex(re / k, im / k, w / k) : src(from, i, s);
      }
}

void AFScaleFQ(AUVXTable& fq, int n, int m, int ifs) {
  int cf = fq.FindColumn("IF FREQ"), cw = fq.FindColumn("CH WIDTH"), cb = fq.FindColumn("TOTAL BANDWIDTH");
  // Without a channel width there is nothing to scale from, so the table stays as it is.
  if (cw < 0) return;
  if (ifs < 1) ifs = 1;
  for (int r = 0; r < fq.rows(); ++r)
    for (int k = 0; k < ifs; ++k) {
      double width;
      if (!fq.GetNumber(r, cw, k, width)) continue;
      double wide = width * n;
      fq.SetNumber(r, cw, k, wide);
      if (cb >= 0) fq.SetNumber(r, cb, k, wide * m);
      double f;
      // The frequency moves by half the distance between the first and last channel of a group.
      // With n = 4, m = 3 and width 100, the width becomes 400, the total 1200 and the frequency
      // rises by 150. A negative width moves it down. The old width is needed here, hence the
      // separate variable for the new one.
      if (cf >= 0 && fq.GetNumber(r, cf, k, f)) fq.SetNumber(r, cf, k, f + width * 0.5 * (n - 1));
    }
}

// Source names come from the data and WorkingSplit appends them to a folder, so separators,
// control characters and double dots are replaced to keep the result one plain file name.
CString AFSafeFileName(const CString& name) {
  std::string s = name.str();
  for (size_t k = 0; k < s.size(); ++k) {
    // Unsigned, so that bytes above 127 do not turn negative and count as control characters.
    unsigned char c = (unsigned char)s[k];
    if (c == '/' || c == '\\' || c < 32 || c == 127) s[k] = '_';
  }
  // The search goes on from the replaced place, so longer runs of dots are broken up too: four
  // dots become two underscores.
  for (size_t k = s.find(".."); k != std::string::npos; k = s.find("..", k)) s.replace(k, 2, 1, '_');
  // A blank name would give a hidden ".zid".
  if (s.empty()) s.assign(1, '_');
  return CString(s);
}

namespace {

// 0 h UT of the day of the Julian date.
double dayStart(double t0) {
  // Julian days begin at noon, so midnight falls on .5. For 2451545.25 the first guess 2451545.5
  // is later than the date and one day is taken off, giving 2451544.5; 2451545.75 keeps 2451545.5.
  double jd = std::floor(t0) + 0.5;
  return jd > t0 ? jd - 1 : jd;
}

// The date truncated to a whole second.
double wholeSecond(double t0) { return std::trunc(t0) + std::trunc((t0 - std::trunc(t0)) * 86400.0) / 86400.0; }

int startsWith(const CString& s, const char* p) { return s.Find(p) == 0; }

}  // namespace

// ---------------------------------------------------------------- the run

AFWriteWork::AFWriteWork(AFConvertSettings& settings, const AFWorkLink& link) : s_(settings), link_(link) {}

AFWriteWork::~AFWriteWork() = default;

int AFWriteWork::Run() {
  if (!s_.sources || !s_.fits || !s_.fits->GetMain()) return 0;
  // TakeRecords numbers each source's records with these counters and samples by that number, so a
  // run has to start from fresh ones.
  s_.sources->ResetCounters();
  if (s_.sources->SelectedCount() > 1 && s_.split) return WorkingSplit();
  return Working();
}

// Clears the results of an earlier run and derives the values the later steps share: the scale of
// u, v and w, the channels written, the zero of time and the integration time. It comes before any
// output is created.
int AFWriteWork::Begin(int split) {
  AFITS& fits = *s_.fits;
  const AFITSmain& m = *fits.GetMain();
  s_.timeNotOrdered = 0;
  s_.uvwKept = 0;
  s_.noSource = 0;
  s_.written.clear();
  // Stands for no step found yet; TakeRecords lowers it.
  smallestStep_ = 1e38;
  emptyAnswer_ = 0;
  times_.reset(new AFTimeBaseline);

  // Wavelengths ("UU-L") are turned into seconds by the reference frequency.
  uvScale_ = 1;
  for (int p = 1; p <= m.GetPCOUNT(); ++p)
    if (startsWith(m.GetPTYPE(p), "U")) {
      // The first parameter whose name begins with U decides for u, v and w alike. With a
      // reference frequency of 1.5e9, 3000 wavelengths become 2e-6 s. A zero frequency leaves the
      // values unscaled.
      if (m.GetPTYPE(p).Find("L") >= 0) {
        AUVXHeader h(fits);
        uvScale_ = h.freq0 != 0 ? 1.0 / h.freq0 : 1.0;
      }
      break;
    }

  int channels = fits.Channels();
  // Groups of one channel or less mean no averaging. Switching it off in the settings lets the
  // code below divide by chPerGroup after testing this mark alone.
  if (s_.averaging && s_.chPerGroup <= 1) s_.averaging = 0;
  outChannels_ = s_.averaging ? (channels + s_.chPerGroup - 1) / s_.chPerGroup : channels;

  // The epoch and integration time from group 0.
  AArray<double> params, values;
  double t0 = 0;
  intTime_ = -1;
  if (fits.ReadGroup(0, params, values)) {
    for (int p = 1; p <= m.GetPCOUNT(); ++p) {
      CString type = m.GetPTYPE(p);
      // The date may be spread over several parameters, such as a day and a fraction, so they are
      // summed.
      if (startsWith(type, "D")) t0 += params(p - 1);
      if (startsWith(type, "I")) intTime_ = params(p - 1);
    }
  }
  // The zero of time for the whole run: records, header and index all refer to it. Split outputs
  // count from the second of the first record, a single output from midnight.
  jd0_ = split ? wholeSecond(t0) : dayStart(t0);
  if (intTime_ > 0) s_.sheetTimeStep = intTime_ / 2;

  CString scope = m.GetINSTRUME();
  arrayFlag_ = startsWith(scope, "VLA") || startsWith(scope, "GMRT") || startsWith(scope, "ATCA");
  return 1;
}

int AFWriteWork::Working() {
  link_.Text("Reading and converting data ...");
  Begin(0);
  std::vector<std::unique_ptr<AFSplitItem>> outputs;
  outputs.emplace_back(new AFSplitItem);
  outputs[0]->path = s_.outPath;
  if (!outputs[0]->Create()) {
    Fail(outputs);
    return 0;
  }
  if (!ConvertRecords(outputs, 0)) {
    Fail(outputs);
    return 0;
  }
  AFSplitItem& o = *outputs[0];
  if (o.records < 5) {
    // Told first, as records without a listed source may be why so few are left.
    TellNoSource();
    link_.Ask(importtext::kSmallUV, MB_OK);
    Fail(outputs);
    return 0;
  }
  // ConvertRecords wrote this header before any record was taken; only now are its count, ranges
  // and time step known.
  o.header.count = o.records;
  o.header.minTimeStep = intTime_ > 0 ? intTime_ : smallestStep_;
  if (!o.out.Write(o.header)) {
    Fail(outputs);
    return 0;
  }
  int noTable = !s_.timeTable || s_.timeTable->count() == 0;
  // With a time table the records were already rounded to its step, and no times were collected
  // for FindStep. Leveling is for runs without one.
  if (noTable && s_.timeLeveling && times_->FindStep()) {
    // Half the integration time is preferred to a step found from the data: 10 s gives a grid of 5
    // s.
    double step = intTime_ > 0 ? intTime_ / 2 : times_->step;
    if (!Justify(o, step)) {
      Fail(outputs);
      return 0;
    }
  }
  if (!WriteTables(o)) {
    Fail(outputs);
    return 0;
  }
  return Finish(outputs);
}

int AFWriteWork::WorkingSplit() {
  link_.Text("Reading and converting data ...");
  Begin(1);
  std::vector<std::unique_ptr<AFSplitItem>> outputs;
  CString folder = getfPath(s_.outPath);
  AFSrcSelect& list = *s_.sources;
  for (int k = 0; k < list.count(); ++k) {
    if (!list(k).selected) continue;
    std::unique_ptr<AFSplitItem> o(new AFSplitItem);
    // Steers the records in TakeRecords; an output with a negative source takes those of every
    // selected source.
    o->source = list(k).number;
    CString name = AFSafeFileName(list(k).name);
    CString path = folder + name + ".zid";
    // Names that give the same file get the source number.
    for (auto& other : outputs)
      if (other->path == path) path = folder + name + "_" + toStr(list(k).number, "%d") + ".zid";
    o->path = path;
    outputs.push_back(std::move(o));
    if (!outputs.back()->Create()) {
      Fail(outputs);
      return 0;
    }
  }
  if (!ConvertRecords(outputs, 1)) {
    Fail(outputs);
    return 0;
  }
  int noTable = !s_.timeTable || s_.timeTable->count() == 0;
  double step = 0;
  // Stays 0 when a time table was used or no step was found. The headers then take smallestStep_,
  // a single value for the whole run.
  if (noTable && times_->FindStep()) step = intTime_ > 0 ? intTime_ / 2 : times_->step;
  for (auto& o : outputs) {
    o->header.count = o->records;
    o->header.minTimeStep = step > 0 ? step : smallestStep_;
    if (!o->out.Write(o->header)) {
      Fail(outputs);
      return 0;
    }
    if (step > 0 && s_.timeLeveling && !Justify(*o, step)) {
      Fail(outputs);
      return 0;
    }
  }
  // Tables come after Justify, which rebuilds the index that WriteTables writes.
  for (auto& o : outputs)
    if (!WriteTables(*o)) {
      Fail(outputs);
      return 0;
    }
  return Finish(outputs);
}

void AFWriteWork::Fail(std::vector<std::unique_ptr<AFSplitItem>>& outputs) {
  for (auto& o : outputs) o->Discard();
  s_.written.clear();
}

void AFWriteWork::TellNoSource() {
  if (s_.noSource > 0) link_.Ask(toStr(s_.noSource, "%d") + importtext::kNoSourceDropped, MB_OK);
}

int AFWriteWork::Finish(std::vector<std::unique_ptr<AFSplitItem>>& outputs) {
  for (auto& o : outputs)
    if (!o->out.Close()) {
      Fail(outputs);
      return 0;
    }
  // Every output is complete: only now they take their names.
  for (auto& o : outputs) {
    if (plat::renameFile(o->scratch, o->path) != 0) {
      Fail(outputs);
      return 0;
    }
    // The file now goes by its final path, and an empty scratch name leaves the destructor nothing
    // to remove.
    o->scratch.Empty();
    s_.written.push_back(o->path);
  }
  TellNoSource();
  if (s_.uvwKept > 0)
    link_.Ask(toStr(s_.uvwKept, "%d") +
                  " record(s) kept their (u, v, w): the antenna or the source is missing from the tables",
              MB_OK);
  return 1;
}

// ---------------------------------------------------------------- records

// A record's own part of the conversion, whether it is kept or not: (u, v, w) from the stations, the
// time in seconds and rounded, the values flagged and weighted, u, v and w scaled, the pair turned to
// ascending order and the channels averaged, with the bounds of the values as written. Read only while
// the reader's threads prepare blocks with it.
struct AFWriteWork::Prep {
  const AUVXAntenns* antennas = nullptr;
  AUVXSources* sources = nullptr;
  int uvwMode = 0, arrayFlag = 0, split = 0, weightMode = 0, chPerGroup = 1;
  double jd0 = 0, intTime = -1, tableStep = 0, uvScale = 1;
  int IFs = 0, channels = 0, stokes = 0;  // the values as read
  int outValues = 0;                      // values a record as written

  // The block's records in place; the values written of record k are at Written(slot, block, k).
  void Block(const AFITSRead::Block& block, PrepSlot& slot) const;
  const AUVXComplex* Written(const PrepSlot& slot, const AFITSRead::Block& block, int k) const;
  int inValues() const { return (IFs >= 1 ? IFs : 1) * channels * stokes; }
};

// What the preparation keeps of a block: each record's bounds and whether a weight is positive, the
// ranges of the values if every record is written (usable while none holds a NaN), and the averaged
// values.
struct AFWriteWork::PrepSlot {
  std::vector<zid::ValueBounds> bounds;
  std::vector<uint8_t> valid;
  TMnMx ranges[3];
  int usable = 1;
  int uvwKept = 0;
  ABlockBuffer averaged;
  AUVXVisibility in, out;  // scratch of the averaging
};

const AUVXComplex* AFWriteWork::Prep::Written(const PrepSlot& slot, const AFITSRead::Block& block, int k) const {
  // Averaged records lie outValues apart in the slot's buffer; otherwise the values are the
  // block's own, changed in place.
  return chPerGroup > 1 ? slot.averaged.as<AUVXComplex>() + (size_t)k * (size_t)outValues : block.values(k);
}

void AFWriteWork::Prep::Block(const AFITSRead::Block& block, PrepSlot& slot) const {
  const int count = block.count;
  const int n = inValues();
  const int averaging = chPerGroup > 1;
  slot.bounds.resize((size_t)count);
  slot.valid.resize((size_t)count);
  for (TMnMx& r : slot.ranges) r.init();
  slot.usable = 1;
  slot.uvwKept = 0;
  if (averaging) {
    // The buffer only grows, so a shorter block reuses it. On the reader's threads, ConvertRecords
    // catches the exception and ends the run.
    if (slot.averaged.size() < sizeof(AUVXComplex) * (size_t)count * (size_t)outValues &&
        !slot.averaged.Reset(sizeof(AUVXComplex) * (size_t)count * (size_t)outValues))
      throw std::bad_alloc();
    if (slot.in.IFs() != IFs || slot.in.channels() != channels || slot.in.stokes() != stokes)
      slot.in.GrowBy(IFs, channels, stokes);
  }
  for (int k = 0; k < count; ++k) {
    AUVXGroup& g = block.head(k);
    AUVXComplex* v = block.values(k);
    // (u, v, w) from the stations, for cross-correlations only; the time is still a Julian date.
    if (g.ant1 != g.ant2 && (uvwMode == 2 || (uvwMode == 1 && g.U == 0 && g.V == 0 && g.W == 0))) {
      // Mode 2 recomputes every cross-correlation, mode 1 only those stored with u, v and w all
      // zero. A missing antenna or source, or a failed calculation, is counted for the message in
      // Finish.
      int i1 = antennas ? antennas->IndexForID(g.ant1) : -1, i2 = antennas ? antennas->IndexForID(g.ant2) : -1;
      int is = sources->IndexForID(g.source);
      if (i1 < 0 || i2 < 0 || is < 0 ||
          !CalculateUVW(g, const_cast<AUVXAntenns&>(*antennas), i1, i2, (*sources)(is), arrayFlag))
        ++slot.uvwKept;
    }
    // Seconds from the run's zero of time: a quarter of a day after it gives 21600.
    g.time = (g.time - jd0) * 86400.0;
    if (intTime > 0 && !split) g.time = afsteps::RoundTo(g.time, intTime / 2);
    // Comes second, so that the times end up on the table's grid even if they were rounded to half
    // the integration time before.
    if (tableStep > 0) g.time = afsteps::RoundTo(g.time, tableStep);
    const bool conjugate = !split && g.ant1 > g.ant2;

    // Where the values go out as they are flagged, their bounds are taken in the same pass.
    zid::ValueBounds& b = slot.bounds[(size_t)k];
    const bool once = !averaging && !conjugate;
    int valid = 0;
    if (weightMode == 0) {
      valid = zid::ScanValues(v, n, true, once ? &b : nullptr);
    } else {
      for (int j = 0; j < n; ++j) {
        AUVXComplex& c = v[j];
        // An exact zero with a positive weight counts as no data. Turning the weight negative
        // flags it and keeps its size.
        if (c.re == 0 && c.im == 0 && c.weight > 0) c.weight = -c.weight;
        if (weightMode == 1) {
          // The reciprocal keeps the sign, and so the flag: -4 becomes -0.25. Zero is left alone
          // to avoid a division by zero.
          if (c.weight != 0) c.weight = 1 / c.weight;
        } else if (weightMode == 2) {
          if (c.weight > 0) c.weight = 1;
          else if (c.weight < 0) c.weight = -1;
        }
        valid |= c.weight > 0;
      }
    }
    // Taken from the channels before averaging; TakeRecords drops records without a positive
    // weight when skipFlagged is set.
    slot.valid[(size_t)k] = (uint8_t)valid;

    g.U = (float)(g.U * uvScale);
    g.V = (float)(g.V * uvScale);
    g.W = (float)(g.W * uvScale);
    // Swapping the antennas reverses the baseline, so u, v and w change sign and each visibility
    // becomes its conjugate. These changes belong together, and they follow CalculateUVW, which
    // used the order as read.
    if (conjugate) {
      int8_t a = g.ant1;
      g.ant1 = g.ant2;
      g.ant2 = a;
      g.U = -g.U;
      g.V = -g.V;
      g.W = -g.W;
      for (int j = 0; j < n; ++j) v[j].im = -v[j].im;
    }
    AUVXComplex* out = v;
    if (averaging) {
      if (n > 0) std::memcpy((void*)slot.in.lpArray(), v, sizeof(AUVXComplex) * (size_t)n);
      AFAverageChannels(slot.in, slot.out, chPerGroup);
      out = slot.averaged.as<AUVXComplex>() + (size_t)k * (size_t)outValues;
      if (outValues > 0) std::memcpy((void*)out, slot.out.lpArray(), sizeof(AUVXComplex) * (size_t)outValues);
    }
    // Averaging and conjugation alter the values after the first pass, and the other weight modes
    // take no bounds there, so the values are scanned again as they will be written.
    if (weightMode != 0 || !once) zid::ScanValues(out, outValues, false, &b);
    // One NaN rules out the block's joint ranges, and TakeRecords then widens the header record by
    // record.
    if (b.nan) slot.usable = 0;
    else zid::WidenRanges(slot.ranges, b, out, outValues);
  }
}

// What the main thread does with each prepared record in file order: the time-table entry, the source's
// sampling, the output, and what the outputs learn of it.
struct AFWriteWork::Walk {
  Walk(const Prep& p, std::vector<std::unique_ptr<AFSplitItem>>& o) : prep(p), outputs(o), pairs(o.size()) {}

  const Prep& prep;
  std::vector<std::unique_ptr<AFSplitItem>>& outputs;
  std::vector<std::unique_ptr<zid::RecordWriter>> writers;
  std::vector<AUVXBaseLineCheck> pairs;
  AFTBLArray* table = nullptr;
  int times = 0;  // the keys of the records for a time step (split outputs, or time leveling)
  int cursor = 0;
  double previous = -1;
  std::vector<std::pair<int, int>> kept;  // (record, output) of a block whose ranges go record by record
};

// Runs on one thread and in file order, because the counters, the table cursor, the time steps and
// the index all build on the record before. Returns 0 on a stop or a failed write, and the caller
// then discards the outputs.
int AFWriteWork::TakeRecords(Walk& w, const AFITSRead::Block& block, const PrepSlot& slot, AFITSRead* reader) {
  const int count = block.count;
  const int32_t first = block.first;
  const Prep& prep = w.prep;
  AFSrcSelect& list = *s_.sources;
  s_.uvwKept += slot.uvwKept;
  w.kept.clear();
  int all = -2;  // the output of every record, while there is one; -1 once one is dropped or they differ
  for (int k = 0; k < count; ++k) {
    const AUVXGroup& g = block.head(k);
    const int number = first + k;
    if (reader) reader->Progress(number + 1);
    if (link_.Stopped()) return 0;

    // The time-table entry of the group: forward from the cursor, else from the start.
    const AFTBLItem* entry = nullptr;
    if (w.table) {
      AFTBLArray& table = *w.table;
      int e = w.cursor;
      while (e < table.count() && !table(e).Contains(number)) ++e;
      if (e >= table.count())
        for (e = 0; e < w.cursor && !table(e).Contains(number); ++e) {
        }
      if (e < table.count() && table(e).Contains(number)) {
        w.cursor = e;
        entry = &table(e);
      }
    }

    int target = -1;
    const int at = list.Find(g.source);
    AFSourceItem* src = at >= 0 && list(at).selected ? &list(at) : nullptr;
    // Counts only records whose source is not in the list; those of a source that is merely
    // unselected are dropped without being counted.
    if (at < 0) ++s_.noSource;
    if (src) {
      // Counts each record of a selected source, even one dropped below, because Samples chooses
      // by this number. With a table and time sampling the entry's mark decides instead, and a
      // record in no entry is dropped.
      int sample = ++src->counter;
      int use = w.table && src->timeSampling ? entry && entry->use : src->Samples(sample);
      if (use && !(s_.skipFlagged && !slot.valid[(size_t)k]))
        for (size_t o = 0; o < w.outputs.size(); ++o)
          if (w.outputs[o]->source < 0 || w.outputs[o]->source == g.source) target = (int)o;
    }
    if (target < 0) {
      // The slot's joint ranges include this record, so they no longer fit what is written.
      all = -1;
      continue;
    }
    AFSplitItem& o = *w.outputs[(size_t)target];
    if (w.times) times_->Add(g.source, g.fqSel, g.time, ABaseLineItem(g.ant1, g.ant2, (g.flags & 1) != 0));
    if (!w.writers[(size_t)target]->Append(g, prep.Written(slot, block, k), prep.outValues)) return 0;
    w.kept.emplace_back(k, target);
    // Once -1, it stays so, as no target has that value: targets 0, 0, 0 give 0, while 0, 1, 0
    // give -1.
    all = all == -2 || all == target ? target : -1;

    if (w.previous >= 0) {
      // Steps are measured between records as written, whichever output they went to. A step back
      // marks the data as unordered and still counts by its size; equal times are left out.
      double d = g.time - w.previous;
      if (d < 0) {
        s_.timeNotOrdered = 1;
        d = -d;
      }
      if (d > 0 && d < smallestStep_) smallestStep_ = d;
    }
    w.previous = g.time;
    w.pairs[(size_t)target].Check(o.baselines, g);
    // The index takes the record's number within its own output, so the count goes up only
    // afterwards.
    o.index.CheckUVGroup(g, o.records);
    ++o.records;
    g.check(o.header.mnmx);
  }
  // The value ranges of the records written, in their order: the block's own when every record went to
  // one output.
  if (all >= 0 && slot.usable) {
    // Used as the first of three adjacent ranges, matching the three kept in the slot.
    TMnMx* r = &w.outputs[(size_t)all]->header.mnmx.re();
    for (int c = 0; c < 3; ++c) r[c].take(slot.ranges[c]);
  } else {
    for (const auto& [k, target] : w.kept)
      zid::WidenRanges(&w.outputs[(size_t)target]->header.mnmx.re(), slot.bounds[(size_t)k],
                       prep.Written(slot, block, k), prep.outValues);
  }
  return 1;
}

int AFWriteWork::ConvertRecords(std::vector<std::unique_ptr<AFSplitItem>>& outputs, int split) {
  AFITS& fits = *s_.fits;
  AFSrcSelect& list = *s_.sources;
  AUVXSources sources(fits);
  std::unique_ptr<AUVXAntenns> antennas;
  if (AFITSxtbl* an = fits.HasExtTable("AN")) {
    AUVXTable t(*an);
    antennas.reset(new AUVXAntenns(t));
  }
  for (auto& o : outputs) {
    o->header = AUVXHeader(fits);
    o->header.info.obsDate = jd0_;
    if (s_.averaging) o->header.channels = outChannels_;
    if (!o->out.Write(o->header) || !o->out.SeekUVGroup(0)) return 0;
  }
  // Done before the reader starts, because its threads use these sources through prep.
  sources.CorrectRADEC(jd0_);

  Prep prep;
  Walk w(prep, outputs);
  w.table = s_.timeTable && s_.timeTable->count() > 0 ? s_.timeTable : nullptr;
  // Times are collected only where FindStep will be asked for a step, which is never the case with
  // a time table.
  w.times = !w.table && (split || s_.timeLeveling);
  prep.antennas = antennas.get();
  prep.sources = &sources;
  prep.uvwMode = s_.uvwMode;
  prep.arrayFlag = arrayFlag_;
  prep.split = split;
  prep.weightMode = s_.weightMode;
  prep.chPerGroup = s_.averaging ? s_.chPerGroup : 1;
  prep.jd0 = jd0_;
  prep.intTime = intTime_;
  prep.tableStep = w.table ? w.table->step : 0;
  prep.uvScale = uvScale_;
  prep.IFs = fits.IFs();
  prep.channels = fits.Channels();
  prep.stokes = fits.Stokes();
  // For example, 2 IFs, 10 channels averaged by 4 and 4 Stokes values give 2 * 3 * 4 = 24 values a
  // record.
  prep.outValues = (prep.IFs >= 1 ? prep.IFs : 1) * (s_.averaging ? outChannels_ : prep.channels) * prep.stokes;
  // Each output is written by a thread of its own while the next block of records is made.
  for (auto& o : outputs) w.writers.emplace_back(new zid::RecordWriter(o->out, 4 << 20, true));

  // A few selected sources are read through an index, seeking from run to run.
  std::unique_ptr<ABaseFITSRead> selective;
  int all = list.count(), selected = list.SelectedCount();
  // Seeking is chosen below half of the list: 1 source of 3 qualifies, 2 of 4 do not. With neither
  // a scan index nor an NX table the whole file is read all the same.
  if (all > 0 && (double)selected / all < 0.5) {
    if (s_.scanIndex) {
      selective.reset(new ASelectFITSRead(&fits, &list, s_.scanIndex, link_.progress, 0));
    } else if (AFITSxtbl* nx = fits.HasExtTable("NX")) {
      AUVXTable t(*nx);
      selective.reset(new ASelectFITSRead(&fits, &list, new AUVXPosition(t), link_.progress, 1));
    }
  }
  int ok = 1;
  if (selective) {
    AUVXGroup g;
    AUVXVisibility vis(fits);
    PrepSlot slot;
    // Each group a block of its own.
    std::vector<char> one(AFITSRead::Block::kHead + sizeof(AUVXComplex) * (size_t)vis.count());
    AFITSRead::Block b;
    b.records = one.data();
    b.stride = one.size();
    b.count = 1;
    int number = 0;
    while (ok && selective->GetUVGVis(g, vis, number)) {
      std::memcpy((void*)&b.head(0), &g, sizeof g);
      if (vis.count() > 0) std::memcpy((void*)b.values(0), vis.lpArray(), sizeof(AUVXComplex) * (size_t)vis.count());
      // The number in the file, not in the selection, since TakeRecords looks it up in the time
      // table.
      b.first = number;
      prep.Block(b, slot);
      ok = TakeRecords(w, b, slot, nullptr);
    }
  } else {
    // The reader's threads read, decode and prepare the blocks ahead; this thread keeps their order. The
    // slots and the flag they write come before the reader, so that its threads have ended (in its
    // destructor) before these go, whichever way the loop is left.
    std::vector<PrepSlot> slots;
    int failed = 0;
    AFITSRead reader(&fits, link_.progress);
    reader.SetReadThreads(ABlockPipeline::Threads(4));
    // Each block in flight has a slot of its own. The vector gets its full size before the work is
    // set, as a later resize could move slots in use by the threads.
    slots.resize((size_t)reader.Slots());
    reader.SetBlockWork([&](AFITSRead::Block& b) {
      try {
        prep.Block(b, slots[(size_t)b.slot]);
      } catch (const std::bad_alloc&) {
        // An exception leaving a thread would end the program, so the failure is passed on as a
        // flag that the loop below tests with each block.
        std::atomic_ref<int>(failed).store(1);
      }
    });
    AFITSRead::Block b;
    while (ok && reader.NextBlock(b)) {
      if (std::atomic_ref<int>(failed).load()) ok = 0;
      else ok = TakeRecords(w, b, slots[(size_t)b.slot], &reader);
    }
    if (ok && reader.Failed()) ok = 0;
  }
  // The writers run behind the loop, so a write error may show only at the flush. All are flushed,
  // even after a failure.
  for (auto& wr : w.writers)
    if (!wr->Flush()) ok = 0;
  if (!ok || link_.Stopped()) return 0;
  return 1;
}

// Rounds the stored times to the step, rewriting each record's head in place. The time range and
// the index depend on the times, so both are cleared and built again along the way.
int AFWriteWork::Justify(AFSplitItem& o, double step) {
  o.header.minTimeStep = step;
  o.header.mnmx.time().init();
  if (!o.out.Write(o.header)) return 0;
  o.index.Free();
  link_.Text("Justify data...  (justify coeff - " + valToStr(step) + ")");
  if (link_.progress) link_.progress->SetRange(0, 100);
  int last = -1;
  double previous = 0, smallest = 1e38;
  AUVXGroup g;
  for (int k = 0; k < o.records; ++k) {
    zid::SendPercent(link_.progress, zid::Percent(k + 1, o.records), last);
    if (link_.Stopped()) return 0;
    if (!o.out.SeekUVGroup(k) || !g.load(o.out)) return 0;
    g.time = afsteps::RoundTo(g.time, step);
    // Loading moved the file position past the head, so it is set back before storing.
    if (!o.out.SeekUVGroup(k) || !g.store(o.out)) return 0;
    g.check(o.header.mnmx);
    o.index.CheckUVGroup(g, k);
    if (k > 0) {
      // The size of the step counts, as the records may be out of time order.
      double d = std::fabs(g.time - previous);
      if (d > 0 && d < smallest) smallest = d;
    }
    previous = g.time;
  }
  o.header.minTimeStep = smallest;
  return o.out.Write(o.header);
}

// ---------------------------------------------------------------- tables

int AFWriteWork::AddTable(AFSplitItem& o, AUVXTable* table) {
  // The table is owned from here on, also on failure, which is why callers pass release(). A null
  // table means nothing to add and counts as success.
  std::unique_ptr<AUVXTable> owned(table);
  if (!table) return 1;
  if (!zid::AddTableChecked(o.out, *table)) return 0;
  ++o.tables;
  return 1;
}

// Copies the marked extension tables, then adds frequencies, sources, antennas, index and
// baselines fitted to the records of this output. It needs the final index and baselines, so it
// follows all record work.
int AFWriteWork::WriteTables(AFSplitItem& o) {
  AFITS& fits = *s_.fits;
  std::unique_ptr<AArray<short>> srcMap(o.baselines.getSourceMap());
  int ifs = fits.IFs() >= 1 ? fits.IFs() : 1;
  int nExt = fits.GetExtCount();
  if (link_.progress) link_.progress->SetRange(0, (short)(nExt > 0 ? nExt : 1));
  for (int i = 0; i < nExt; ++i) {
    if (link_.progress) link_.progress->SetPos(i + 1);
    AFITSxtbl* x = fits.GetExt(i);
    const CString& name = x->GetEXTNAME();
    // Added below instead, matched to this output; a copied index would refer to record numbers of
    // the FITS file.
    if (name.Find("NX") >= 0 || name.Find("SU") >= 0 || name.Find("AN") >= 0) continue;
    // A table beyond the end of the marks counts as marked.
    if (i < (int)s_.convertMarks.size() && !s_.convertMarks[i]) continue;
    if (link_.Stopped()) return 0;
    link_.Text("Reading FITS table: " + name + ", #" + toStr(i, "%d"));
    std::unique_ptr<AUVXTable> t(new AUVXTable(*x));
    t->CheckSources(srcMap.get());
    if (s_.averaging && name.Find("FQ") >= 0) AFScaleFQ(*t, s_.chPerGroup, outChannels_, ifs);
    if (t->rows() > 0) {
      // Once 124 tables are in, further ones with rows are passed over; those added after the loop
      // do not look at this count.
      if (o.tables > 123) continue;
    } else {
      // Asked once a run: the answer also holds for the outputs that follow, until Begin clears
      // it.
      if (!emptyAnswer_) emptyAnswer_ = link_.Ask(importtext::kSaveEmpty, MB_YESNO);
      if (emptyAnswer_ != IDYES) {
        link_.Text("Skiping extended table: " + t->IDtoStr());
        continue;
      }
      link_.Text("Write extended table: " + t->IDtoStr());
    }
    if (!AddTable(o, t.release())) return 0;
  }

  if (!fits.HasExtTable("FQ")) {
    AUVXFreqs freqs(fits, 1);
    std::unique_ptr<AUVXTable> fq(freqs.ToZIDTable(-1));
    if (fq && s_.averaging) AFScaleFQ(*fq, s_.chPerGroup, outChannels_, ifs);
    if (!AddTable(o, fq.release())) return 0;
  }

  if (AFITSxtbl* x = fits.HasExtTable("SU")) {
    std::unique_ptr<AUVXTable> su(new AUVXTable(*x));
    su->CheckSources(srcMap.get());
    AUVXSources rows(*su);
    // Sources without records in this output lose their rows, judged by its baselines.
    std::unique_ptr<AArray<int>> gone(rows.GetDeleteRows(o.baselines));
    if (gone) su->DeleteRows(*gone);
    if (su->rows() <= 1) su->SetID(su->id() | zid::kSuiteTable);
    if (!AddTable(o, su.release())) return 0;
  } else {
    AUVXSources header(fits);
    // The same correction as in ConvertRecords, so the stored positions agree with those used for
    // u, v and w.
    header.CorrectRADEC(jd0_);
    if (!AddTable(o, header.ToZIDTable())) return 0;
  }

  if (AFITSxtbl* x = fits.HasExtTable("AN")) {
    std::unique_ptr<AUVXTable> an(new AUVXTable(*x));
    AUVXAntenns rows(*an);
    std::unique_ptr<AArray<int>> gone(rows.GetDeleteRows(o.baselines));
    if (gone) an->DeleteRows(*gone);
    if (!AddTable(o, an.release())) return 0;
  } else {
    AUVXAntenns made(o.baselines);
    if (!AddTable(o, made.ToZIDTable())) return 0;
  }

  o.index.AddStartTime(jd0_);
  if (o.index.count() == o.records && srcMap && srcMap->count() == 1 && o.records > 0) {
    // One entry per record of one source: one entry per setup.
    AUVXPosition merged;
    std::unique_ptr<AArray<int>> setups(o.index.GetFreqSels((*srcMap)(0)));
    for (int s = 0; setups && s < setups->count(); ++s) {
      int found = -1;
      int lastRecord = 0;
      double end = 0;
      for (int k = 0; k < o.index.count(); ++k) {
        const AUVXPositionItem& e = o.index(k);
        if (e.freqSel != (*setups)(s)) continue;
        // Looks for the lowest first record, so the order of the entries does not matter.
        if (found < 0 || e.first < o.index(found).first) found = k;
        if (e.last > lastRecord) {
          lastRecord = e.last;
          end = e.start + e.duration;
        }
      }
      if (found < 0) continue;
      AUVXPositionItem e = o.index(found);
      e.last = lastRecord;
      // Spans from the start of the first entry to the end of the last: entries at 0, 10 and 20 s
      // lasting 10 s each become one of 30 s.
      e.duration = end - e.start;
      merged.Add(e);
    }
    o.index = merged;
  }
  if (!AddTable(o, o.index.ToZIDTable())) return 0;
  return AddTable(o, o.baselines.ToZIDTable());
}
