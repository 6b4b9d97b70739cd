// Interval readers that accumulate every interval per baseline into an AUVXTimeMeanArray.
#pragma once
#include "foundation/AArray.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXTimeIntervalRead.h"
#include "zid/AUVXTimeMeanArray.h"

class AUVXTIRead : public AUVXTimeIntervalRead {
public:
  // mode as AUVXTimeMeanArray: 0 amplitudes and phases, otherwise real and imaginary parts.
  AUVXTIRead(AUVXRead* reader, double start, double end, double length, int mode);
  ~AUVXTIRead() override;

  // The next interval, owned by the reader and valid until the next call; null at the end.
  AUVXTimeMeanArray* GetTimeInterval() { return static_cast<AUVXTimeMeanArray*>(AUVXTimeIntervalRead::GetTimeInterval()); }

  void* GetArray() override { return m_pArray; }
  void AllocateArray() override;
  void AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) override;

protected:
  AUVXTimeMeanArray* m_pArray = nullptr;
  int m_Mode;
};

// The same with each record's Stokes products turned into the given combinations.
class AUVXTIRead_RL : public AUVXTIRead {
public:
  // mixes: not owned; null keeps the file's products.
  AUVXTIRead_RL(AUVXRead* reader, double start, double end, double length, AArray<AStokesMix>* mixes, int mode);

  void AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) override;

protected:
  AArray<AStokesMix>* m_pMixes;
  AUVXVisibility m_Mixed;
};
