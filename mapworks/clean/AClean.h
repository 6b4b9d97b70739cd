// Image-plane (Hogbom) CLEAN of single-precision maps, one iteration per call.
#pragma once
#include <cstdint>

#include "foundation/ABitArray.h"
#include "foundation/AMatrix.h"

// What a driver hands to the engine. The matrices and the window stay the caller's.
struct ACleanEngineRec {
  AMatrix<float>* residual = nullptr;         // cleaned in place; its sizes are the engine's
  AMatrix<float>* dirtyBeam = nullptr;        // at least as large as the residual
  AMatrix<float>* components = nullptr;       // residual's size; component fluxes are added
  AMatrix<float>* restoringKernel = nullptr;  // spread around each component (flag 0x1), or null
  double gain = 0.1;
  double threshold = 0;                       // absolute, or a fraction of the first peak (0x100)
  ABitMatrix* window = nullptr;               // pixels where components may be found; null = all
  int32_t maxIterations = 5000;
  int32_t flags = 0;
};

class AClean {
public:
  enum : uint32_t {
    kKeepRestored = 0x1,       // spread every component with the kernel into `restored`
    kOwnWindow = 0x2,          // the engine made the window (set by Start only)
    kPositiveOnly = 0x4,       // negative pixels are never peaks, negative components not added
    kStopAtNegative = 0x8,     // stop as soon as the peak is negative
    kRelativeThreshold = 0x100 // Start multiplies the threshold by the magnitude of the first peak
  };

  AClean() = default;
  virtual ~AClean();
  AClean(const AClean&) = delete;
  AClean& operator=(const AClean&) = delete;

  virtual void SetParameters(ACleanEngineRec& rec);
  // Prepares the run and returns the first peak (also in `peak`).
  virtual double Start();
  // Subtracts the beam, scaled by gain x peak and moved to the peak, from the whole residual
  // and finds the next peak.
  virtual void SubtractBeam();
  virtual int IsStop();
  // Whether a window pixel of this value is left out of the peak search; an override may
  // change the value compared.
  virtual int IsSkipped(double* value);
  virtual void AddComponent();
  // Called after every iteration.
  virtual void OnIteration() {}
  // One iteration: 1 done, 0 when the stop test held (nothing done then).
  virtual int Iterate();

  // Iterates until the run ends by itself (1) or the flag is raised after an iteration (0).
  // At least one iteration is tried.
  int Run(int* stop);

  AMatrix<float>* beam = nullptr;
  AMatrix<float>* residual = nullptr;
  AMatrix<float>* restoringKernel = nullptr;
  double nextPeak = 0;
  AMatrix<float>* restored = nullptr;  // owned; only with kKeepRestored
  AMatrix<float>* components = nullptr;
  ABitMatrix* window = nullptr;        // owned with kOwnWindow
  int32_t iteration = 0;
  int32_t maxIterations = 0;
  int32_t peakRow = 0;
  int32_t peakCol = 0;
  int32_t kernelRows = 0;
  int32_t kernelCols = 0;
  int32_t nextRow = 0;
  int32_t nextCol = 0;
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t beamRows = 0;
  int32_t beamCols = 0;
  int32_t beamPeakRow = 0;
  int32_t beamPeakCol = 0;
  uint32_t flags = 0;
  double totalFlux = 0;
  double gain = 0;
  double peak = 0;
  double threshold = 0;

protected:
  // The literal per-pixel subtraction through the virtual IsSkipped. Engines whose class
  // overrides IsSkipped use it, as the override must see every pixel; all others, derived
  // classes too, take the vectorised loop, which gives the same residual and peak.
  void SubtractBeamPixelwise();
  void SubtractBeamFast();
  int KeepsBaseSkipHook();
  // Beam offsets of a map row or column after the one wrap-around; -1 = no beam there.
  int beamRowOf(int r, int dr) const;

  int usable_ = 0;  // the inputs fit together; otherwise Iterate does nothing
  int fastSkip_ = 0;
};
