// The stages that begin a project: its initial files (mode 0), the initial model with the first gain step and
// dirty maps (mode 1), and the model visibilities of one FQ ID.
#include <cstdio>

#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <windows/AProgressCtrl.h>
#include <zid/AUVXFile.h>

#include "project/ZIDOperations.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFInitModelPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFSelfCalPar.h"
#include "project/ZorFFUVXTimes.h"
#include "run/ZorFFRun.h"
#include "steps/ZorFFGainInitParFile.h"
#include "steps/ZorFFModelToZID.h"

// Creates the ZID files a run starts from and fills the model ZID from lists of maps.
// CreateInitialFiles has to come first, since Initialize reads the initial ZID it leaves.
// Initialize passes through InitStep and InitWithModel, which solve the first gains when
// calibration is chosen, and the corrected ZID is then inverted into dirty maps. Model filling,
// here and in the iterations, ends in ModelFill, and the long file operations are handed the
// shared stop flag.
int ZorFFRun::CreateInitialFiles() {
  ZorFFParFile f;
  if (!f.Open(parPath, 0)) return 0;
  // The parameter file is opened before this, so a failed open deletes nothing. The 0 lets the
  // initial ZID go too, where BackToBegin passes 1 to keep it.
  RemoveWorkFiles(project, 0);
  MarkBlocks({{kInitFile, 1}});
  SetLine(kStatus, "Create initial ZID-File...");
  ZorFFUVXTimes times;
  // The times come from building the ZID, so the list is written only after that succeeded.
  int ok = CreateInitialZID(project, project.InitialZIDName(), times, PassBar(), (int*)&stop) && f.WriteTimes(times);
  SetLine(kStatus, CString());
  if (CProgressCtrl* bar = PassBar()) bar->SetPos(0);
  MarkBlocks({{kInitFile, 0}});
  if (ok) {
    ZorFFGainInitParFile start;
    ok = start.Create(project.SelfCalLogName(), project.CountWorkItems());
  }
  return ok;
}

// The counter goes up only after InitStep succeeded, for example from 0 to 1; a failed InitStep is
// answered by BackToBegin.
int ZorFFRun::Initialize() {
  ZorFFParFile f;
  if (!f.Open(parPath, 0)) return 0;
  ZorFFIterCounter c;
  if (!f.ReadCounter(c)) return 0;
  if (InitStep(f)) {
    ++c.iteration;
    if (!f.WriteCounter(c)) return 0;
    ShowCounter(c);
    return 1;
  }
  BackToBegin(f);
  return 0;
}

int ZorFFRun::InitStep(ZorFFParFile& f) {
  if (!InitWithModel(f)) return 0;
  if (!IsFileExists(project.CorrectedZIDName())) {
    SetLine(kStatus, "Create corrected ZID-File...");
    if (!CopyZIDFile(project.InitialZIDName(), project.CorrectedZIDName(), PassBar(), (int*)&stop, 0)) return 0;
  }
  SetLine(kStatus, "Create empty initial model file...");
  // The starting model served only the gain step. A non-classic ModelStage passes zeroFirst as 0,
  // so anything left here would stay in the later models.
  if (!FillZID(project.InitialZIDName(), project.ModelZIDName(), {0.0f, 0.0f}, PassBar(), (int*)&stop, 1)) return 0;
  SetLine(kStatus, CString());
  return MakeAll(project.CorrectedZIDName(), 1);
}

int ZorFFRun::InitWithModel(ZorFFParFile& f) {
  MarkBlocks({{kInitModel, 1}});
  auto ending = [&](int result) {
    StagePos(0);
    ClearItemLines();
    MarkBlocks({{kInitModel, 0}});
    return result;
  };
  {
    AUVXFile initial;
    if (!initial.Open(project.InitialZIDName().GetString(), 0)) AfxMessageBox("InitWithModel ");
  }
  ZorFFSelfCalPar sc;
  if (f.SeekSection(sfp::kSelfCal)) sc.Load(f);
  // No corrected ZID is made on this path; InitStep copies the initial one afterwards if there is
  // none.
  if (!sc.SolvesGains()) {
    SetLine(kStatus, "Skip initial Self-calibration");
    Pause(500);
    return ending(1);
  }
  SetLine(kStatus, "Create empty initial model file...");
  if (!FillZID(project.InitialZIDName(), project.ModelZIDName(), {0.0f, 0.0f}, PassBar(), (int*)&stop, 1)) return 0;
  StageRange(project.CountWorkItems());
  ZorFFIterCounter counter;
  f.ReadCounter(counter);
  AObjArray<ZorFFMapNameItem> maps;
  ZorFFMakeParameters make;
  // A stop gives -1 and a failure 0. Both end the walk, but only the failure clears the display
  // through ending.
  const int walked = WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
    if (stop.load()) return -1;
    ShowItem(w);
    StagePos(w.number);
    ZorFFCleanPar cp;
    if (!f.SeekRecord(sfp::kClean, w.number) || !cp.Load(f)) return 0;
    if (cp.process) {
      ZorFFInitModelPar im;
      if (!f.SeekRecord(sfp::kInitModel, w.number) || !im.Load(f)) return 0;
      ZorFFMapNameItem m;
      if (im.kind == ZorFFInitModelPar::kCleanComponents) {
        // Make parameters are stored per selected source, not per work item: if sources 0 and 3
        // are selected, the items of source 3 read record 1.
        if (!f.SeekRecord(sfp::kMake, w.selected) || !make.Load(f)) return 0;
        if (!Make(project.InitialZIDName(), w, make, 1)) return 0;
        if (!CleanItem(w, cp, sc, 0, counter.classic)) return 0;
        m.mapName = project.MapName(w.source, w.stokes, w.fq, w.group, ZorFFProject::kCleanComponentMap);
      } else if (im.kind >= ZorFFInitModelPar::kExternalMap) {
        m.mapName = im.path;
      }
      m.mix = project.params.mixes(w.stokes);
      m.group = w.group;
      int first = 0, last = 0;
      project.params(w.source).groups.GetFreqRange(w.group, first, last);
      m.firstFreq = first;
      m.lastFreq = last;
      if (maps.Add(m) < 0) return 0;
    }
    // Tested outside the process check, because the last item may not take part itself. With 2
    // Stokes combinations and 3 groups, the sixth item closes the FQ ID and hands over what the
    // earlier ones collected.
    if (w.lastOfFq) {
      // A model that cannot be added fails the stage: the first gains would be solved against nothing.
      const int ok = AddInitialModel(w, maps);
      maps.Free();
      if (!ok) return 0;
    }
    return 1;
  });
  if (walked < 0 || stop.load()) return 0;  // stopped: the lines keep their state
  if (walked == 0) return ending(0);
  SetLine(kStatus, "Create corrected ZID-File...");
  if (!CopyZIDFile(project.InitialZIDName(), project.CorrectedZIDName(), PassBar(), (int*)&stop, 0)) return 0;
  std::remove(project.GainTableName().GetString());
  const int r = FullSelfCalibrate();
  if (!r && stop.load()) return 0;
  return ending(r);
}

int ZorFFRun::AddInitialModel(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps) {
  return ModelFill(w, maps, 1.0, 1, 1);
}

int ZorFFRun::AddMapToZID(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps, int zeroFirst, int add) {
  return ModelFill(w, maps, 0.0, zeroFirst, add);
}

int ZorFFRun::ModelFill(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps, double constant,
                        int zeroFirst, int add) {
  ZorFFModelUI ui;
  ui.stop = (int*)&stop;
  ui.progress = PassBar();
  ui.line = [this](int line, const CString& text) {
    SetLine(line == ZorFFModelUI::kStokes ? kStokes : line == ZorFFModelUI::kGroup ? kGroup : kStatus, text);
  };
  // The model data are addressed by source number and FQ ID, not by the walk's indexes.
  return ModelToZID(project.ModelZIDName(), project.params(w.source).Number(), w.fqId, &maps, constant, zeroFirst,
                    &project.params(w.source).baselines, add, ui);
}
