// What a run makes of the solution store: the R-L offset averaged over the telescopes, the delay table, the
// gain items and the gain file.
#pragma once
#include <ostream>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>

#include "DelayfitCorrectArray.h"

class AGainArray;
class AUVXFile;

// Whether an antenna with cross-hand ratios a (RL) and b (LR) takes part in the mean.
inline bool DelayfitRatiosCount(double a, double b) { return a != 0 && ((a >= 10 && b >= 10) || a >= 11 || b >= 11); }

// The combinations of the RL-like (RL, XY) and LR-like (LR) products of the cross-hand list; -1 when absent.
// A list without product codes takes 0 and 1 in its order.
void DelayfitCrossHands(const AArray<AStokesMix>& mixes, int& rl, int& lr);

// Per record and IF: mean = sum(-a RL[2] + b LR[2]) / sum(a + b) over the antennas that count, ratios above 10
// weighing in; then every antenna carries hand 0 = 0 and hand 1 = -mean (coefficient [2], ratio [5] = 0, the rest
// 0). A record of one cross-hand product becomes one of two hand slots. 0 when a record cannot be rebuilt.
int AverageRL(DelayfitCorrectArray& store, const AArray<AStokesMix>& mixes);

// The table of the delays per interval, telescope and IF: header from the first record, then each record's time
// range and its antennas with a finite first-product delay. Nothing for an empty store.
void WriteDelayTable(const DelayfitCorrectArray& store, std::ostream& out, const AUVXAntenns& antennas,
                     const AArray<AStokesMix>& mixes);

// One gain item (phase-polynomial model) per record and antenna row, IFs x hands entries from the averaged store;
// a new array owned by the caller, null without memory.
AGainArray* BuildGains(const DelayfitCorrectArray& store, AUVXFile& file, const AArray<AStokesMix>& hands,
                       const AUVXAntenns& antennas);

// Zeroes the coefficients whose apply switch is off: phase, rate, delay (the others are never applied).
void DelayfitMaskGains(AGainArray& gains, int applyPhase, int applyRate, int applyDelay);

// Header (hands, observation date, sources) and items into a new scratch file beside path; 1 with the scratch
// path on success, 0 (no file left) on any failed write.
int DelayfitWriteGainScratch(AGainArray& gains, AUVXFile& file, AArray<AStokesMix>& hands, const CString& path,
                             CString& scratch);
