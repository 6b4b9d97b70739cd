// Regularisation record of the make-map parameters: eleven values, stored as 88 bytes.
#pragma once

class ARegPar {
public:
  ARegPar() { Init(); }
  // 0 Qu, 1 Ru, 2 Qv, 3 Rv, 8 Angle (degrees) are read; the rest is carried along.
  void Init() {
    static const double d[11] = {0, 1.0, 0, 1.0, 1.0, 1.0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i) values[i] = d[i];
  }

  double values[11];
};
static_assert(sizeof(ARegPar) == 88, "stored as eleven doubles");
