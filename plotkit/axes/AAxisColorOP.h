// The colour operator of the colour and level axes: the z range divided into classes (one palette entry each)
// by a transfer function, and the play map through which palette-index pictures of the classes are shown, so
// that the colours can be re-mapped without drawing the map again. A value type.
#pragma once
#include <cstdint>

#include <foundation/Geometry.h>
#include <platcore/wintypes.h>
#include <zid/TMnMx.h>

class AAxisColorOP {
public:
  static constexpr int kMaxPoints = 64;
  static constexpr int kMaxColors = 226;

  AAxisColorOP();

  void SetsColor(int c) { sColor = c; }
  void SeteColor(int c) { eColor = c; }
  void SetpColor(int c) { pColor = c; }
  int GetsColor() const { return sColor; }
  int GeteColor() const { return eColor; }
  int GetpColor() const { return pColor; }
  // The number of classes, held to 0..226.
  int colors() const;

  APoint<double>* GetFunc() { return func; }
  const APoint<double>* GetFunc() const { return func; }
  int GetFuncPts() const { return nFunc; }
  // Copies n breakpoints (at most 64; fewer than 1 leaves the function as it is).
  void SetFunc(APoint<double>* pts, int n);
  // The upper z limit of class i (0 outside the classes).
  double getfnValue(int i) const { return i >= 0 && i < kMaxColors ? fnValue[i] : 0.0; }

  APoint<double>* GetPlayFunc() { return playFunc; }
  const APoint<double>* GetPlayFunc() const { return playFunc; }
  int GetPlayFuncPts() const { return nPlayFunc; }
  void SetPlayFunc(APoint<double>* pts, int n);
  // 226 palette indexes: entry c shows the class picture's index c.
  short* GetPlayMap() { return playMap; }
  const short* GetPlayMap() const { return playMap; }
  int GetInvert() const { return invert; }
  void SetInvert(int on) { invert = on ? 1 : 0; }

  // The class bounds over a z range.
  void ConstructfnMap(const TMnMx& range);
  // The play map from the play function and the invert flag.
  void ConstructfnPlayMap();
  // PALETTEINDEX(first colour + class of z).
  DWORD getColor(double z) const;
  // The class of z (0..colors() - 1; 0 when there are no classes).
  int getClass(double z) const;
  // The same for n = colors(), trying the class of the previous value first (neighbouring cells mostly share it).
  int getClass(double z, int& hint, int n) const {
    const int k = hint;
    // Class k holds (bound k - 1, bound k]; the last one everything above.
    if (k >= 0 && k < n && (k == n - 1 || z <= fnValue[k]) && (k == 0 || z > fnValue[k - 1])) return k;
    return hint = getClass(z);
  }

private:
  int negativeClasses() const;
  void playValues(int k, double a, double b, int inv, int* out) const;

  int sColor = 0;
  int eColor = 161;
  int pColor = 0;
  APoint<double> func[kMaxPoints];
  int nFunc = 3;
  double fnValue[kMaxColors];
  APoint<double> playFunc[kMaxPoints];
  int nPlayFunc = 3;
  int16_t playMap[kMaxColors];
  int invert = 0;
};
