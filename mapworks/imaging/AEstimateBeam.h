// The synthesized beam of the make-map parameters, estimated from the tapered UV moments of
// the visibilities and shown in the beam dialog.
#pragma once
#include "numerics/AUVBeamMoments.h"
#include "zid/AStokesMix.h"

class ABMakeParameters;
class ABaseLine;
class ABitArray;
class AProgressCtrl;
class CProgressCtrl;
class CWnd;

// Adds every usable visibility of source srcID in setup freqSelID and its mirror to moments,
// weighted by the parameters' taper (times the visibility's weight with snrWeight). Skips
// flagged records, with baselines the records whose baseline is absent or marked, and the
// channels whose bit in channelMask is clear. Returns the number of visibilities added, or -1
// when the parameters give no file or no taper.
int EstimateBeamMoments(ABMakeParameters& params, int freqSelID, AStokesMix mix, ABaseLine* baselines,
                        ABitArray* channelMask, CProgressCtrl* progress, AUVBeamMoments& moments);

// Estimates the beam and shows it in the beam dialog; a selection that gives no weight, or a
// coverage with no finite beam, is reported with a message instead.
void ShowEstimateBeam(CWnd* wnd, ABMakeParameters* params, int freqSelID, AStokesMix mix, ABaseLine* baselines,
                      ABitArray* channelMask, AProgressCtrl* progress);
