// The UV-plane graph: the visibilities of one source and setup as points on the (u, v) plane in wavelengths,
// coloured by a chosen quantity, with flagging of the points in a rectangle written into the file at once; the
// beam estimate from the coverage; and the raster graph that draws baseline tracks fast.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "AEUVCommon.h"
#include "axes/AGraph.h"
#include "foundation/AArray.h"
#include "zid/ABaseLine.h"

class ABitArray;
class AUVBeamMoments;
class CDialog;
class CProgressCtrl;
class CWnd;

class AEUVPlane : public AGraph {
public:
  explicit AEUVPlane(ABAxis* axis);

  // stokes: position in the file's Stokes list; mask: one bit per frequency of the setup, IF-major.
  void SetParameters(const CString& path, int ignored, int stokes, int setup, ABitArray* mask, ABaseLine* baselines,
                     int source, int snr);
  // 0 when the type is unchanged; else the new z range and colour-axis name, and 1.
  int SetType(int type);

  int isColors() override { return type != kUVNone; }
  int getNColors() override;
  int getFirstColor() override;
  int getPlusColor() override;
  int hasHeaderText(int) override { return 1; }
  CString getHeaderText(int) override { return title; }
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // Flags (or unflags) every good visibility with (u, v) in the rectangle, bounds included, and writes each
  // changed record back; kWalkDone, or the failure of the walk (the caller shows it).
  virtual int FlagInRect(CDC& dc, double umin, double vmin, double umax, double vmax, int unflag);
  // The points of unflagged records with non-zero weight inside the rectangle; the caller owns the list.
  AEUVRPosArray* PointsInRect(double umin, double vmin, double umax, double vmax);

  int type = kUVAmplitude;
  CString unit;
  int source = 0;
  int stokes = 0;
  CString path;
  ABitArray* mask = nullptr;      // not owned
  ABaseLine* baselines = nullptr; // not owned
  int snr = 0;
  int setup = 1;
  CProgressCtrl* progress = nullptr;
  CString title;
  int changedRecords = 0;  // records written by the last FlagInRect

protected:
  // The colour of a point: work colour 3 when flagged, 1 for "None", else the value's.
  DWORD PointColor(const AUVXComplex& c, bool flagged);
  void NameColorAxis();
};

// The beam of the coverage: the moments of every good visibility of the chosen Stokes in the baseline set and
// the mask, each taken as (u, v) and (-u, -v) with weight 1. Fills moments and, with show, shows the beam
// dialog. Returns the number of visibilities used; -1 when the file cannot be opened.
int EstimateBeam(const CString& path, int source, int setup, int stokes, ABitArray* mask, ABaseLine* baselines,
                 double* major, double* minor, double* angle, CProgressCtrl* progress, AUVBeamMoments* moments = nullptr,
                 int show = 1);

#pragma pack(push, 1)
struct AEXYItem {
  uint16_t x, y;  // on a 0 ... 8192 grid
};
struct AEBLRange {
  int32_t first, last;  // points of the track
  int32_t baseline;     // index in the baseline list
};
#pragma pack(pop)

// The dialog that owns a track graph: its auto-redraw flag is dropped when a redraw is slow.
class AEUVTrackOwner {
public:
  virtual ~AEUVTrackOwner() = default;
  virtual void SlowRedraw() = 0;
};

// Baseline tracks as pixels written straight into the axis bitmap: the mirrored points of the marked
// baselines in work colour 3, then the points in work colour 1.
class AEUVPlaneFast : public AGraph {
public:
  explicit AEUVPlaneFast(ABAxis* axis) : AGraph(axis) {}
  void SetData(const AArray<AEXYItem>& points, const AArray<AEBLRange>& ranges, const ABaseLine& baselines,
               const TMinMax& box);
  void getMinMax(TMinMax& range) override { range = box; }
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  AEUVTrackOwner* owner = nullptr;
  ABaseLine baselines;
  AArray<AEXYItem> points;
  AArray<AEBLRange> ranges;
  TMinMax box;
  int on = 1;
  double lastSeconds = 0;  // of the last second pass
};
