#include "imaging/AEstimateBeam.h"

#include <cmath>
#include <memory>

#include <interaction/dialogs/ABeamInfoDlg.h>
#include <platcore/CWnd.h>
#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>

#include "foundation/ABitArray.h"
#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "windows/AProgressCtrl.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"

int EstimateBeamMoments(ABMakeParameters& params, int freqSelID, AStokesMix mix, ABaseLine* baselines,
                        ABitArray* channelMask, CProgressCtrl* progress, AUVBeamMoments& moments) {
  if (!params.zidFile) return -1;
  std::unique_ptr<AB3DFunc> taper(AMakeWork::NewTaper(params));
  if (!taper) return -1;
  AUVXFile& file = *params.zidFile;
  const int stokes = file.stokes();
  auto inside = [stokes](const AStokesItem& s) { return s.pos >= 0 && s.pos < stokes; };
  if (mix.code == 0 ? !inside(mix.A.pos >= 0 ? mix.A : mix.B) : !(inside(mix.A) && inside(mix.B))) return -1;

  AUVXRead_FqS reader(&file, params.srcID, freqSelID, progress);
  AUVXGroup group;
  AUVXVisibility vis(file);
  const int snr = params.snrWeight;
  int record = 0, added = 0;
  while (reader.GetUVGVis(group, vis, record)) {
    if (group.isFlagged()) continue;
    if (baselines) {
      int index = -1;
      if (!baselines->hasBase(ABaseLineItem(group.tlsc1(), group.tlsc2(), false), index)) continue;
      if ((*baselines)(index).flag != 0) continue;
    }
    // The reader keeps the list; it is valid until the next record.
    const AUVXFreqs* freqs = reader.GetFreqs();
    if (!freqs) continue;
    const int n = std::min(freqs->freqs(), vis.freqs());
    for (int k = 0; k < n; ++k) {
      if (channelMask && (k >= channelMask->count() || !(*channelMask)(k))) continue;
      AUVXComplex V = mix.GetVisible(vis(k), snr);
      if (!(V.weight > 0)) continue;
      const double f = (*freqs)(k);
      double u = group.u() * f, v = group.v() * f;
      if (!std::isfinite(u) || !std::isfinite(v)) continue;
      double w = taper->GetValue(u, v);
      if (snr) w *= V.weight;
      w = (double)(float)w;
      if (!std::isfinite(w)) continue;
      double mu = -u, mv = -v;
      moments.Add(&u, &v, &w);
      moments.Add(&mu, &mv, &w);
      ++added;
    }
  }
  return added;
}

void ShowEstimateBeam(CWnd* wnd, ABMakeParameters* params, int freqSelID, AStokesMix mix, ABaseLine* baselines,
                      ABitArray* channelMask, AProgressCtrl* progress) {
  if (!params) return;
  AUVBeamMoments moments;
  int added, found;
  {
    CWaitCursor wait;
    (void)wnd;
    if (progress) progress->ShowWindow(SW_SHOW);
    added = EstimateBeamMoments(*params, freqSelID, mix, baselines, channelMask, progress, moments);
    found = added > 0 && moments.Sw > 0 && moments.Calc();
    if (progress) progress->ShowWindow(SW_HIDE);
  }
  if (!found) {
    if (added <= 0 || !(moments.Sw > 0))
      AfxMessageBox("No visibility of the selection carries weight: the beam cannot be estimated.", MB_OK | MB_ICONEXCLAMATION);
    else
      AfxMessageBox("The visibilities of the selection lie on one line: the beam has no finite size.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ABeamInfoDlg dlg(nullptr);
  dlg.SetParameters(moments.major, moments.minor, moments.angle);
  dlg.DoModal();
}
