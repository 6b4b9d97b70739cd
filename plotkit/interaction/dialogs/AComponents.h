// A source model: a list of components, its ".mdl" text form, its visibility and its map.
#pragma once
#include <complex>
#include <iosfwd>

#include "foundation/AArray.h"
#include "interaction/dialogs/ACompItem.h"

class AComponents : public AArray<ACompItem> {
public:
  AComponents() = default;
  AComponents(const AComponents& o) = default;
  AComponents& operator=(const AComponents& o);
  ~AComponents() override = default;

  // New elements start with the component defaults.
  ACompItem* AMALLOC(int n) override;
  void AFREE(ACompItem* p) override;

  // Reads the text form: ";" comment lines anywhere, the count, then that many component
  // lines. A missing count or component line, or a line of fewer than eight numbers, leaves
  // the list empty and sets the stream's fail state; a count below 1 gives an empty list.
  std::istream& Load(std::istream& in);
  // Eight comment lines, the count, one line per component.
  std::ostream& Store(std::ostream& out) const;

  // Sum of the components' visibilities in list order; (0, 0) for an empty list.
  std::complex<double> VfromUV(double u, double v) const;
  void ToMap(AMatrix<float>& map, TMinMax& range) const;
};
