/*
 * Runs the whole fit on the dialog's worker. Working calls Run, which reads the input stamp by
 * stamp, takes out the model phase, gathers the stamps into solution intervals, combines each
 * interval into a temporary visibility file and searches it, adding the solutions to one store.
 * That store then feeds the delay table, the gains and the corrected ZID. Outputs are written
 * under scratch names listed in m_Temps and renamed at the very end, so a failure or stop before
 * the renames leaves the old files in place. Failures go through Fail, and stopFlag is polled
 * between steps.
 */
#include "DelayfitWorkDlg.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <colour/HLS.h>
#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <gains/AGainArray.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDTransform.h>

#include "DelayfitClosedSearch.h"
#include "DelayfitCorrectZIDWork.h"
#include "DelayfitModel2ZIDWork.h"
#include "DelayfitModelWorkArray.h"
#include "DelayfitResults.h"
#include "DelayfitTIRead.h"
#include "DelayfitTlscMapArray.h"
#include "DelayfitVisFile.h"
#include "res/resource.h"

// Run passes stopFlag to the search as a pointer to std::atomic<int> by reinterpret_cast, which
// relies on both types having the same size and alignment.
static_assert(sizeof(std::atomic<int>) == sizeof(int32_t) && alignof(std::atomic<int>) == alignof(int32_t) &&
                  std::atomic<int>::is_always_lock_free,
              "the stop flag is read as an atomic int");

namespace {
// The stamps of one solution interval, freed with the list.
void freeStamps(DelayfitStamps& list) { list.Free(); }

// Copies at most 8 Stokes codes and returns the number copied; further mixes are dropped.
int codesOf(const AArray<AStokesMix>& mixes, AUVXStokes& out) {
  out = AUVXStokes();
  const int n = mixes.count() < 8 ? mixes.count() : 8;
  out.nStokes = (int16_t)n;
  for (int i = 0; i < n; ++i) out.codes[i] = (int16_t)mixes(i).GetStokesID();
  return n;
}
}  // namespace

DelayfitWorkDlg::DelayfitWorkDlg(const CString& input, const CString& output, const DelayfitParams& params,
                                 DelayfitSrcParArray* sources, int reference, CWnd* parent)
    : AThreadDialog(IDD_WORK_DIALOG, parent), m_Input(input), m_Output(output), m_Params(params),
      m_Sources(sources), m_Reference(reference) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (AProgressCtrl* bar : {&m_stage, &m_source, &m_freq}) {
    bar->Set_G_NG_StyleBar(HLS_TRANSFORM(face, 25, 0));
    bar->textOffColour = bar->textOnColour = GetSysColor(COLOR_BTNTEXT);
    bar->bkColour = HLS_TRANSFORM(face, -5, 0);
  }
  m_reference.SetBkColor(HLS_TRANSFORM(face, 50, 0));
}

// After Working has returned, m_Model is already null and the delete does nothing.
DelayfitWorkDlg::~DelayfitWorkDlg() {
  delete m_Model;
  RemoveScratch();
}

void DelayfitWorkDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WORK_READ, m_read);
  DDX_Control(pDX, IDC_WORK_STAGE, m_stage);
  DDX_Control(pDX, IDC_WORK_SOURCE, m_source);
  DDX_Control(pDX, IDC_WORK_FREQ, m_freq);
  DDX_Control(pDX, IDC_WORK_REFERENCE, m_reference);
}

BOOL DelayfitWorkDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  m_read.DeleteBorderAround(0);
  m_read.SetWindowText("%d%%");
  m_read.SetRange(0, 100);
  for (AProgressCtrl* bar : {&m_stage, &m_source, &m_freq}) {
    bar->DeleteBorderAround(0);
    bar->SetWindowText(" ");
  }
  return TRUE;
}

// Working or Run has normally emptied the scratch list by now; RemoveScratch on an empty list does
// nothing.
void DelayfitWorkDlg::EndThread(int result) {
  AThreadDialog::EndThread(result);
  RemoveScratch();
}

void DelayfitWorkDlg::RemoveScratch() {
  for (int i = 0; i < m_Temps.count(); ++i)
    if (!m_Temps(i).IsEmpty()) plat::removeFile(m_Temps(i));
  m_Temps.Free();
}

// Reads the plain 32-bit flag atomically, so that the worker sees a value set on another thread.
bool DelayfitWorkDlg::Stopped() const { return std::atomic_ref<const int32_t>(stopFlag).load() != 0; }

void DelayfitWorkDlg::Status(const CString& text) {
  if (m_hWnd) SetDlgItemText(IDC_WORK_STATUS, text);
  if (onStatus) onStatus(text);
}

// Only the first failure is kept and shown. After a stop the text is stored but no box appears.
// The result is 0 so that a caller can return it directly as the failed run's result.
int DelayfitWorkDlg::Fail(const CString& text) {
  if (m_error.IsEmpty()) {
    m_error = text;
    if (!Stopped()) AfxMessageBox(text, MB_OK);
  }
  return 0;
}

// A source index outside the list counts as success and leaves the stamp unchanged. A failed model
// read ends in Fail with the text from the log.
int DelayfitWorkDlg::ApplyModel(DelayfitBLVisArray& stamp, DelayfitModelWorkArray& models, int source, int setup,
                                AUVXFile* modelFile) {
  if (source < 0 || source >= m_Sources->count()) return 1;
  DelayfitModelLog log;
  if (DelayfitApplyModel(stamp, models, (*m_Sources)(source).fq, source, setup, modelFile, log)) return 1;
  return Fail(log.error);
}

int DelayfitWorkDlg::Working() {
  const int r = Run();
  m_In.Close();
  // The model may be open on its own scratch file, so it is closed before RemoveScratch deletes
  // that file.
  if (m_Model) {
    m_Model->Close();
    delete m_Model;
    m_Model = nullptr;
  }
  if (!r) RemoveScratch();
  return r;
}

int DelayfitWorkDlg::Run() {
  const std::atomic<int>* stop = reinterpret_cast<const std::atomic<int>*>(&stopFlag);
  DelayfitParams& P = m_Params;
  // A path added here is deleted by RemoveScratch when the run fails or is stopped.
  auto keep = [&](const CString& path) { m_Temps.Add(path); };
  // 1-2: the input; the scratch names are made where they are created, exclusively, beside each output.
  if (!m_In.Open(m_Input, 0)) return Fail(CString("ZID-file: ") + m_Input + " is invalid or old ZID version.");
  m_BaselineOnly = !P.global;
  // A baseline-only run ignores writeGain, so the later gain steps are skipped for it.
  const bool gains = P.writeGain && !m_BaselineOnly;
  // 3: the corrected ZID's scratch file.
  CString outScratch;
  AUVXFile out;
  if (P.writeOutput) {
    // A directory with the output's name is refused here; otherwise the rename in step 16 would
    // fail only after the whole calculation.
    if (std::filesystem::is_directory(m_Output.GetString()) || !zid::CreateScratch(m_Output, 0, outScratch))
      return Fail(CString("Can`t create file: ") + m_Output);
    keep(outScratch);
    if (!out.Open(outScratch, 1)) return Fail(CString("Can`t create file: ") + m_Output);
  }
  // 4: the cross-hand and parallel-hand lists.
  AUVXStokes fileStokes(m_In);
  AArray<AStokesMix> mixes(0, 0, 8), hands(0, 0, 8);
  toListMixRL_LR(fileStokes, mixes);
  toListMixRL(fileStokes, hands);
  AUVXStokes handCodes;
  codesOf(hands, handCodes);
  if (mixes.count() < 1) return Fail("Not found stokes L/R");
  // 5: the gain file's folder must take a new file; the file itself is written at the end.
  if (gains) {
    // The probe is created and deleted at once, so a folder that takes no new file ends the run
    // before the search and not after it.
    AFile probe;
    CString probePath;
    if (std::filesystem::is_directory(P.gain.GetString()) || !OpenScratchFile(P.gain, probe, probePath))
      return Fail(CString("Can`t create file: ") + P.gain);
    probe.Close();
    plat::removeFile(probePath);
  }
  // 6: the IF axis.
  const bool ifAxis = m_In.channels() == 1 && m_In.IFs() > 1;
  // 7: the model ZID, or the statistics for the automatic reference.
  DelayfitTlscMapArray statistics;
  DelayfitModelWorkArray models;
  CString modelScratch, modelRead = P.model;
  // With useModel set, the file at P.model is read and not built, even when saveModel is set too.
  if (P.saveModel && !P.useModel) {
    Status("Deconvolution...");
    if (!zid::CreateScratch(P.model, 0, modelScratch)) return Fail(CString("Can`t create file: ") + P.model);
    keep(modelScratch);
    AUVXFile mo;
    if (!mo.Open(modelScratch, 1)) return Fail(CString("Can`t create file: ") + P.model);
    models.LoadAll(*m_Sources);
    DelayfitModel2ZIDWork work(&m_In, &mo, &m_read, &stopFlag, mixes, statistics, *m_Sources, models);
    if (!work.Run() || Stopped()) {
      mo.Abandon();
      return Fail(CString("Can`t create file: ") + P.model);
    }
    if (!mo.Close()) return Fail(CString("Can`t create file: ") + P.model);
    // P.model gets the new data only at the final rename, so until then the model is read from the
    // scratch file.
    modelRead = modelScratch;
  } else if (m_Reference < 1) {
    // This pass only counts records. A named reference skips it, because BestAntenna is then not
    // asked.
    Status("Searching reference telescopes...");
    const int n = m_In.count();
    int shown = -1;
    for (int i = 0; i < n; ++i) {
      if (Stopped()) return 0;
      AUVXGroup g;
      if (!m_In.SeekUVGroup(i) || !g.load(m_In)) return Fail("Error reading the records of the input");
      // Flagged records do not influence the automatic reference.
      if (g.flags == 0) statistics.CountRecord(g);
      // The product is formed in 64 bits, since (i + 1) * 100 would overflow a 32-bit int beyond
      // about 21 million records. The bar is touched only when the percentage changes.
      const int pc = (int)((int64_t)(i + 1) * 100 / n);
      if (pc != shown && m_read.m_hWnd) m_read.SetPos(shown = pc);
    }
  }
  // 8: the model ZID to apply.
  if (P.useModel || P.saveModel) {
    m_Model = new AUVXFile;
    if (!m_Model->Open(modelRead, 0)) return Fail(CString("Can`t open file: ") + P.model);
    // Model records are found by the input's record numbers.
    if (m_Model->count() != m_In.count() || m_Model->stokes() != mixes.count())
      return Fail(CString("The model ZID-file does not match the input: ") + P.model);
  }
  // 9: the search stage.
  Status("Calculation...");
  AUVXAntenns antennas;
  if (std::unique_ptr<AUVXTable> an(m_In.GetTable("AN")); an) antennas.Init(*an);
  if (antennas.count() < 1) return Fail("Error. No data for time intervals");
  const int excluded = DelayfitExcludedAntenna(antennas);
  P.stages = 1;
  if (m_stage.m_hWnd) {
    m_stage.SetRange(0, P.stages);
    m_stage.SetWindowText("Fringe search");
    m_stage.SetPos(1);
  }
  // 10: the temporary visibility file.
  const CString visPath = getfPath(m_Output) + GetTempFileNameA();
  DelayfitVisFile vf;
  if (!vf.OpenVisFile(visPath, DelayfitVisFile::RecordLength(mixes.count(), m_In.channels(), m_In.IFs())))
    return Fail("--ERR---fvisname");
  keep(visPath);
  // 11: every checked source and setup.
  DelayfitSearchSetup setup;
  setup.timeSize = P.timeSize;
  setup.timeOversampling = P.timeOversampling;
  setup.freqOversampling = P.freqOversampling;
  setup.baselineOnly = m_BaselineOnly;
  setup.ifAxis = ifAxis;
  setup.stop = stop;
  DelayfitCorrectArray store;
  DelayfitSearchLog log;
  const int nSources = m_Sources->count();
  if (m_source.m_hWnd) m_source.SetRange(0, nSources);
  for (int si = 0; si < nSources; ++si) {
    DelayfitSrcParItem& src = (*m_Sources)(si);
    // The bar counts all sources, so it also moves for an unchecked one, which is skipped just
    // below.
    if (m_source.m_hWnd) {
      m_source.SetWindowText(CString("Source: ") + src.name);
      m_source.SetPos(si + 1);
    }
    if (!src.check) continue;
    const int setups = src.fq.GetFreqSels();
    if (m_freq.m_hWnd) m_freq.SetRange(0, setups);
    for (int k = 0; k < setups && k < src.intervals.count(); ++k) {
      const int fqId = src.fq.GetFreqSelID(k);
      if (m_freq.m_hWnd) {
        char t[32];
        std::snprintf(t, sizeof t, "Freq. ID: #%d", fqId);
        m_freq.SetWindowText(t);
        m_freq.SetPos(k + 1);
      }
      // 11.1-11.3: models, reference, interval.
      if (!m_Model) models.LoadFor(*m_Sources, si, k);
      // Only a starting value: process chooses again for each interval from the baselines it
      // holds, and may leave even a named telescope.
      int ref = m_Reference >= 1 ? m_Reference : statistics.BestAntenna(src.sourceId, fqId);
      auto showRef = [&](int r) {
        m_lastReference = r;
        char t[16];
        std::snprintf(t, sizeof t, "%d", r);
        if (m_reference.m_hWnd) m_reference.SetWindowText(t);
      };
      showRef(ref);
      const AUVXTIntervalPM& pm = src.intervals(k);
      const double TS = pm.TS, TE = pm.TE;
      // Without a step the whole span is one interval. If the span has no length either, 1e20 puts
      // the end beyond the stamps and keeps the stepping loop below from adding zero for ever.
      double TD = pm.TD > 0 ? pm.TD : TE - TS;
      if (!(TD > 0)) TD = 1e20;
      // An interval includes its start and excludes its end: with TS = 0 and TD = 120 the second
      // one runs from 120 up to, but not including, 240.
      double start = TS, end = TS + TD;
      DelayfitStamps list;
      int processed = 0;
      // 11.6: one solution interval.
      auto process = [&](bool last) -> int {
        if (list.count() < 1) return 1;
        // While reading, distinct baselines are counted, and one of 10 antennas can have at most
        // 9, hence count() - 1. The last interval counts the baselines of each stamp again, so its
        // threshold is not tied to that maximum.
        ref = last ? DelayfitReferenceLast(list, excluded, ref, antennas.count())
                   : DelayfitReferenceWhileReading(list, excluded, m_Reference >= 1 ? m_Reference : -1,
                                                   antennas.count() - 1);
        showRef(ref);
        DelayfitCombineSetup cs;
        cs.reference = ref;
        cs.baselineOnly = m_BaselineOnly;
        cs.maxClosings = P.maxClosings;
        cs.partition = last ? DelayfitPartition::Affinity : DelayfitPartition::Automatic;
        cs.stop = stop;
        DelayfitPosArray positions;
        // The first interval starts at its first stamp: the grid starts half a step before the first record.
        positions.start = processed == 0 ? std::max(start, list(0)->time) : start;
        // A stamp at the interval's end (TE) still falls inside it.
        const double lastTime = list(list.count() - 1)->time;
        positions.end = lastTime > end ? lastTime : end;
        int counter = 0;
        CString err;
        const int c = DelayfitCombineInterval(list, cs, vf, counter, positions, err);
        // The search reads the combined values from the visibility file, so the stamps can go.
        // Freeing them before the result is tested leaves the list empty on the early returns too.
        freeStamps(list);
        // 0 means a stop, which has no message; a negative result is a write error with its text
        // in err.
        if (c == 0 || Stopped()) return 0;
        if (c < 0) return Fail(err);
        ++processed;
        // Stamps that gave no record add no solution, but the interval already counts as
        // processed, so this is not a failure.
        if (positions.count() < 1) return 1;
        // Marks where this interval's solutions begin in the store, so that the change of their
        // end time below leaves earlier ones alone.
        const int before = store.count();
        if (!SearchInterval(setup, log, m_Maps, vf, positions, src.sourceId, fqId, k, ref, store, antennas, mixes,
                            src.fq))
          return Fail(log.error);
        if (Stopped()) return 0;
        if (!log.error.IsEmpty()) return Fail(log.error);
        // When the last stamp lies on or past the end, the end of the new solutions moves to the
        // next double above that stamp. With both at 240, a test for time < end then still
        // includes the stamp at 240.
        if (lastTime >= end)
          for (int r = before; r < store.count(); ++r) store(r)->end = std::nextafter(lastTime, 1e300);
        return 1;
      };
      // 11.4-11.5: the stamps in time order.
      AUVXRead_FqS reader(&m_In, src.sourceId, fqId, m_read.m_hWnd ? &m_read : nullptr);
      DelayfitTIRead ti(&reader, mixes, &hands);
      while (ti.GetTimeInterval()) {
        // The pointer owns the stamp until release hands it to the list; a stamp that is passed
        // over is freed at the end of the pass.
        std::unique_ptr<DelayfitBLVisArray> stamp(ti.TakeArray());
        if (!stamp) break;
        if (!ApplyModel(*stamp, models, si, k, m_Model)) return 0;
        const double V = stamp->time;
        if (m_hWnd) SetDlgItemText(IDC_WORK_TIME, dateTimeToStr(V, 0));
        // The stamps come in time order, so the first one past TE ends the reading.
        if (V > TE) break;
        if (V < start) continue;
        // With TS = 0, TD = 120 and TE = 240, a stamp at 60 joins the first interval, one at 130
        // closes it and opens the second, and one at exactly 240 joins the second and ends the
        // reading.
        if (V < end) {
          list.Add(stamp.release());
        } else if (V == TE) {
          list.Add(stamp.release());
          break;
        } else {
          if (!process(false)) return 0;
          // Steps over intervals without stamps: with TD = 120 and end = 120, a stamp at 500 gives
          // end = 600 and start = 480. The interval before it must be solved first, as process
          // uses the old start and end.
          do end += TD;
          while (end <= V);
          start = end - TD;
          list.Add(stamp.release());
        }
        if (Stopped()) return 0;
      }
      if (Stopped()) return 0;
      // 11.7: the last interval.
      if (list.count() > 0) {
        if (!process(true)) return 0;
      } else if (processed == 0) {
        CString text;
        text.Format("Error. No data for time intervals: no unflagged record of source %s in setup %d between %s and %s. "
                    "Nothing was written.",
                    src.name.GetString(), fqId, dateTimeToStr(TS, 0).GetString(), dateTimeToStr(TE, 0).GetString());
        return Fail(text);
      }
    }
  }
  // Reached with an empty store when no source was checked or no interval gave a solution.
  if (store.count() < 1) return Fail("Error. No data for time intervals");
  // One box for the whole run, showing the first such message only.
  if (log.outsideColumns > 0) AfxMessageBox(log.firstOutside, MB_OK);
  if (onSearched) onSearched(store);
  // 12: the delay table, the average and the gains.
  const CString infoPath = getfPath(m_Input) + getfName(m_Input) + "_info.txt";
  CString infoScratch;
  {
    AFile f;
    if (std::filesystem::is_directory(infoPath.GetString()) || !OpenScratchFile(infoPath, f, infoScratch))
      return Fail(CString("Can`t create file: ") + infoPath);
    keep(infoScratch);
    std::ostringstream text;
    // The table is written twice, first as the search found the solutions and then after AverageRL
    // has worked on the store. The gains and the corrected ZID are made from the store after
    // averaging.
    WriteDelayTable(store, text, antennas, mixes);
    if (!AverageRL(store, mixes)) return Fail("Not enought memory. Change FFT size or oversanmpling factor.");
    text << "\n\n";
    WriteDelayTable(store, text, antennas, mixes);
    const std::string s = text.str();
    const bool written = f.WriteL(s.data(), (int64_t)s.size()) == 1;
    // Close stands first so that it is called even when the write failed.
    if (!f.Close() || !written) return Fail(CString("Can`t create file: ") + infoPath);
  }
  std::unique_ptr<AGainArray> gainArray;
  if (gains) {
    // Gains are built for exactly two parallel hands; any other number ends the run here, although
    // the search succeeded.
    if (hands.count() != 2) return Fail("???");
    gainArray.reset(BuildGains(store, m_In, hands, antennas));
    if (!gainArray) return Fail("Not enought memory. Change FFT size or oversanmpling factor.");
  }
  // 13: the bars rest.
  for (AProgressCtrl* bar : {&m_source, &m_freq, &m_stage})
    if (bar->m_hWnd) {
      bar->SetWindowText(" ");
      bar->SetPos(0);
    }
  // 14: the corrected ZID.
  if (P.writeOutput) {
    Status("Calibrate and save in output ZID-File...");
    DelayfitCorrectZIDWork work(&m_In, &out, &m_read, &stopFlag, handCodes, antennas, store, m_BaselineOnly, ifAxis,
                                P.applyDelay);
    if (!work.Run() || Stopped()) {
      // Stopped is asked again so that a stop returns 0 without recording an error text.
      out.Abandon();
      return Stopped() ? 0 : Fail(CString("Can`t create file: ") + m_Output);
    }
    if (work.otherProducts > 0) AfxMessageBox(" I Q U V poka net", MB_OK);
    char t[160];
    std::snprintf(t, sizeof t, "%d values of other products and %d records of antennas not in \"AN\" unchanged",
                  work.otherProducts, work.missingAntennas);
    m_notes = t;
    if (work.otherProducts > 0 || work.missingAntennas > 0) Status(CString("Calibrate and save in output ZID-File... ") + m_notes);
    // The corrected file must be complete and closed before step 16 renames it.
    if (!out.Close()) return Fail(CString("Can`t create file: ") + m_Output);
  }
  // 15: the gain file.
  CString gainScratch;
  if (gainArray) {
    // Changes the gain array according to the three apply switches, so it has to come before the
    // write.
    DelayfitMaskGains(*gainArray, P.applyPhase, P.applyRate, P.applyDelay);
    if (!DelayfitWriteGainScratch(*gainArray, m_In, hands, P.gain, gainScratch))
      return Fail(CString("Can`t create file: ") + P.gain);
    keep(gainScratch);
  }
  // The last point at which a stop takes effect; once the renames begin they are not interrupted.
  if (Stopped()) return 0;
  // 16: the outputs replace the old ones.
  m_In.Close();
  if (m_Model) m_Model->Close();
  auto replace = [&](const CString& from, const CString& to) {
    // An output that was not asked for has an empty scratch name and counts as done.
    if (from.IsEmpty()) return true;
    return plat::renameFile(from, to) == 0;
  };
  if (!replace(outScratch, m_Output)) return Fail(CString("Can`t create file: ") + m_Output);
  if (!replace(infoScratch, infoPath)) return Fail(CString("Can`t create file: ") + infoPath);
  if (!replace(gainScratch, P.gain)) return Fail(CString("Can`t create file: ") + P.gain);
  if (!modelScratch.IsEmpty() && !replace(modelScratch, P.model)) return Fail(CString("Can`t create file: ") + P.model);
  // Closed by hand, since the file is deleted while vf is still in scope.
  vf.Close();
  plat::removeFile(visPath);
  // The list is emptied so that RemoveScratch finds nothing to delete after a successful run.
  m_Temps.Free();
  return 1;
}
