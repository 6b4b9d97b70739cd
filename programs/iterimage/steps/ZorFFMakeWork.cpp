/*
 * Makes the beam and the dirty map of the work items and shows the progress on the block picture.
 * MakeAll walks the items, loads the parameters of each from the parameter file and calls Make,
 * which sets up a ZorFFMakeWork and runs it. The engine calls back into the two save methods,
 * which move the light from the beam to the dirty map and then put it out.
 */
#include "steps/ZorFFMakeWork.h"

#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXStokes.h>
#include <zid/ZIDTransform.h>

#include "project/ZorFFCleanPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "run/ZorFFRun.h"

ZorFFMakeWork::~ZorFFMakeWork() = default;

int ZorFFMakeWork::SaveBeamMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map) {
  const int r = AMakeWork::SaveBeamMap(header, range, map);
  if (owner_) owner_->MarkBlocks({{ZorFFRun::kBeam, 0}, {ZorFFRun::kDirty, 1}});
  return r;
}

int ZorFFMakeWork::SaveDirtyMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map) {
  const int r = AMakeWork::SaveDirtyMap(header, range, map);
  if (owner_) owner_->MarkBlocks({{ZorFFRun::kDirty, 0}});
  return r;
}

int ZorFFRun::Make(const CString& zid, const ZorFFWorkItem& w, ZorFFMakeParameters& params, int runStokes) {
  AUVXFile file;
  if (!zid::OpenForReading(file, zid)) {
    AfxMessageBox("ZorFFMainDlg Make");
    return 0;
  }
  // w.source indexes the project's source list; the file's tables are looked up by the source
  // number stored there.
  const int source = project.params(w.source).Number();
  AUVXFqTbl fq(file, source);
  MarkBlocks({{kInvert, 1}, {kBeam, 1}});
  params.Setup(file, source);
  params.SetZIDFile(&file);
  AStokesMix mix;
  // With runStokes w.stokes indexes the project's combinations, otherwise the Stokes of the file
  // itself, and the mix is then that single product with an empty second term.
  if (runStokes) {
    mix = project.params.mixes(w.stokes);
  } else {
    AUVXStokes stokes(file);
    if (w.stokes < stokes.count()) mix = AStokesMix(0, AStokesItem(w.stokes, stokes(w.stokes)), AStokesItem(-1, 0));
  }
  ABitMatrix mask;
  project.params(w.source).groups.ItemToMatrix(w.group, mask);
  ABaseLine baselines = params.baselines;
  ZorFFMakeWork work(this);
  work.SetParameters(&params, fq.GetFreqSelID(w.fq), mix, &mask, &baselines, nullptr);
  work.gridBeamName = work.gridMapName = CString();
  work.beamMapName = project.MapName(w.source, w.stokes, w.fq, w.group, ZorFFProject::kBeamMap);
  work.dirtyMapName = project.MapName(w.source, w.stokes, w.fq, w.group, ZorFFProject::kDirtyMap);
  CString folder = project.workFolder;
  // "/data/w" becomes "/data/w/"; an empty folder stays empty, since a lone "/" would name the
  // root.
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' && folder[folder.GetLength() - 1] != '\\')
    folder += "/";
  work.workFolder = folder;
  const int r = work.Run((int*)&stop, StatusWindow(), PassBar());
  // All three blocks go out whatever the result, because a run that ends early may not have
  // reached the saves that do it.
  MarkBlocks({{kInvert, 0}, {kDirty, 0}, {kBeam, 0}});
  SetLine(kStatus, CString());
  return r;
}

int ZorFFRun::MakeAll(const CString& zid, int runStokes) {
  ZorFFParFile file;
  if (!file.Open(parPath, 0)) return 0;
  StageRange(project.CountWorkItems());
  const int ok = WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
    if (stop.load()) return -1;
    ShowItem(w);
    StagePos(w.number);
    ZorFFCleanPar cp;
    if (!file.SeekRecord(sfp::kClean, w.number) || !cp.Load(file)) return 0;
    // An item switched off counts as done, so the walk goes on to the next one.
    if (!cp.process) return 1;
    CString g;
    g.Format("%d", w.group);
    SetLine(kGroup, g);
    ZorFFMakeParameters params;
    if (!file.SeekRecord(sfp::kMake, w.selected) || !params.Load(file)) return 0;
    return Make(zid, w, params, runStokes);
  });
  if (ok < 0) return 0;  // stopped: the lines stay as they are
  StagePos(0);
  ClearItemLines();
  return ok;
}
