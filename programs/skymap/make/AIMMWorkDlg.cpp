/*
 * Runs the map-making engine on the progress dialog's worker thread: SetParameters must be called
 * before the run starts, since Working reads the stored pointer and hands the engine the dialog's
 * stop flag, text and progress to share.
 */
#include "make/AIMMWorkDlg.h"

#include <foundation/ABitArray.h>
#include <imaging/AMakeWork.h>
#include <zid/AUVXFile.h>

#include "make/AIMMPar.h"

IMPLEMENT_DYNAMIC(AIMMWorkDlg, AThreadPrcDlg)

AIMMWorkDlg::AIMMWorkDlg(CWnd* parent) : AThreadPrcDlg(parent) {
  title = "Make Map progress...";
  priority = GetPriorityConst(2);
}

// Keeps a pointer, so p must outlive the run.
void AIMMWorkDlg::SetParameters(AIMMPar& p, int selector) {
  params = &p;
  freqSel = selector;
}

int AIMMWorkDlg::Working() {
  if (!params || !params->zidFile) return 0;
  ABitMatrix mask;
  FillIFChanMask(params->freqMask, params->zidFile->IFs(), params->zidFile->channels(), mask);
  AMakeWork work;
  work.SetParameters(params, freqSel, params->mix, &mask, &params->baselines, nullptr);
  work.gridMapName = gridMapName;
  work.gridBeamName = gridBeamName;
  work.beamMapName = beamMapName;
  work.dirtyMapName = dirtyMapName;
  work.workFolder = workFolder;
  return work.Run(&stopFlag, &text, &progress);
}
