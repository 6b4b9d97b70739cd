// The atmosphere task's gain items: the phase solutions of a gain file whose delay term is replaced by the fitted
// delay model of each antenna at the source's air mass when a record is corrected.
#pragma once
#include <atomic>
#include <memory>

#include <foundation/ABitArray.h>
#include <gains/AGainArray.h>

#include "tasks/APage6LinearMinSQR.h"

class AGainFileHdr;
class AUVXAntenns;
class AUVXFqTbl;
class AUVXSources;
struct AUVXSourceItem;
class AUVXStokes;

class AmpfixPage6GainArray : public AGainArray {
public:
  AmpfixPage6GainArray() : AGainArray(0, 0) {}

  // Phases of one record less (phi_1 - phi_2) of its antennas: phi = tau(t, m) df + c0 + c2 dt + c6 df dt +
  // c8 dt^2 + c10 df^2 of the item interpolated to the record (source refSource, the record's own when negative).
  // 0 (the record is to be left out) when an antenna has no item, or no delay model in the system of a product it
  // takes part in.
  int Correct(AUVXGroup& group, AUVXVisibility& vis, const AUVXFqTbl& fq, int refSource, const AUVXStokes& dataStokes,
              const AUVXStokes& gainStokes);
  // The systems of the gain file's parallel hands (entry 0 RR or XX, else LL or YY; entry 1 LL or YY) over the
  // antennas' numbers, the items of the marked calibration sources added as equations (noRef and noAnt count the
  // items whose reference antenna or antenna the "AN" table lacks), then solved. 1, or 0 when a system cannot be
  // solved.
  int FitSystems(const AGainFileHdr& header, const ABitArray& calMarks, int& noRef, int& noAnt);
  // At the end of a run: one message for the products without gain products, when there were any.
  void ReportProducts();

  // Air mass of a source at an antenna at a sidereal time (station Y turned to the west for right-handed tables).
  double AirMassOf(const AUVXSourceItem& src, int antenna, double siderealTime) const;

  AUVXAntenns* m_antennas = nullptr;
  AUVXSources* m_sources = nullptr;
  ABitArray* m_marks = nullptr;                      // "Apply to" in force
  std::unique_ptr<APage6LinearMinSQR> m_systems[2];  // entry 0 RR (or XX; else LL or YY), entry 1 LL (or YY)
  int m_positions[2] = {-1, -1};                     // their products' positions in the gain file's Stokes block
  double obsDate = 0;
  std::atomic<int> noModel{0};    // records left out for want of a delay model
  std::atomic<int> noProduct{0};  // values of products without gain products
  std::atomic<int> productCode{0};
};
