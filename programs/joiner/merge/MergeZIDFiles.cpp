/*
 * Merges several files record by record into a scratch file and moves it over the output once
 * everything has succeeded. JoinRun::Open checks the inputs and creates the scratch file, Run
 * calls MergeZIDFiles and then renames or removes the result, and Close clears up whatever is
 * left. The merge first builds the number maps and the frequency union, then repeatedly writes the
 * earliest pending record, and last rewrites the header and adds the tables. Those tables depend
 * on ranges and indexes gathered in the record loop, so they cannot be made earlier.
 */
#include "MergeZIDFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include <sys/stat.h>

#include <platcore/CProgressCtrl.h>
#include <platcore/files.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXMinMax.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDTransform.h>

#include "AUVGData.h"
#include "MergeLog.h"

namespace {

// State of one input: cur and vis hold its next unwritten record, and dayOffset is how many days
// its date lies after the earliest one.
struct Input {
  AUVXFile* file = nullptr;
  AUVXHeader header;
  std::unique_ptr<AUVXVisibility> vis;
  AUVGData cur;
  AUVXFqTbl fq;
  double dayOffset = 0;
  // Per setup row, the union IF of each IF of the input.
  std::vector<std::vector<int>> place;
};

// Reads the record header and then its visibilities, in the order in which they are stored.
bool readRecord(Input& in) {
  return in.cur.group.load(*in.file) && in.vis->load(*in.file);
}

// Takes ownership of t. Null means there is nothing to add and counts as success, so a caller that
// needs the table must test for null first.
bool addTable(AUVXFile& out, AUVXTable* t) {
  std::unique_ptr<AUVXTable> owned(t);
  if (!t) return true;
  out.AddTable(*t);
  return !out.Failed();
}

}  // namespace

bool MergeZIDFiles(AUVXFileList& inputs, AUVXFile& output, bool conjugate, CProgressCtrl* progress,
                   const volatile char* breakFlag, MergeLog& log) {
  const int n = inputs.count();
  if (n < 1) return false;
  ASRCIDMaps srcMaps, antMaps;
  ASRCUnion sources, antennas;
  UniteSources(inputs, srcMaps, sources);
  UniteAntennas(inputs, antMaps, antennas);

  std::vector<Input> in((size_t)n);
  double jdMin = 0;
  for (int i = 0; i < n; ++i) {
    Input& x = in[(size_t)i];
    x.file = inputs(i);
    if (!x.header.load(*x.file)) {
      log.Say("Can`t read header of input " + CString(std::to_string(i + 1).c_str()));
      return false;
    }
    x.vis = std::make_unique<AUVXVisibility>(*x.file);
    if (i == 0 || x.header.info.obsDate < jdMin) jdMin = x.header.info.obsDate;
  }

  // The union of the IF frequencies.
  AFreqUnion freqs;
  for (int i = 0; i < n; ++i) {
    Input& x = in[(size_t)i];
    const int64_t pos = x.file->GetPos();
    x.fq.Init(*x.file);
    x.file->Seek(pos);
    if (x.fq.GetFreqSels() < 1) {
      log.Say("Error. No frequency table in input " + CString(std::to_string(i + 1).c_str()));
      return false;
    }
    const int ifs = std::max(x.file->IFs(), 1);
    for (int r = 0; r < x.fq.GetFreqSels(); ++r) {
      std::vector<int> place((size_t)ifs, -1);
      for (int k = 0; k < ifs; ++k) {
        // Frequencies match only when exactly equal, and new ones are appended in the order met.
        // With 100 and 200 in the first input and 200 and 300 in the second, the union is 100,
        // 200, 300 and the second input's place is {1, 2}.
        const double f = x.fq.GetStartIFFq(k, r), w = x.fq.GetDeltaIFFq(k, r);
        int j = 0;
        while (j < freqs.count() && freqs(j).freq != f) ++j;
        if (j < freqs.count()) {
          // One IF has room for one channel width, so the same frequency with another width ends
          // the merge.
          if (freqs(j).chWidth != w) {
            log.Say("Error. The channel widths differ.");
            return false;
          }
        } else {
          freqs.Add(AFreqTblItem{x.fq.GetFreqSelID(r), f, w, x.file->channels() * w, 1});
        }
        place[(size_t)k] = j;
      }
      x.place.push_back(place);
    }
  }
  const int nIF = freqs.count();

  int64_t total = 0;
  for (Input& x : in) {
    x.dayOffset = x.header.info.obsDate - jdMin;
    total += std::max(x.header.count, 0);
  }
  // Record numbers and the header's count are ints, so a larger sum could not be represented.
  if (total > 2147483647LL) {
    CString m;
    m.Format("Sorry. Full point too macth. (%lld).", (long long)total);
    log.Say(m);
    return false;
  }

  // This header is provisional; count, date and ranges are filled in and written again after the
  // loop.
  AUVXHeader head = in[0].header;
  head.IFs = nIF;
  // A failed write ends the merge; the run tells it once, with the file and the system's reason.
  if (!output.Write(head)) return false;
  AUVXVisibility outVis(output);
  // Loads the first record of each input, so that the loop can compare their times. An empty input
  // never becomes current.
  for (Input& x : in) {
    x.file->Seek(x.file->dataStart());
    x.cur.taken = 0;
    x.cur.current = x.header.count > 0 && readRecord(x);
  }
  output.Seek(output.dataStart());

  AUVXMinMax ranges;
  ranges.init();
  AUVXPosition index;
  AUVXBaseLines baselines;
  const int stokes = outVis.stokes(), channels = outVis.channels();
  int written = 0, shown = -1;
  bool failed = false;
  for (;;) {
    int pick = -1;
    double key = 0;
    for (int i = 0; i < n; ++i) {
      const Input& x = in[(size_t)i];
      if (!x.cur.current) continue;
      // Seconds since the earliest date: 3600 s in an input dated one day later becomes 90000. The
      // strict comparison below gives equal times to the earlier input. The result is in time
      // order provided each input is.
      const double k = x.dayOffset * 86400.0 + x.cur.group.time;
      if (pick < 0 || k < key) {
        pick = i;
        key = k;
      }
    }
    if (pick < 0) break;
    Input& x = in[(size_t)pick];
    AUVXGroup g = x.cur.group;
    g.time = key;
    g.source = (int16_t)MapNumber(*srcMaps(pick), g.source);
    g.ant1 = (int8_t)MapNumber(*antMaps(pick), g.ant1);
    g.ant2 = (int8_t)MapNumber(*antMaps(pick), g.ant2);
    // Baselines are stored with the smaller output number first: 5-3 becomes 3-5 with U, V and W
    // negated. This is tested after mapping, because renumbering can reverse the order.
    const bool swapped = g.ant1 > g.ant2;
    if (swapped) {
      std::swap(g.ant1, g.ant2);
      g.U = -g.U;
      g.V = -g.V;
      g.W = -g.W;
    }
    // The row is looked up by the input's own setup number, so this must come before fqSel is set
    // to the output's single setup. An unknown number falls back to row 0.
    int row = x.fq.GetFreqSelNum(g.fqSel);
    if (row < 0) row = 0;
    g.fqSel = 1;
    g.check(ranges);
    baselines.checkBase(AUVXBaseLineItem(g));
    // written is still the zero-based number of this record, as it is incremented only after the
    // store.
    index.CheckUVGroup(g, written);

    AUVXVisibility& v = *x.vis;
    // Reversing a baseline conjugates its visibilities, and so does the requested option; when
    // both apply they cancel.
    if (swapped != conjugate)
      for (int k = 0; k < v.count(); ++k) v.lpArray()[k].im = -v.lpArray()[k].im;
    v.check(ranges);
    // Clears what the previous record left, so IFs this input lacks are written as zeros.
    for (int k = 0; k < outVis.count(); ++k) outVis.lpArray()[k] = AUVXComplex(0, 0, 0);
    const std::vector<int>& place = x.place[(size_t)row];
    for (int k = 0; k < (int)place.size() && k < std::max(v.IFs(), 1); ++k) {
      const int j = place[(size_t)k];
      if (j < 0 || j >= std::max(nIF, 1)) {
        log.Say("Error. not found iif_o");
        continue;
      }
      for (int c = 0; c < channels; ++c)
        for (int s = 0; s < stokes; ++s) outVis(c, j, s) = v(c, k, s);
    }
    if (!g.store(output) || !outVis.store(output)) failed = true;
    if (failed) return false;
    // Loads the next record only after this one is stored, since v refers to the same buffer.
    if (++x.cur.taken < x.header.count) {
      x.cur.current = readRecord(x);
      if (!x.cur.current) {
        log.Say("Can`t read a record of input " + CString(std::to_string(pick + 1).c_str()));
        return false;
      }
    } else {
      x.cur.current = false;
    }
    ++written;
    // A break returns false like a failure, which makes Run discard the scratch file.
    if (breakFlag && *breakFlag) return false;
    // Computed in double, as written * 100 could overflow an int. The bar is touched only when the
    // whole percentage changes.
    const int pct = (int)((double)written / (double)total * 100.0);
    if (pct != shown) {
      shown = pct;
      if (progress) progress->SetPos(pct);
    }
  }

  head.count = written;
  head.info.obsDate = jdMin;
  head.mnmx = ranges;
  if (!output.Write(head)) return false;

  if (!addTable(output, MakeMergedFqTable(head, freqs))) return false;
  AUVXTable* an = MakeMergedAntennaTable(inputs, antennas, log);
  // The antenna and source tables are required, so null ends the merge here, unlike the optional
  // tables below.
  if (!an || !addTable(output, an)) return false;
  std::vector<std::vector<int>> ifMaps;
  // The source table has one set of IF columns, so the placement of the input's first setup row is
  // used.
  for (Input& x : in) ifMaps.push_back(x.place[0]);
  AUVXTable* su = MakeMergedSourceTable(inputs, sources, std::max(nIF, 1), ifMaps, log);
  if (!su || !addTable(output, su)) return false;
  std::vector<double> days;
  for (Input& x : in) days.push_back(x.dayOffset);
  // The record ranges are in seconds and the model table's times in days, hence the division.
  if (!addTable(output, MakeMergedModelTable(inputs, days, srcMaps, antMaps, ranges.time().min / 86400.0,
                                             ranges.time().max / 86400.0)))
    return false;
  index.AddStartTime(jdMin);
  if (!addTable(output, index.ToZIDTable())) return false;
  if (!addTable(output, baselines.ToZIDTable())) return false;
  if (!addTable(output, MakeMergedScanTable(inputs, srcMaps, head.minTimeStep))) return false;
  return !output.Failed();
}

bool IsSameFile(const CString& a, const CString& b) {
  if (a == b) return true;
  struct stat sa, sb;
  // A path that cannot be examined, such as an output not yet created, counts as different.
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

JoinRun::JoinRun(const std::vector<CString>& inputs, const CString& output, bool conjugate)
    : paths_(inputs), output_(output), conjugate_(conjugate) {}

JoinRun::~JoinRun() { Close(); }

bool JoinRun::Open(MergeLog& log) {
  Close();
  if (paths_.empty()) {
    log.Say("Enter input file(s).");
    return false;
  }
  if (output_.IsEmpty()) {
    log.Say("Enter output file.");
    return false;
  }
  // Checked before any file is opened, as the final move would otherwise replace an input.
  for (const CString& p : paths_)
    if (IsSameFile(p, output_)) {
      log.Say("Output file is one of the input files.");
      return false;
    }
  for (const CString& p : paths_) {
    auto* f = new AUVXFile();
    // Added to the list before opening, so that Close also frees a file that failed to open.
    inputs_.Add(f);
    if (!f->OpenBuff(p, 0, kBufferSize)) {
      log.Say("Can`t open file: " + p);
      Close();
      return false;
    }
  }
  AUVXFile& first = *inputs_(0);
  for (int i = 1; i < inputs_.count(); ++i) {
    AUVXFile& f = *inputs_(i);
    // The first property that differs from the first input is the one named. Equal shapes let the
    // record loop use the output's channel and stokes counts for every input.
    const char* what = f.channels() != first.channels() ? "Error> channels in file: "
                       : f.IFs() != first.IFs()         ? "Error> IFs in file: "
                       : f.stokes() != first.stokes()   ? "Error> stokes in file: "
                                                        : nullptr;
    if (what) {
      log.Say(CString(what) + paths_[(size_t)i] + " - different");
      Close();
      return false;
    }
  }
  out_ = new AUVXFile();
  if (!zid::CreateScratch(output_, 0, scratch_) || !out_->OpenBuff(scratch_, 1, kBufferSize)) {
    // EIO stands in when the write watch recorded no reason.
    log.Say(WriteFailureText(output_, writes_.Error() ? writes_.Error() : EIO));
    Close();
    return false;
  }
  return true;
}

bool JoinRun::Run(CProgressCtrl* progress, const volatile char* breakFlag, MergeLog& log) {
  if (!out_) return false;
  bool ok = MergeZIDFiles(inputs_, *out_, conjugate_, progress, breakFlag, log);
  for (int i = 0; i < inputs_.count(); ++i) inputs_(i)->Close();
  if (ok) {
    // Closing can still fail, so its result decides whether the move is attempted.
    ok = out_->Close() != 0;
  } else {
    out_->Abandon();
  }
  delete out_;
  // Cleared so that a later Close does not abandon or delete the file again.
  out_ = nullptr;
  if (ok && plat::renameFile(scratch_, output_) != 0) ok = false;
  // A write that failed, told once; a break says nothing.
  if (!ok && writes_.Error() && !(breakFlag && *breakFlag)) log.Say(WriteFailureText(output_, writes_.Error()));
  if (!ok) plat::removeFile(scratch_);
  // Emptied after the move or the removal, or Close would try to remove that path again.
  scratch_.Empty();
  return ok;
}

// Called by Open, by the destructor and after a run; a repeated call finds nothing left to do. An
// output still present here was not finished, so it is abandoned and its scratch file removed.
void JoinRun::Close() {
  if (out_) {
    out_->Abandon();
    delete out_;
    out_ = nullptr;
  }
  if (!scratch_.IsEmpty()) {
    plat::removeFile(scratch_);
    scratch_.Empty();
  }
  inputs_.Free();
}
