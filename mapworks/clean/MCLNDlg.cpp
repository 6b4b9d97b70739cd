/*
 * Runs the multi-scale CLEAN engine behind a dialog. SetMSParameters stores the caller's record;
 * Initialize then checks its images, makes the engine, sets it up and starts it before the views
 * are made.
 */
#include "clean/MCLNDlg.h"

#include "clean/AQelMultiClean.h"
#include "clean/MCLNChildDialog.h"

MCLNDlg::MCLNDlg(CWnd* parent) : ACleanDlg(parent) {
  delete child;
  child = new MCLNChildDialog(this);
}

void MCLNDlg::SetMSParameters(MCLNTransferRec& r) {
  rec = r;
  msRec = r;
}

int MCLNDlg::SetUpEngine() {
  auto* e = static_cast<AQelMultiClean*>(engine);
  AMultiCleanEngineRec r;
  FillEngineRec(r);
  r.beta = msRec.beta;
  r.scales = msRec.scales;
  const bool automatic = r.scales.size() == 1 && r.scales[0] < 0;
  if (!e->SetMultiParameters(r)) return 0;
  // The engine's computed list replaces the -1 in msRec, so a later set-up passes these scales as
  // an explicit list.
  if (automatic) {
    r.scales = e->scales;
    r.beta = e->beta;
    msRec.scales = e->scales;
    msRec.beta = e->beta;
  }
  return 1;
}

int MCLNDlg::Initialize() {
  if (!rec.residual || !rec.dirtyBeam || !rec.components) {
    InitializeFailed("Can`t start CLEAN: no map, beam or component map");
    return 0;
  }
  engine = new AQelMultiClean(this);
  FillWindow();
  if (!SetUpEngine()) {
    InitializeFailed(static_cast<AQelMultiClean*>(engine)->error);
    return 0;
  }
  engine->Start();
  MakeViews();
  return 1;
}
