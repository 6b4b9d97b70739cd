// The imaging engine of the invert step: its two map saves light the blocks of the dirty map and the beam.
#pragma once
#include <imaging/AMakeWork.h>

class ZorFFRun;

class ZorFFMakeWork : public AMakeWork {
public:
  explicit ZorFFMakeWork(ZorFFRun* owner) : owner_(owner) {}
  ~ZorFFMakeWork() override;

  int SaveBeamMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map) override;
  int SaveDirtyMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map) override;

private:
  ZorFFRun* owner_;
};
