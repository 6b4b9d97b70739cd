#include "RebinnerWork.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <platcore/files.h>

#include "foundation/FilePath.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTIRead.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDProgress.h"
#include "zid/ZIDTransform.h"

int RebinnerSourceArray::Build(AUVXFile& file) {
  Free();
  std::unique_ptr<AUVXTable> su(file.GetTable("SU")), nx(file.GetTable("NX"));
  if (!su || !nx) return 0;
  AUVXSources sources(*su);
  AUVXPosition index(*nx);
  AUVXHeader header(file);
  for (int r = 0; r < sources.count(); ++r) {
    RebinnerSourceItem item;
    item.number = sources(r).ID;
    CString name = sources(r).Name();
    std::strncpy(item.name, name.GetString(), sizeof item.name - 1);
    item.records = index.CountForSrc(item.number);
    if (item.records <= 0) continue;
    AArray<int> setups;
    index.GetFreqSels(item.number, setups);
    for (int k = 0; k < setups.count(); ++k) {
      RebinnerTimeIntervalItem ti;
      ti.fqId = setups(k);
      ti.ti.Load(file, item.number, ti.fqId);
      ti.ti.TD *= 5;
      ti.ti.AT = 0;
      item.items.Add(ti);
    }
    Add(item);
  }
  return count() > 0;
}

int RebinnerSourceArray::Build(const CString& path) {
  AUVXFile f;
  if (!f.Open(path.GetString(), 0)) {
    Free();
    return 0;
  }
  return Build(f);
}

int RebinnerSourceArray::IndexOf(int number) const {
  int lo = 0, hi = count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int n = (*this)(mid).number;
    if (n == number) return mid;
    if (n < number) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

int RebinnerSourceArray::TickedCount() const {
  int n = 0;
  for (int i = 0; i < count(); ++i) n += (*this)(i).ticked ? 1 : 0;
  return n;
}

RebinnerWork2ZID::RebinnerWork2ZID(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel,
                                   RebinnerSourceArray* sources)
    : AWork2ZID(in, out, progress, cancel), m_pSources(sources) {}

int RebinnerWork2ZID::Working(AUVXGroup& group, AUVXVisibility&, int) {
  int i = m_pSources->IndexOf(group.source);
  if (i < 0) {
    if (unknown++ == 0) firstUnknown = group.source;
    return 0;
  }
  return (*m_pSources)(i).ticked ? 1 : 0;
}

int RebinnerSQWork2ZID::Working(AUVXGroup& group, AUVXVisibility&, int) { return group.source != -1; }

double RebinnerCentreTime(double start, double end, double jd) {
  double c = (start + end) / 2;
  double t = ((c / 86400 + jd) - jd) * 86400;
  return std::trunc(100 * t + 0.5) * 0.01;
}

namespace {

// The interval reader of the averaging pass: flagged records stay out of the means but widen the
// interval's record range, so that they are dropped where their baseline has a mean.
class RangeTIRead : public AUVXTIRead {
public:
  using AUVXTIRead::AUVXTIRead;
  int first = 0, last = -1;
  int IsDropUVVis(AUVXGroup&, AUVXVisibility&, int) override { return 0; }
  void AllocateArray() override {
    AUVXTIRead::AllocateArray();
    first = 0x7fffffff;
    last = -1;
  }
  void AddToArray(AUVXGroup& g, AUVXVisibility& v, int record, double start, double end) override {
    if (record < first) first = record;
    if (record > last) last = record;
    from = start;
    to = end;
    if (g.flags & 1) return;
    AUVXTIRead::AddToArray(g, v, record, start, end);
  }
  double from = 0, to = 0;
};

struct Scratch {
  CString path;
  ~Scratch() {
    if (!path.IsEmpty()) plat::removeFile(path.GetString());
  }
};

CString ScratchBeside(const CString& output) { return getfPath(output) + GetTempFileNameA(); }

void Text(const RebinnerProgress& p, int id, const CString& s) {
  if (p.text) p.text(id, s);
}
void Show(const RebinnerProgress& p, int id, bool shown) {
  if (p.show) p.show(id, shown);
}

// Means of one setup of one source written into the first good record of each baseline.
int AverageSetup(AUVXFile& f, const AUVXHeader& header, const RebinnerSourceItem& src,
                 const RebinnerTimeIntervalItem& it, int vector, int* stop, const RebinnerProgress& p) {
  AUVXRead_FqS reader(&f, src.number, it.fqId, p.time);
  RangeTIRead ti(&reader, it.ti.TS, it.ti.TE, it.ti.TD, vector ? 1 : 0);
  int last = -1;
  zid::SendPercent(p.time, 0, last);
  Text(p, 1008, "Time...");
  AUVXVisibility vis(f);
  while (AUVXTimeMeanArray* mean = ti.GetTimeInterval()) {
    if (zid::FlagSet(stop)) return 0;
    mean->CalculateMean();
    const __int64 pos = f.GetPos();
    AArray<char> written(mean->count());
    for (int k = 0; k < written.count(); ++k) written(k) = 0;
    const double centre = RebinnerCentreTime(ti.from, ti.to, header.info.obsDate);
    for (int n = ti.first; n <= ti.last; ++n) {
      AUVXGroup g;
      if (!f.SeekUVGroup(n) || !g.load(f) || !vis.load(f)) return 0;
      if (g.fqSel != it.fqId || g.source != src.number) continue;
      if (zid::FlagSet(stop)) return 0;
      int b = mean->SearchBaseLine(ABaseLineItem(g.ant1, g.ant2, false));
      if (b < 0) continue;
      if (written(b) || (g.flags & 1)) {
        g.source = -1;
        if (!f.SeekUVGroup(n) || !g.store(f)) return 0;
        continue;
      }
      g.time = centre;
      AUVXVisibility& m = mean->item(b).m_Vis;
      const int cnt = vis.count() < m.count() ? vis.count() : m.count();
      for (int k = 0; k < cnt; ++k) vis.lpArray()[k] = m.lpArray()[k];
      if (!f.SeekUVGroup(n) || !g.store(f) || !vis.store(f)) return 0;
      written(b) = 1;
    }
    if (f.Failed() || !f.Seek(pos)) return 0;
  }
  return !reader.Failed() && !f.Failed();
}

}  // namespace

int RunRebinner(const CString& input, const CString& output, RebinnerSourceArray& sources, int vector,
                int* stop, const RebinnerProgress& p) {
  Scratch copy;
  copy.path = ScratchBeside(output);
  int last = -1;

  // Pass 1: the ticked sources into the scratch file.
  Show(p, 1005, true);
  {
    AUVXFile in, out;
    if (!in.Open(input.GetString(), 0) || !out.Open(copy.path.GetString(), 1)) return 0;
    Text(p, 1010, "Creating output file...");
    RebinnerWork2ZID work(&in, &out, p.files, stop, &sources);
    int ok = work.Run();
    if (work.unknown && p.message) {
      CString m;
      m.Format("Error. Can`t find source%d", work.firstUnknown);
      if (work.unknown > 1) m.AppendFormat(" (%d records)", work.unknown);
      p.message(m);
    }
    if (!ok) {
      out.Abandon();
      return 0;
    }
    if (!out.Close()) return 0;
  }

  // Pass 2: interval means in place.
  {
    AUVXFile f;
    if (!f.Open(copy.path.GetString(), 0)) return 0;
    Show(p, 1007, true);
    Show(p, 1006, true);
    AUVXHeader header(f);
    double step = 1e38;
    const int ticked = sources.TickedCount();
    int done = 0;
    for (int i = 0; i < sources.count(); ++i) {
      const RebinnerSourceItem& src = sources(i);
      if (!src.ticked) continue;
      Text(p, 1010, CString("Source: ") + src.name);
      zid::SendPercent(p.files, zid::Percent(done++, ticked), last);
      int lastSetup = -1;
      for (int k = 0; k < src.items.count(); ++k) {
        const RebinnerTimeIntervalItem& it = src.items(k);
        CString s;
        s.Format("Frequency ID #%d", it.fqId);
        Text(p, 1009, s);
        zid::SendPercent(p.setups, zid::Percent(k + 1, src.items.count()), lastSetup);
        if (!AverageSetup(f, header, src, it, vector, stop, p)) return 0;
        if (it.ti.TD > 0 && it.ti.TD < step) step = it.ti.TD;
      }
    }
    if (zid::FlagSet(stop)) return 0;
    // Without a positive interval every record kept its own time: so does the header's step.
    if (step < 1e38) {
      header.minTimeStep = step;
      if (!header.store(f)) return 0;
    }
    if (!f.Close()) return 0;
  }

  // Pass 3: the merged records squeezed out, through a second scratch file onto the output.
  Show(p, 1008, false);
  Show(p, 1009, false);
  Show(p, 1007, false);
  Show(p, 1006, false);
  Text(p, 1010, "Reconstruct output file...");
  Scratch squeezed;
  squeezed.path = ScratchBeside(output);
  {
    AUVXFile in, out;
    if (!in.Open(copy.path.GetString(), 0) || !out.Open(squeezed.path.GetString(), 1)) return 0;
    RebinnerSQWork2ZID work(&in, &out, p.files, stop);
    if (!work.Run()) {
      out.Abandon();
      return 0;
    }
    if (!out.Close()) return 0;
  }
  if (plat::renameFile(squeezed.path.GetString(), output.GetString()) != 0) return 0;
  squeezed.path.Empty();
  return 1;
}
