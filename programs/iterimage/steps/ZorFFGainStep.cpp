// The gain step of the loop: the gain search of every work item and the gathered gains applied to the
// corrected file.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <gains/AGainItem.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <windows/AProgressCtrl.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDTransform.h>

#include "gains/ZorFFGenSelfCal.h"
#include "gains/ZorFFIntervalData.h"
#include "gains/ZorFFIntervalIter.h"
#include "gains/ZorFFYTNFile.h"
#include "project/ZIDOperations.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFSelfCalPar.h"
#include "project/ZorFFUVXTimes.h"
#include "run/ZorFFRun.h"
#include "run/ZorFFRunNotes.h"
#include "steps/ZorFFGainInitParFile.h"
#include "steps/ZorFFGainStep.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void writeText(AStreamFile* log, const CString& text) {
  if (log && log->IsOpen()) log->WriteL(text.GetString(), text.GetLength());
}

std::complex<float> at(const AArray<std::complex<float>>& a, int k) {
  return k < a.count() ? a(k) : std::complex<float>(0.0f, 0.0f);
}

}  // namespace

void ZorFFGainParRecord(AGainParItem& p, double t0, double f0, const std::complex<float> c[6], bool inRange) {
  p = AGainParItem();
  p.t0 = t0;
  p.f0 = f0;
  if (!inRange) {
    p.c[0] = p.c[1] = kNaN;
    return;
  }
  for (int j = 0; j < 6; ++j) {
    p.c[2 * j] = c[j].real();
    p.c[2 * j + 1] = c[j].imag();
  }
}

CString ZorFFConvergenceLine(double misfitSum, long iterationSum, int solutions) {
  if (solutions <= 0) return "ERROR, Unknown";
  CString line;
  line.Format("%s, %d", valToStr(misfitSum / solutions).GetString(), (int)(iterationSum / solutions));
  return line;
}

int ZorFFRun::SearchGains(ZorFFProject& prj, int a, AUVXFile* observed, AUVXFile* model, AUVXFqTbl* fq,
                          ZorFFUVXTimes* times, const AUVXTIntervalPM* intervals, const ZorFFSelfCalPar& sc,
                          int source, int G, int firstChannel, int lastChannel, int fqSel, AStreamFile* log,
                          ZorFFYTNFile* table, int* good, const ABaseLine* baselines) {
  // 1. The sub-gain file, through a scratch file that replaces it when the search ends normally.
  const CString subName = prj.GainDataName(a);
  AFile sub;
  CString scratch;
  const int subOpen = OpenScratchFile(subName, sub, scratch);
  if (!subOpen) RunNote("sub gain file create err", "sub gain file create err");
  int32_t items = 0;
  if (subOpen) sub.WriteL(&items, sizeof items);
  auto dropScratch = [&] {
    if (!subOpen) return;
    sub.Close();
    std::remove(scratch.GetString());
  };

  // 2. The intervals.
  CProgressCtrl* bar = PassBar();
  if (bar) bar->SetRange32(0, times ? times->count() : 0);
  const double step = intervals && intervals->AT == 0 && intervals->TD > 0 ? intervals->TD : -1.0;
  ZorFFIntervalIter iter(times, intervals ? intervals->TS : 0.0, intervals ? intervals->TE : 0.0, step);

  const int nIF = fq && fq->GetIFs() > 0 ? fq->GetIFs() : 1;
  const int perIF = fq && fq->GetChannels() > 0 ? fq->GetChannels() : 1;
  const double fStart = fq ? fq->GetFreq(firstChannel, fqSel) : 0.0;
  const double fEnd = fq ? fq->GetFreq(lastChannel, fqSel) : 0.0;
  const AStokesMix* mix = G >= 0 && G < prj.params.mixes.count() ? &prj.params.mixes(G) : nullptr;

  double misfitSum = 0.0;
  long iterationSum = 0;
  int solutions = 0, handled = 0;
  // The work item's gain items, stored when the search ends, and the amplitudes of its good solutions: an
  // amplitude solution set is scaled to a mean gain amplitude of 1 over its antennas and intervals, so that a
  // model short of flux does not pull the data down to it.
  std::vector<AGainItem> stored;
  double amplitudeSum = 0.0;
  long amplitudes = 0;
  const int firstRow = good ? *good : 0;
  int rows = 0;
  AArray<int> indices;
  double s = 0, e = 0;
  while (iter.Next(indices, &s, &e)) {
    // a. Progress and stop.
    handled += indices.count();
    if (bar) bar->SetPos(handled);
    if (stop.load()) {
      dropScratch();
      return 0;
    }
    // b. The interval's data.
    ZorFFIntervalData data(times, indices, source, firstChannel, lastChannel, fq, sc.timeAverage, sc.freqAverage);
    if (!data.Read(observed, model, mix, G, sc.averageType, nullptr, (int*)&stop, baselines)) {
      dropScratch();
      return 0;
    }
    // c.-e. The solver, started from the work item's block of the gain start file.
    SetLine(kStage, "Search gains...");
    ZorFFGainInitParFile init;
    const int initOpen = init.Open(prj.SelfCalLogName());
    if (!initOpen) RunNote("ZorFFGainInitParFile -> not open", "ZorFFGainInitParFile -> not open");
    ZorFFGenSelfCal solver(&data, nullptr, a, (int*)&stop);
    solver.show = [this](const CString& line) { SetLine(kStage, line); };
    solver.quadratic = sc.secondDerivative;
    solver.tStart = s;
    solver.tEnd = e;
    solver.fStart = fStart;
    solver.fEnd = fEnd;
    if (initOpen) solver.initFile = &init;
    // f. The solution and its misfit.
    const int iterations = solver.Solve(100);
    const double misfit = solver.CalcFunc();
    const bool solved = std::isfinite(misfit) && solver.P > 0;
    if (stop.load()) {
      dropScratch();
      return 0;
    }
    // g. A good solution is the next start of the work item.
    if (solved && initOpen) {
      ZorFFGainInitParFile::Block block;
      if (init.ReadBlock(a, block)) {
        for (int k = 0; k < solver.nAnt && k < data.antennas.count(); ++k) {
          const int ant = data.antennas(k);
          if (ant < 0 || ant >= ZorFFGainInitParFile::kAntennas) continue;
          for (int j = 0; j < solver.nTerms; ++j) {
            if (!solver.TermOn(j)) continue;
            block[ant].c[j][0] = solver.params(solver.termOffset(j) + k);
            block[ant].c[j][1] = solver.params(solver.termOffset(j) + solver.P + k);
          }
        }
        init.WriteBlock(a, block);
      }
    }
    init.Close();
    // h. The six terms, in normalised units (zeros for a term not solved).
    AArray<std::complex<float>> terms[6];
    solver.GetG0(terms[0]);
    solver.GetGt(terms[1]);
    solver.GetGf(terms[2]);
    solver.GetGtt(terms[3]);
    solver.GetGtf(terms[4]);
    solver.GetGff(terms[5]);
    // i. One gain item per antenna; a failed interval gets the NaN record in every IF.
    const float R = e - s > 0 ? (float)(1.0 / (e - s)) : 0.0f;
    const float Q = fEnd - fStart > 0 ? (float)(1.0 / (fEnd - fStart)) : 0.0f;
    for (int k = 0; k < data.antennas.count(); ++k) {
      AGainItem it;
      it.time = s;
      it.length = e - s;
      it.source = source;
      it.freqSel = fq ? fq->GetFreqSelID(fqSel) : 0;
      it.antenna = data.antennas(k);
      it.refAnt = data.antennas(0);
      it.stokes = G;
      const std::complex<float> c[6] = {at(terms[0], k),         R * at(terms[1], k),     Q * at(terms[2], k),
                                        Q * R * at(terms[4], k), R * R * at(terms[3], k), Q * Q * at(terms[5], k)};
      for (int i = 0; i < nIF; ++i) {
        AGainParItem p;
        const bool inRange = solved && i >= firstChannel / perIF && i <= lastChannel / perIF;
        ZorFFGainParRecord(p, s, fStart, c, inRange);
        it.pars.Add(p);
      }
      it.K = it.pars.count();
      stored.push_back(it);
      ++items;
    }
    // j./k. A good solution goes to the gain table and the means; a failed one flashes the error.
    if (solved) {
      ZorFFYTNRecordHead head{};
      head.item = (int16_t)a;
      head.start = s;
      head.end = e;
      if (table && table->IsGood()) rows += table->Write(solver, head, data.antennas);
      if (good) ++*good;
      const int points = solver.nTimes * solver.nFreqs;
      for (int k = 0; k < solver.nAnt && points > 0; ++k) {
        double a = 0;
        for (int n = 0; n < solver.nTimes; ++n)
          for (int m = 0; m < solver.nFreqs; ++m) a += std::abs(solver.Gain(k, n, m));
        amplitudeSum += a / points;
        ++amplitudes;
      }
      misfitSum += misfit;
      iterationSum += iterations;
      ++solutions;
      if (stop.load()) {
        dropScratch();
        return 0;
      }
    } else {
      FlashError();
    }
  }
  // 4. The amplitudes normalised, the items and their count, and the file replaces the old one.
  if (sc.amplitude && amplitudes > 0 && amplitudeSum > 0 && std::isfinite(amplitudeSum)) {
    const double scale = (double)amplitudes / amplitudeSum;
    for (AGainItem& it : stored)
      for (int i = 0; i < it.pars.count(); ++i)
        for (float& c : it.pars(i).c) c = (float)(c * scale);
    if (table && table->IsGood() && rows > 0) table->ScaleRecords(firstRow, rows, scale);
  }
  for (const AGainItem& it : stored)
    if (!subOpen || !it.Store(sub)) RunNote("err store", "err store");
  if (subOpen) {
    const int ok = sub.Seek(0) && sub.WriteL(&items, sizeof items);
    if (sub.Close() && ok && std::rename(scratch.GetString(), subName.GetString()) == 0) {
      subGains_.push_back(a);
    } else {
      std::remove(scratch.GetString());
      RunNote("sub gain file create err", "sub gain file create err");
    }
  }
  // 5. The result line.
  const CString line = ZorFFConvergenceLine(misfitSum, iterationSum, solutions);
  writeText(log, line + "\n");
  AddConvergence(line);
  // 6.
  SetLine(kStage, CString());
  if (bar) bar->SetPos(0);
  return 1;
}

void ZorFFRun::Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The first failed interval of a run shows " ERROR " in the solver's line for 200 ms; the others are counted
// for the run's summary.
void ZorFFRun::FlashError() {
  ZorFFRunNotes* notes = ZorFFRunNotes::Current();
  if (notes && !notes->Take(" ERROR ")) return;
  SetLine(kStage, " ERROR ");
  Pause(200);
  SetLine(kStage, CString());
}

int ZorFFGatherGains(ZorFFProject& prj, const std::vector<int>& written, int IFs, AGainArray& gains,
                     AArray<AStokesMix>& gainStokes) {
  const AArray<AStokesMix>& mixes = prj.params.mixes;
  gainStokes = mixes;
  // The product codes of two-product combinations that no combination of the list carries itself.
  std::vector<std::pair<int, int>> carry;  // (combination index, slot of the product)
  auto slotOf = [&](int code) {
    for (int k = 0; k < gainStokes.count(); ++k)
      if (gainStokes(k).GetStokesID() == code) return k;
    return -1;
  };
  for (int k = 0; k < mixes.count(); ++k) {
    const AStokesMix& m = mixes(k);
    if (m.code == 0 || m.A.pos < 0 || m.B.pos < 0) continue;
    for (const AStokesItem& p : {m.A, m.B}) {
      int slot = slotOf(p.code);
      if (slot < 0 && gainStokes.count() < 8) {
        gainStokes.Add(AStokesMix(0, AStokesItem(p.pos, p.code), AStokesItem(-1, 0)));
        slot = gainStokes.count() - 1;
      }
      if (slot >= 0) carry.push_back({k, slot});
    }
  }
  gains = AGainArray(IFs > 0 ? IFs : 1, gainStokes.count());
  std::set<int> solved;  // Stokes indexes with at least one solution in this step
  int bad = 0;
  for (int a : written) {
    AFile f;
    if (!f.Open(prj.GainDataName(a).GetString(), 0x8000)) continue;
    int32_t n = 0;
    if (!f.ReadL(&n, sizeof n) || n < 0) {
      ++bad;
      continue;
    }
    for (int32_t k = 0; k < n; ++k) {
      AGainItem it;
      if (!it.Load(f)) {
        ++bad;
        break;
      }
      bool any = false;
      for (int i = 0; i < it.pars.count(); ++i) any = any || std::isfinite(it.pars(i).c[0]);
      if (any) solved.insert(it.stokes);
      gains.Add(it);
    }
  }
  if (bad) RunNote("load item err", "load item err");
  // A product without a solution of its own in this step takes its combination's.
  for (auto [k, slot] : carry) {
    if (solved.count(slot)) continue;
    for (int n = 0; n < gains.count(); ++n) {
      AGainArrayItem& it = gains(n);
      for (int i = 0; i < gains.GetIFs(); ++i) {
        const int from = gains.Index(i, k), to = gains.Index(i, slot);
        if (from < it.pars.count() && to < it.pars.count()) it.pars(to) = it.pars(from);
      }
    }
  }
  return bad;
}

int ZorFFWriteGainFile(const CString& path, AArray<AStokesMix>& gainStokes, AGainArray& gains, double date,
                       CString* kept) {
  AFile out;
  CString scratch;
  if (!OpenScratchFile(path, out, scratch)) return 0;
  AGainFileHdr hdr;
  hdr.SetStokes(gainStokes);
  hdr.SetSrcs(gains);
  hdr.date = date;
  int ok = hdr.Store(out) && gains.Store(out);
  ok = out.Close() && ok;
  if (ok && kept) {
    *kept = scratch;
    return 1;
  }
  if (!ok || std::rename(scratch.GetString(), path.GetString()) != 0) {
    std::remove(scratch.GetString());
    return 0;
  }
  return 1;
}

namespace {

// The gains applied to every record of the corrected file.
class ApplyHooks : public zid::TransformHooks {
public:
  ApplyHooks(AGainArray& gains, AUVXFqTbl& fq, AUVXStokes& data, AUVXStokes& gain, const ZorFFSelfCalPar& sc,
             int* stop)
      : gains_(gains), fq_(fq), data_(data), gain_(gain), sc_(sc), stop_(stop) {
    // Nothing changes the gains while they are applied: each record finds its antennas' solutions by bisection.
    gains_.BuildIndex();
  }
  ~ApplyHooks() override { gains_.DropIndex(); }
  int IsCancel() override { return zid::FlagSet(stop_); }
  int Working(AUVXGroup& g, AUVXVisibility& vis, AUVXVisibility&, int) override {
    if (!gains_.Linear(g, vis, fq_, -1, sc_.amplitude, sc_.phase, data_, gain_)) ++unsolved;
    return 1;
  }
  int unsolved = 0;

private:
  AGainArray& gains_;
  AUVXFqTbl& fq_;
  AUVXStokes& data_;
  AUVXStokes& gain_;
  const ZorFFSelfCalPar& sc_;
  int* stop_;
};

}  // namespace

int ZorFFApplyGains(const CString& path, AGainArray& gains, AUVXStokes& gainStokes, const ZorFFSelfCalPar& sc,
                    CProgressCtrl* progress, int* stop, int* unsolved, const CString& output) {
  int left = 0;
  const int ok = zid::RewriteThrough(
      path, output.IsEmpty() ? path : output, 0, 0, [](AUVXFile&) { return 1; },
      [&](AUVXFile& in, AUVXFile& out) {
        AUVXFqTbl fq(in);
        AUVXStokes data(in);
        ApplyHooks hooks(gains, fq, data, gainStokes, sc, stop);
        const int r = zid::RunTransform(in, out, progress, hooks);
        left = hooks.unsolved;
        return r && !zid::FlagSet(stop);
      });
  if (unsolved) *unsolved = left;
  return ok;
}

int ZorFFRun::FullSelfCalibrate() {
  // 1.
  ZorFFParFile file;
  if (!file.Open(parPath, 0)) return 0;
  subGains_.clear();
  // 2.
  if (!CompareFlag()) {
    SetLine(kStatus, "Create corrected ZID-File...");
    if (!CopyZIDFile(project.InitialZIDName(), project.CorrectedZIDName(), PassBar(), (int*)&stop, 0)) return 0;
  }
  // 3. Buffered: the gain search reads the records of each interval one after the other.
  AUVXFile vis, model;
  constexpr int kReadBuffer = 1 << 20;
  if (!zid::OpenForReading(vis, project.CorrectedZIDName(), kReadBuffer)) {
    AfxMessageBox("FullSelfCalibrate zidVis");
    return 0;
  }
  if (!zid::OpenForReading(model, project.ModelZIDName(), kReadBuffer)) {
    AfxMessageBox("FullSelfCalibrate zidModel");
    return 0;
  }
  // 4.
  ZorFFUVXTimes times;
  if (!file.ReadTimes(times)) return 0;
  ZorFFSelfCalPar sc;
  if (!file.SeekSection(sfp::kSelfCal) || !sc.Load(file)) return 0;
  ZorFFIterCounter counter;
  if (!file.ReadCounter(counter)) return 0;

  auto ending = [&](int result) {
    MarkBlocks({{kGain, 0}});
    SetLine(kStatus, CString());
    SetLine(kStage, CString());
    StagePos(0);
    ClearItemLines();
    return result;
  };
  // 5.
  if (!sc.SolvesGains()) {
    SetLine(kStatus, "Skip initial Self-calibration");
    Pause(500);
    return ending(1);
  }
  // 6.
  SetLine(kStatus, "Self Calibration...");
  MarkBlocks({{kGain, 1}});
  // 7. The run log.
  AStreamFile log;
  log.Open(project.LogName().GetString(), "ab", 1 << 14);
  CString it;
  it.Format("Iteration = %d", counter.iteration);
  writeText(&log, it + "\n");
  AddConvergence(it);
  // 8. The gain table.
  std::unique_ptr<AUVXTable> an(vis.GetTable("AN"));
  const AUVXAntenns antennas = an ? AUVXAntenns(*an) : AUVXAntenns();
  ZorFFYTNFile table(project.GainTableName().GetString(), 1);
  ZorFFYTNHeader header = ZorFFYTNFile::MakeHeader(antennas);
  if (table.IsGood()) {
    table.WriteHeader(header);
    table.SeekRecord(0);
  }
  // 9. The gain search of every work item.
  StageRange(project.CountWorkItems());
  int good = 0;
  ZorFFMakeParameters make;
  AUVXTIntervalPM intervals;
  std::unique_ptr<AUVXFqTbl> fq;
  const int walked = WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
    if (stop.load()) return -1;
    StagePos(w.number);
    if (w.fq == 0 || w.number == 0 || !fq) fq = std::make_unique<AUVXFqTbl>(vis);
    if (!file.SeekRecord(sfp::kMake, w.selected) || !make.Load(file)) return 0;
    if (!file.SeekRecord(sfp::kInterval, w.pair) || !intervals.Load(file)) return 0;
    ZorFFCleanPar cp;
    if (!file.SeekRecord(sfp::kClean, w.number) || !cp.Load(file)) return 0;
    if (!cp.process) return 1;
    ShowItem(w);
    CString g;
    g.Format("%d", w.group);
    SetLine(kGroup, g);
    int first = 0, last = 0;
    project.params(w.source).groups.GetFreqRange(w.group, first, last);
    const int number = project.params(w.source).Number();
    ZorFFUVXTimes part(times, number, w.fqId, &make.baselines);
    writeText(&log, project.ItemName(w.source, w.stokes, w.fq, w.group) + " = ");
    const int row = fq->GetFreqSelNum(w.fqId);
    if (!SearchGains(project, w.number, &vis, &model, fq.get(), &part, &intervals, sc, number, w.stokes, first, last,
                     row, &log, &table, &good, &make.baselines))
      return stop.load() ? -1 : 0;
    return 1;
  });
  if (walked < 0) return 0;  // stopped: the ending is skipped
  if (walked == 0) return ending(0);
  // 10. The gains of this step's sub-gain files, and the gain file.
  AGainArray gains;
  AArray<AStokesMix> gainStokes(0, 0, 8);
  ZorFFGatherGains(project, subGains_, vis.IFs(), gains, gainStokes);
  // The gain file and the corrected file are one set: both are written to scratch files beside them and moved
  // over the old ones together, so that a stop or a failure leaves the old pair, never new gains that were not
  // applied.
  const double date = AUVXHeader(vis).info.obsDate;
  CString gainScratch, correctedScratch;
  auto dropSet = [&] {
    if (!gainScratch.IsEmpty()) plat::removeFile(gainScratch);
    if (!correctedScratch.IsEmpty()) plat::removeFile(correctedScratch);
  };
  if (!ZorFFWriteGainFile(project.GainFileName(), gainStokes, gains, date, &gainScratch)) {
    RunNote("Can`t create gain file.", "Can`t create gain file.");
    return ending(0);
  }
  // 11. The gain table's count, then the gains applied.
  if (table.IsGood()) {
    header.records = good;
    header.mask = table.Mask();
    table.WriteHeader(header);
    table.Close();
  }
  log.Close();
  SetLine(kStatus, "Calibrate (apply gain) ZID-File...");
  AGainFileHdr hdr;
  hdr.SetStokes(gainStokes);
  vis.Close();
  model.Close();
  int unsolved = 0;
  const CString corrected = project.CorrectedZIDName(), gainFile = project.GainFileName();
  if (!zid::CreateScratch(corrected, 0, correctedScratch) ||
      !ZorFFApplyGains(corrected, gains, hdr.stokes, sc, PassBar(), (int*)&stop, &unsolved, correctedScratch)) {
    dropSet();
    return stop.load() ? 0 : ending(0);
  }
  const char* from[2] = {correctedScratch.GetString(), gainScratch.GetString()};
  const char* to[2] = {corrected.GetString(), gainFile.GetString()};
  if (plat::renameFiles(from, to, 2) != 2) {
    dropSet();
    RunNote("Can`t replace the corrected file and the gain file.", "Can`t replace the corrected file and the gain file.");
    return ending(0);
  }
  gains.ReportLinearErrors();
  const int result = ending(1);
  if (unsolved) {
    CString t;
    t.Format("%d records without a gain solution were left unchanged", unsolved);
    SetLine(kStatus, t);
  }
  return result;
}
