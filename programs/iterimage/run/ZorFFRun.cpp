/*
 * Drives a run by mode and repeats iterations up to the number asked for. Each full iteration
 * CLEANs the current maps, builds the model from the components, runs the gain step against it and
 * inverts the outcome into new maps for the next one. The parameter file carries the counter
 * between stages, and its numbered copies let BackOneIteration return to an earlier state. The
 * walks test the stop flag before each work item, and a failed iteration can lead RunIterations to
 * BackToBegin.
 */
#include "run/ZorFFRun.h"

#include <cstdio>

#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <windows/AProgressCtrl.h>
#include <foundation/AFile.h>

#include "project/ZIDOperations.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFSelfCalPar.h"
#include "run/ZorFFRunNotes.h"
#include "steps/ZorFFGainInitParFile.h"

// A dot starts an extension only after the last slash: "a/proj.par" with k 3 gives "a/proj_3.par",
// while "a.b/proj" gives "a.b/proj_3".
CString ZorFFRun::BackupName(const CString& parPath, int k) {
  std::string p = parPath.GetString();
  const size_t slash = p.find_last_of("/\\");
  const size_t dot = p.find_last_of('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? p.substr(0, dot) : p, ext = hasExt ? p.substr(dot) : "";
  CString out;
  out.Format("%s_%d%s", stem.c_str(), k, ext.c_str());
  return out;
}

int ZorFFRun::AskYesNo(const CString& text) { return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION); }

void ZorFFRun::ShowItem(const ZorFFWorkItem& w) {
  CString t;
  SetLine(kSource, project.params(w.source).Name());
  t.Format("%d", w.fqId);
  SetLine(kFqId, t);
  SetLine(kStokes, project.params.mixes(w.stokes).asShortString());
}

void ZorFFRun::ClearItemLines() {
  // Relies on kSource to kGroup being consecutive, 0 to 3; the status, stage and thread lines
  // stay.
  for (int l = kSource; l <= kGroup; ++l) SetLine(l, CString());
}

int ZorFFRun::RunProcess(int mode) {
  mode_ = mode;
  // Has to exist before the stage starts, because RunNote finds it through Current while the stage
  // runs.
  ZorFFRunNotes notes;
  CString t;
  t.Format("Thread #%d", mode);
  SetLine(kThread, t);
  int r = 1;
  switch (mode) {
    case 0: r = CreateInitialFiles(); break;
    case 1: r = Initialize(); break;
    case 2: r = RunIterations(); break;
    case 3: r = FullSelfCalibrate(); break;
    case 4: r = BackOneIteration(); break;
    default: break;
  }
  const CString summary = notes.Summary();
  if (!summary.IsEmpty()) SetLine(kStatus, summary);
  return r;
}

int ZorFFRun::RunIterations() {
  int t = 0, classic = 0;
  if (!TakeValues(t, classic) || t < 0) return 0;
  ZorFFParFile file;
  if (!file.Open(parPath, 0)) return 0;
  ZorFFIterCounter c;
  if (!file.ReadCounter(c)) return 0;
  int n = c.iteration;
  if (t < n) {
    AfxMessageBox("error iter");
    return 0;
  }
  // Saved before the loop, since BackToBegin takes from runUpTo how many backups to delete and
  // BackOneIteration reads classic again.
  c.runUpTo = t;
  c.classic = classic;
  if (!file.WriteCounter(c)) return 0;
  // The upper end is included: with the counter at 3 and t at 5, iterations 3, 4 and 5 run and the
  // counter ends at 6. With t equal to the counter, one iteration runs.
  for (int k = n; k <= t; ++k) {
    if (!Iteration(file, n, classic, 1)) {
      // Only a stop asks; another failure goes back to the beginning at once. Answering No leaves
      // the files and the counter as the stop left them.
      if (stop.load()) {
        CString q;
        q.Format("The iteration was stopped. Take the project back to its beginning? The results of %d iterations "
                 "are deleted.",
                 n);
        if (AskYesNo(q) != IDYES) return 0;
      }
      BackToBegin(file);
      return 0;
    }
    c.iteration = ++n;
    if (!file.WriteCounter(c)) return 0;
    ShowCounter(c);
    // Copied after the counter is written, so backup k holds counter k + 1. Removing k - 2 keeps
    // the two newest: after k = 5 these are 4 and 5.
    if (!fCopy(parPath, BackupName(parPath, k), nullptr, nullptr)) return 0;
    std::remove(BackupName(parPath, k - 2).GetString());
    if (PostponedStop()) return 1;
  }
  return 1;
}

int ZorFFRun::ModelStage(ZorFFParFile& file, int classic, int withClean) {
  MarkBlocks({{kModel, 1}});
  SetLine(kStage, "CLEAN comp.");
  StageRange(project.CountWorkItems());
  AObjArray<ZorFFMapNameItem> maps;
  const int ok = WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
    if (stop.load()) return 0;
    ShowItem(w);
    StagePos(w.number);
    ZorFFCleanPar cp;
    if (!file.SeekRecord(sfp::kClean, w.number) || !cp.Load(file)) return 0;
    if (cp.process) {
      ZorFFMapNameItem m;
      m.mapName = project.MapName(w.source, w.stokes, w.fq, w.group, ZorFFProject::kCleanComponentMap);
      m.mix = project.params.mixes(w.stokes);
      m.group = w.group;
      int first = 0, last = 0;
      project.params(w.source).groups.GetFreqRange(w.group, first, last);
      m.firstFreq = first;
      m.lastFreq = last;
      if (maps.Add(m) < 0) return 0;
    }
    if (w.lastOfFq) {
      // classic serves as zeroFirst and withClean as add, so only a classic iteration asks for the
      // model to start from zero.
      if (!AddMapToZID(w, maps, classic, withClean)) return 0;
      maps.Free();
    }
    return 1;
  });
  SetLine(kStage, CString());
  StagePos(0);
  ClearItemLines();
  MarkBlocks({{kModel, 0}});
  return ok;
}

int ZorFFRun::Iteration(ZorFFParFile& file, int n, int classic, int withClean) {
  if (withClean && !CleanAll(n, classic)) return 0;
  if (!ModelStage(file, classic, withClean)) return 0;
  std::remove(project.GainTableName().GetString());
  if (!FullSelfCalibrate()) return 0;
  if (!classic) {
    SetLine(kStatus, "Create residual ZID-File...");
    // SubtractModel changes the residual ZID in place, so each non-classic iteration needs a fresh
    // copy of the corrected data first.
    if (!CopyCorrectedToResidual()) return 0;
    SetLine(kStatus, "Subtruct model...");
    if (!SubtractModel()) return 0;
  }
  if (!(classic ? MakeAll(project.CorrectedZIDName(), 1) : MakeAll(project.ResidualZIDName(), 0))) return 0;
  RefreshSelection();
  return 1;
}

int ZorFFRun::CleanAll(int n, int classic) {
  ZorFFParFile file;
  if (!file.Open(parPath, 0)) return 0;
  ZorFFSelfCalPar sc;
  if (file.SeekSection(sfp::kSelfCal)) sc.Load(file);
  StageRange(project.CountWorkItems());
  const int ok = WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
    if (stop.load()) return 0;
    ShowItem(w);
    StagePos(w.number);
    ZorFFCleanPar cp;
    if (!file.SeekRecord(sfp::kClean, w.number) || !cp.Load(file)) return 0;
    // A 1 passes over the item; a 0 would end the whole walk.
    if (!cp.process) return 1;
    CString g;
    g.Format("%d", w.group);
    SetLine(kGroup, g);
    ZorFFCleanPar again;
    if (!file.SeekRecord(sfp::kClean, w.number) || !again.Load(file)) return 0;
    return CleanItem(w, again, sc, n, classic);
  });
  StagePos(0);
  ClearItemLines();
  return ok;
}

int ZorFFRun::BackOneIteration() {
  ZorFFParFile file;
  if (!file.Open(parPath, 0)) return 0;
  ZorFFIterCounter c;
  if (!file.ReadCounter(c)) return 0;
  const int n = c.iteration;
  if (n - 1 < 2) return 0;
  // With the counter at 6, backup 4 holds counter 5 and replaces the parameter file, and backup 5
  // is dropped. RunIterations has already removed backup 3, so a second step back straight after
  // returns 0.
  const CString older = BackupName(parPath, n - 2), newer = BackupName(parPath, n - 1);
  if (!IsFileExists(older) || !IsFileExists(newer)) return 0;
  std::remove(newer.GetString());
  file.Close();
  if (!fCopy(older, parPath, nullptr, nullptr)) return 0;
  if (!file.Open(parPath, 0) || !file.ReadHeader(project) || !file.ReadCounter(c)) return 0;
  ProjectReloaded();
  ShowCounter(c);
  // The 0 skips CleanAll, so only the model, gain and map steps are repeated.
  return Iteration(file, c.iteration, c.classic, 0);
}

int ZorFFRun::CopyCorrectedToResidual() {
  return CopyZIDFile(project.CorrectedZIDName(), project.ResidualZIDName(), nullptr, (int*)&stop, 1);
}

int ZorFFRun::SubtractModel() {
  return ZIDAddZID(project.ResidualZIDName(), project.ModelZIDName(), 0, nullptr, (int*)&stop);
}

int ZorFFRun::BackToBegin(ZorFFParFile& file) {
  {
    // The initial work file stays; every other work file goes.
    AFile initial;
    if (!initial.Open(project.InitialZIDName().GetString(), 0x8000) && IsFileExists(project.InitialZIDName()))
      AfxMessageBox("BackToBegin");
    RemoveWorkFiles(project, 1);
  }
  ZorFFGainInitParFile start;
  start.Create(project.SelfCalLogName(), project.CountWorkItems());
  start.Close();
  const int works = project.CountWorkItems();
  for (int k = 0; k < works; ++k) {
    ZorFFCleanPar cp;
    if (!file.SeekRecord(sfp::kClean, k) || !cp.Load(file)) return 0;
    cp.boxes = ATrackerArrayInAxis();
    // Load has moved the file position on, so the record is sought again before Store writes over
    // it; only the boxes differ.
    if (!file.SeekRecord(sfp::kClean, k) || !cp.Store(file)) return 0;
  }
  ZorFFIterCounter c;
  if (!file.ReadCounter(c)) return 0;
  for (int k = 0; k <= c.runUpTo + 1; ++k) std::remove(BackupName(parPath, k).GetString());
  StagePos(0);
  if (CProgressCtrl* bar = PassBar()) bar->SetPos(0);
  ClearItemLines();
  SetLine(kStatus, CString());
  SetLine(kStage, CString());
  c.iteration = 0;
  if (!file.WriteCounter(c)) return 0;
  ShowCounter(c);
  ClearConvergence();
  ClearAllMarks();
  return 1;
}
