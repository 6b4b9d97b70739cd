/*
 * Lets the user edit the multi-scale CLEAN settings and boxes, then restarts the engine with them.
 * The edits are made on copies, so leaving without OK keeps the settings as they were; OK writes
 * them to both of the dialog's records, and SetUpEngine must succeed before Start.
 */
#include "clean/MCLNChildDialog.h"

#include <axes/A2_3DAxis.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>

#include "clean/AQelMultiClean.h"
#include "clean/MCLNDlg.h"
#include "clean/MCLNParamDlg.h"

MCLNChildDialog::MCLNChildDialog(MCLNDlg* owner) : ACleanChildDlg(owner) {}

void MCLNChildDialog::ChangeParameters(ABAxis* axis) {
  auto* dlg = static_cast<MCLNDlg*>(dialog);
  auto* e = static_cast<AQelMultiClean*>(dlg->engine);
  ATrackerArrayInAxis boxes;
  if (dlg->rec.boxes) boxes = *dlg->rec.boxes;
  boxes.SetAxis(axis);
  MCLNSelectParameters p;
  p.axis = dynamic_cast<A2_3DAxis*>(axis);
  p.trackers = &boxes;
  p.gain = e->gain;
  p.threshold = e->threshold;
  p.iterations = e->maxIterations;
  p.flags = (int32_t)e->flags | ACLNSelectParameters::kHideCondition;
  p.beta = dlg->msRec.beta;
  p.scales = dlg->msRec.scales;
  const TMinMax& w = dlg->rec.range;
  const int rows = e->rows, cols = e->cols;
  // The range runs from the first pixel to the last, hence cols - 1: 101 columns over 0 to 10 give
  // 0.1.
  const double px = cols > 1 ? (w.x.max - w.x.min) / (cols - 1) : 1;
  const double py = rows > 1 ? (w.y.max - w.y.min) / (rows - 1) : 1;
  MCLNParamDlg pd(this, MCLNParamDlg::IDD);
  pd.SetMSParameters(p, px, py);
  if (pd.DoModal() != IDOK) return;
  boxes.EndWorking();
  if (!dlg->rec.boxes) dlg->rec.boxes = dlg->OwnBoxes();
  ABAxis* keep = dlg->rec.boxes->GetAxis();
  *dlg->rec.boxes = boxes;
  // The working copy was tied to the view's axis, so the list gets its own axis back.
  dlg->rec.boxes->SetAxis(keep);
  if (dlg->beforeEngineChange) dlg->beforeEngineChange(*dlg);
  // Bits above the low 16 stay as the record had them.
  dlg->rec.flags = (dlg->rec.flags & ~0xFFFF) | (p.flags & ACLNSelectParameters::kEngineMask);
  dlg->rec.threshold = dlg->msRec.threshold = p.threshold;
  dlg->rec.maxIterations = dlg->msRec.maxIterations = p.iterations;
  dlg->rec.gain = dlg->msRec.gain = p.gain;
  dlg->msRec.flags = dlg->rec.flags;
  dlg->msRec.beta = p.beta;
  dlg->msRec.scales = p.scales;
  dlg->FillWindow();
  // Read before SetUpEngine and put back after Start, so the count and the flux carry on.
  const int32_t iteration = e->iteration;
  const double flux = e->totalFlux;
  if (!dlg->SetUpEngine()) {
    AfxMessageBox(e->error, MB_OK | MB_ICONSTOP);
    dlg->RequestStop();
    return;
  }
  e->Start();
  e->iteration = iteration;
  e->totalFlux = flux;
}
