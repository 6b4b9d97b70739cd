/*
 * Makes, copies, fills, sums and deletes a project's work files. Copying, filling and creating go
 * through throughScratch, so a failed pass does not replace the output; ZIDAddZID instead changes
 * its target in place. CreateInitialZID fills the times list while it writes, and that list refers
 * to records by their number in the new file. A stop flag raised during a pass makes it fail.
 */
#include "project/ZIDOperations.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <foundation/ABlockBuffer.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFastRead.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDLayout.h>
#include <zid/ZIDTransform.h>

#include "project/AWorkZIDFill.h"
#include "project/ZorFFProject.h"
#include "project/ZorFFUVXTimes.h"

namespace {

void say(const char* operation, const char* what) { AfxMessageBox(CString(operation) + " " + what); }

// Runs body from the input into a scratch file beside the output, which replaces the output when body
// succeeded and no stop was raised. The messages name the operation and the file that failed.
int throughScratch(const char* operation, const char* inTag, const char* outTag, const CString& input,
                   const CString& output, int* stop, const std::function<int(AUVXFile&, AUVXFile&)>& body) {
  // The two callbacks also serve as probes: the first runs once the input is open, the second once
  // the scratch file exists, so a flag left false tells which file to name.
  bool opened = false, created = false;
  int ok = zid::RewriteThrough(
      input, output, 0, 0,
      [&](AUVXFile&) {
        opened = true;
        return 1;
      },
      [&](AUVXFile& in, AUVXFile& out) {
        created = true;
        return body(in, out) && !zid::FlagSet(stop);
      });
  if (!opened)
    say(operation, inTag);
  else if (!created)
    say(operation, outTag);
  return ok;
}

// A null fill means copy; otherwise its value is written. Without changeStokes the products stay
// as they are, and a plain AWork2ZID run does the copying.
int copyOrFill(const char* operation, const CString& input, const CString& output, CProgressCtrl* progress,
               int* stop, int changeStokes, const std::complex<float>* fill) {
  return throughScratch(operation, "iuvx", "ouvx", input, output, stop, [&](AUVXFile& in, AUVXFile& out) {
    if (changeStokes) {
      AUVXStokes stokes(in);
      AArray<AStokesMix> mixes(0, 0, 256);
      toListMixRL(stokes, mixes);
      AWorkZIDFill_ST w(&in, &out, progress, stop, &mixes, fill ? *fill : std::complex<float>(),
                        fill ? AWorkZIDFill_ST::kFill : AWorkZIDFill_ST::kConvert);
      return w.Run();
    }
    if (fill) {
      AWorkZIDFill w(&in, &out, progress, stop, *fill);
      return w.Run();
    }
    AWork2ZID w(&in, &out, progress, stop);
    return w.Run();
  });
}

// Both position and code must match: a combination naming a code at place 2 fails if the input
// holds another code there.
bool holds(const AUVXStokes& stokes, const AStokesItem& item) {
  return item.pos >= 0 && item.pos < stokes.count() && item.pos < zid::kMaxStokes && stokes(item.pos) == item.code;
}

// The records of the initial work file: kept or dropped, their values in the project's products.
class InitialHooks : public zid::TransformHooks {
public:
  InitialHooks(ZorFFProject& project, ZorFFUVXTimes& times, int* stop) : project_(project), times_(times), stop_(stop) {
    separateOutput = true;
  }

  // The products as the input holds them; 0 (with a message) when one is missing.
  int Prepare(const AUVXStokes& stokes) {
    // use_ is filled here and read by ChangeHeader and Working, so this must succeed before the
    // transform starts.
    const AArray<AStokesMix>& products = project_.params.products;
    if (products.count() < 1 || products.count() > zid::kMaxStokes) {
      say("CreateInitialZID", "no Stokes products");
      return 0;
    }
    for (int k = 0; k < products.count(); ++k) {
      AStokesMix m = products(k);
      // A single product is looked up by its code; a formed one must name the input's products where they are.
      const int pos = m.code == 0 ? StokesPosition(m, stokes) : -1;
      const bool found = m.code == 0 ? pos >= 0 : holds(stokes, m.A) && holds(stokes, m.B);
      if (!found) {
        say("CreateInitialZID", CString("no Stokes ") + m.asString());
        return 0;
      }
      // The product is pointed at the place where this input holds it, so GetVisible reads the
      // right one; B is marked unused with -1.
      if (m.code == 0) m = AStokesMix(0, AStokesItem(pos, m.GetStokesID()), AStokesItem(-1, 0));
      use_.push_back(m);
    }
    return 1;
  }

  void ChangeHeader(AUVXHeader& header, AUVXFile&) override {
    header.stokes.nStokes = (int16_t)use_.size();
    for (size_t k = 0; k < use_.size(); ++k) header.stokes.codes[k] = (int16_t)use_[k].GetStokesID();
  }
  int IsCancel() override { return refused_ || zid::FlagSet(stop_); }

  int Working(AUVXGroup& g, AUVXVisibility& vis, AUVXVisibility& out, int) override {
    // Returning 0 drops the record from the output. Flagged records, unknown or unticked sources,
    // and baselines absent or flagged in the source's list go this way before any value is
    // converted.
    if (g.flags != 0) return 0;
    const int s = project_.FindSource(g.source);
    if (s < 0 || !project_.params(s).selected) return 0;
    int at = 0;
    const ABaseLine& bl = project_.params(s).baselines;
    if (!bl.hasBase(ABaseLineItem(g.ant1, g.ant2, false), at) || bl(at).flag != 0) return 0;
    const int a1 = (uint8_t)g.ant1, a2 = (uint8_t)g.ant2;
    if (a1 < 1 || a2 < 1 || a1 > 63 || a2 > 63) {
      // The masks of the times list and of the gain start file hold antennas 1 to 63.
      say("CreateInitialZID", a1 > 63 || a2 > 63 ? "antenna > 63" : "antenna < 1");
      refused_ = 1;
      return 0;
    }
    const int points = vis.freqs(), n = (int)use_.size();
    for (int p = 0; p < points; ++p) {
      const AUVXComplex* in = vis(p);
      AUVXComplex* o = out(p);
      for (int k = 0; k < n; ++k) o[k] = use_[(size_t)k].GetVisible(in, 0);
    }
    // written_ counts kept records only: if input records 0 and 2 are kept and 1 is dropped, the
    // list sees 0 and 1, matching the output file.
    if (times_.Add(g, written_++) < 0) refused_ = 1;
    return 1;
  }

  int ReplaceTable(AUVXTable& table, std::unique_ptr<AUVXTable>& replacement) override {
    if (zid::FlagSet(stop_)) return 0;
    return zid::TransformHooks::ReplaceTable(table, replacement);
  }

  int refused() const { return refused_; }

private:
  ZorFFProject& project_;
  ZorFFUVXTimes& times_;
  int* stop_;
  std::vector<AStokesMix> use_;
  int written_ = 0;
  int refused_ = 0;
};

}  // namespace

int StokesPosition(const AStokesMix& mix, const AUVXStokes& stokes) {
  const int code = mix.GetStokesID();
  const int n = stokes.count() < zid::kMaxStokes ? stokes.count() : zid::kMaxStokes;
  for (int i = 0; i < n; ++i)
    if (stokes(i) == code) return i;
  return -1;
}

int CopyZIDFile(const CString& input, const CString& output, CProgressCtrl* progress, int* stop, int changeStokes) {
  return copyOrFill("CopyZIDFile", input, output, progress, stop, changeStokes, nullptr);
}

int FillZID(const CString& input, const CString& output, std::complex<float> value, CProgressCtrl* progress,
            int* stop, int changeStokes) {
  return copyOrFill("FillZID", input, output, progress, stop, changeStokes, &value);
}

int CreateInitialZID(ZorFFProject& project, const CString& output, ZorFFUVXTimes& times, CProgressCtrl* progress,
                     int* stop) {
  // A stop left over from an earlier run would end this one, and old times would mix with the new
  // records.
  zid::ClearFlag(stop);
  times.Free();
  int ok = throughScratch("CreateInitialZID", "uin", "uout", project.zidPath, output, stop,
                          [&](AUVXFile& in, AUVXFile& out) {
                            InitialHooks hooks(project, times, stop);
                            if (!hooks.Prepare(AUVXStokes(in))) return 0;
                            return zid::RunTransform(in, out, progress, hooks) && !hooks.refused() ? 1 : 0;
                          });
  // The list would otherwise describe records of an output that was not kept.
  if (!ok) times.Free();
  return ok;
}

// Adds the other file's values to the target record by record, or subtracts them when add is 0.
// Blocks are written back as the pass goes on, so a stop or failure part way leaves earlier blocks
// already changed.
int ZIDAddZID(const CString& target, const CString& other, int add, CProgressCtrl* progress, int* stop) {
  AUVXFile t, o;
  if (!t.Open(target, 0) || !o.Open(other, 0)) {
    say("ZIDAddZID", "ivx1");
    return 0;
  }
  if (t.count() != o.count() || t.recSize() != o.recSize() || t.visSize() != o.visSize()) {
    say("ZIDAddZID", "records differ");
    return 0;
  }
  AUVXHeader header;
  if (!header.load(t)) return 0;
  const int total = t.count(), recSize = t.recSize();
  const size_t visBytes = (size_t)t.visSize();
  // The target's records go through a block of whole records, read and written back at once.
  const int perBlock = std::max(1, (4 << 20) / std::max(1, recSize));
  // A record size of 1000 bytes gives 4194304 / 1000 = 4194 records per block, and a record larger
  // than the block size still gets a block of its own.
  ABlockBuffer block;
  if (total > 0 && !block.Reset((size_t)std::min(perBlock, total) * (size_t)recSize)) return 0;
  char* buf = block.get();
  int first = 0, loaded = 0;
  auto flush = [&]() { return loaded == 0 || (t.SeekUVGroup(first) && t.Write(buf, loaded * recSize)); };
  AUVXMinMax ranges;
  ranges.init();
  AUVXFastRead reader(&o, progress);
  AUVXVisibility mine(t), theirs(o);
  AUVXGroup g;
  const float sign = add ? 1.0f : -1.0f;
  int record = 0;
  while (reader.GetUVGVis(g, theirs, record)) {
    if (zid::FlagSet(stop)) return 0;
    if (record < first || record >= first + loaded) {
      if (!flush()) return 0;
      first = record;
      // The last block may be shorter: with 10000 records and 4194 per block, the third holds
      // 10000 - 8388 = 1612.
      loaded = std::min(perBlock, total - record);
      if (loaded < 1 || !t.ReadUVGroups(first, loaded, buf)) return 0;
    }
    char* rec = buf + (size_t)(record - first) * (size_t)recSize;
    char* values = g.load(rec);
    std::memcpy((void*)mine.lpArray(), values, visBytes);
    AUVXComplex* a = mine.lpArray();
    const AUVXComplex* b = theirs.lpArray();
    for (int k = 0, n = mine.count(); k < n; ++k)
      if (a[k].weight > 0 && b[k].weight > 0) {
        // Only values with a positive weight on both sides are combined. The target's weight is
        // kept, and its other values stay untouched.
        a[k].re += sign * b[k].re;
        a[k].im += sign * b[k].im;
      }
    std::memcpy(values, (const void*)mine.lpArray(), visBytes);
    // The ranges must cover every record of the target, changed or not, because they replace those
    // in the header.
    g.check(ranges);
    zid::CheckValues(mine, ranges);
  }
  // The loop writes a block only when it moves on to another, so the last one is still pending
  // here.
  if (reader.Failed() || !flush() || zid::FlagSet(stop)) return 0;
  header.mnmx = ranges;
  return t.Write(header) && t.Close() ? 1 : 0;
}

void RemoveWorkFiles(ZorFFProject& project, int keepInitial) {
  const CString base = project.BasePath();
  CString folder = getfPath(base);
  // For a base name of run1, every entry of the folder beginning with run1^ is taken.
  const std::string lead = base.Mid(folder.GetLength()).str() + "^";
  std::error_code ec;
  std::vector<std::string> maps;
  // Paths are collected first and removed afterwards, so the folder does not change while it is
  // being listed. A folder that cannot be opened yields none.
  for (const auto& e : std::filesystem::directory_iterator(folder.IsEmpty() ? "." : folder.GetString(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, lead.size(), lead) == 0) maps.push_back(e.path().string());
  }
  for (const std::string& p : maps) plat::removeFile(p.c_str());
  std::vector<CString> names;
  if (!keepInitial) names.push_back(project.InitialZIDName());
  for (const CString& n : {project.CorrectedZIDName(), project.ModelZIDName(), project.ResidualZIDName(),
                           project.LogName(), project.SelfCalLogName(), project.GainTableName(),
                           project.GainFileName()})
    names.push_back(n);
  // Gain data files are numbered by work item, so the project must still have the work items it
  // ran with for all of them to be found.
  for (int n = 0, works = project.CountWorkItems(); n < works; ++n) names.push_back(project.GainDataName(n));
  for (const CString& n : names) plat::removeFile(n);
}
