/*
 * Estimates the beam from the second moments of the UV coverage, without making a map. Each record
 * that passes the flag and baseline tests is spread over its channels, scaled from u, v to
 * wavelengths by the channel frequency, weighted, and summed into the moments together with its
 * mirror. ShowEstimateBeam runs that sum under a wait cursor, lets the moments compute the
 * ellipse, and then opens either the dialog or a message.
 */
#include "imaging/AEstimateBeam.h"

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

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
  // With code 0 a single Stokes item is read, A if it has a position and otherwise B; other codes
  // combine the two, so both must exist in the file.
  if (mix.code == 0 ? !inside(mix.A.pos >= 0 ? mix.A : mix.B) : !(inside(mix.A) && inside(mix.B))) return -1;

  AUVXRead_FqS reader(&file, params.srcID, freqSelID, progress);
  AUVXGroup group;
  AUVXVisibility vis(file);
  const int snr = params.snrWeight;
  int record = 0, added = 0;
  // The usable channels of a record, each with its mirror, into the moments; the number added. The sums stay
  // in registers: with a taper to call they are formed after the channel loop, from the record's points.
  std::vector<double> us, vs, ws;
  // The tag argument picks the branch at compile time, so the flat version carries neither the
  // taper call nor the scratch arrays.
  auto addRecord = [&](auto flatTaper, int n, double gu, double gv, const AUVXFreqs& freqs) {
    constexpr bool kFlat = decltype(flatTaper)::value;
    double sw = 0, suu = 0, svv = 0, suv = 0;
    int m = 0;
    for (int k = 0; k < n; ++k) {
      if (channelMask && (k >= channelMask->count() || !(*channelMask)(k))) continue;
      const double weight = mix.GetWeight(vis(k));
      // Written as a negated test so that a NaN weight is dropped along with zero and negative
      // ones.
      if (!(weight > 0)) continue;
      // A finite single-precision u, v times a finite frequency stays finite.
      const double f = freqs(k);
      if (!std::isfinite(f)) continue;
      const double u = gu * f, v = gv * f;
      double w = 1.0;
      if constexpr (!kFlat) w = taper->GetValue(u, v);
      if (snr) w *= weight;
      // The weight is rounded to single precision; one too large for a float becomes infinite and
      // is dropped by the next test.
      w = (double)(float)w;
      if (!std::isfinite(w)) continue;
      if constexpr (kFlat) {
        sw += w;
        suu += w * u * u;
        svv += w * v * v;
        suv += w * u * v;
      } else {
        us[(size_t)m] = u;
        vs[(size_t)m] = v;
        ws[(size_t)m] = w;
      }
      ++m;
    }
    if constexpr (!kFlat)
      for (int k = 0; k < m; ++k) {
        const double u = us[(size_t)k], v = vs[(size_t)k], w = ws[(size_t)k];
        sw += w;
        suu += w * u * u;
        svv += w * v * v;
        suv += w * u * v;
      }
    // The mirror at (-u, -v) has the same products uu, vv and uv, so one set of sums serves both
    // points.
    moments.AddMirrored(sw, suu, svv, suv);
    return m;
  };
  // The uniform taper is 1 everywhere.
  const bool flat = dynamic_cast<APillBox3DFunc*>(taper.get()) != nullptr;
  // The body never changes record; moving through the file is left to the reader.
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
    const double gu = group.u(), gv = group.v();
    if (!std::isfinite(gu) || !std::isfinite(gv)) continue;
    // The lower limit of 0 matters because a negative count would turn into a huge size in the
    // resize calls below.
    const int n = std::max(std::min(freqs->freqs(), vis.freqs()), 0);
    if (flat) {
      added += addRecord(std::true_type{}, n, gu, gv, *freqs);
    } else {
      us.resize((size_t)n);
      vs.resize((size_t)n);
      ws.resize((size_t)n);
      added += addRecord(std::false_type{}, n, gu, gv, *freqs);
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
    // The count alone is not enough: a point whose taper value is 0 is counted but adds nothing to
    // Sw. Calc runs only once there is some weight.
    found = added > 0 && moments.Sw > 0 && moments.Calc();
    if (progress) progress->ShowWindow(SW_HIDE);
  }
  if (!found) {
    // The -1 for a missing file or taper ends up in this message as well.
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
