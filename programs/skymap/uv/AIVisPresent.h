// The scan over the visibilities of one source and frequency setup under the visibility display parameters, and
// the presenters that take its points: drawing on an axis or collecting the (record, channel) pairs for a table.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/TMnMx.h>

class ABAxis;
class A2_3DAxis;
class ABaseLine;
class ABitArray;
class AUVXFile;
class CProgressCtrl;
struct AIVisParam;

// Light seconds to Earth diameters.
constexpr double kAIEarthDiameters = 23.502077453747255;
constexpr double kAIDegPerRad = 57.29577951308232;

// Kinds along x: -1 the UV plane (y is then v), 0 u, 1 v, 2 w, 3 rotated axis, 4 radius, 5 time.
enum { kAIXPlane = -1, kAIXU = 0, kAIXV = 1, kAIXW = 2, kAIXAngle = 3, kAIXRadius = 4, kAIXTime = 5 };
// Value kinds: real part, imaginary part, amplitude, phase in degrees, none (the middle of the z range).
enum { kAIValRe = 0, kAIValIm = 1, kAIValAmp = 2, kAIValPhase = 3, kAIValNone = 4 };

#pragma pack(push, 1)
struct AIUVXPosItem {
  int32_t record;     // from 0
  int32_t freqIndex;  // flat index over IFs and channels
};
#pragma pack(pop)
static_assert(sizeof(AIUVXPosItem) == 8, "record and channel");

class AIUVXPosArray : public AArray<AIUVXPosItem> {
public:
  AIUVXPosArray() : AArray<AIUVXPosItem>(0, 0, 1024) {}
};

// The decimation step of a "Show: " index (1 outside the table).
int AIShowStep(int index);

class AIBaseVisPresent {
public:
  virtual ~AIBaseVisPresent() = default;
  // One accepted point; mirrored is 1 for the conjugate twin.
  virtual void OnPoint(double /*x*/, double /*y*/, double /*z*/, int /*mirrored*/, int /*record*/, int /*freqIndex*/) {}

  // The baseline list and the mask are referenced; the rest of the parameters is copied.
  void Init(AUVXFile* file, int source, int setup, const AIVisParam& param, double angle, int xKind, int yKind,
            int planeValue);
  // Hands every point inside range to OnPoint; 1 at the end, 0 when *stop ended it.
  int Scan(TMinMax& range, CProgressCtrl* progress, const int* stop);

  // The largest unscaled (u, v) radius met by the last scan (-1e38 before) and its baseline (antenna 1 in the low
  // byte, antenna 2 in the high byte).
  double MaxRadius() const { return maxRadius; }
  int16_t MaxRadiusBaseline() const { return maxBaseline; }

protected:
  AUVXFile* file = nullptr;
  const ABaseLine* baselines = nullptr;
  const ABitArray* mask = nullptr;
  AStokesMix mix;
  int snrWeight = 0;
  double angle = 0;
  int showStep = 0;
  int source = 0;
  int setup = 1;
  int xKind = kAIXU;
  int yKind = kAIValAmp;
  int planeValue = kAIValAmp;
  double timeStart = 0;
  double timeStop = 0;
  double maxRadius = -1e38;
  int16_t maxBaseline = 0;
  int uvUnit = 1;
};

// A presenter with its target: the axis drawn on, or the list points are collected into.
class AIVisPresent : public AIBaseVisPresent {
public:
  explicit AIVisPresent(ABAxis* a) : axis(a) {}
  explicit AIVisPresent(AArray<AIUVXPosItem>* l) : list(l) {}

protected:
  ABAxis* axis = nullptr;
  AArray<AIUVXPosItem>* list = nullptr;
};

// Crosses on the plane, coloured by z (work colour 1 without a value).
class AIUVPlanePresent : public AIVisPresent {
public:
  explicit AIUVPlanePresent(ABAxis* a);
  void OnPoint(double x, double y, double z, int mirrored, int record, int freqIndex) override;

private:
  A2_3DAxis* coloured = nullptr;
};

// Crosses in work colour 1.
class AIUVWPresent : public AIVisPresent {
public:
  using AIVisPresent::AIVisPresent;
  void OnPoint(double x, double y, double z, int mirrored, int record, int freqIndex) override;
};

// The collectors: every point that is not a twin.
class AIUVPlaneData : public AIVisPresent {
public:
  using AIVisPresent::AIVisPresent;
  void OnPoint(double x, double y, double z, int mirrored, int record, int freqIndex) override;
};

class AIUVWData : public AIUVPlaneData {
public:
  using AIUVPlaneData::AIUVPlaneData;
};
