// Multi-scale CLEAN: components of several sizes (scales), each a normalised kernel (a point
// for scale 0, a paraboloid cap or a Gaussian otherwise). Every image an iteration needs is made
// once at set-up by FFT convolution; an iteration then subtracts shifted copies of them and
// searches the peaks, scale by scale in parallel on the engine's task pool.
#pragma once
#include <cstdint>
#include <vector>

#include "clean/ABitMatrixWrapper.h"
#include "clean/AClean.h"
#include "clean/ArgmaxMatrixTemplate.h"
#include "clean/MatrixView.h"
#include "clean/TaskPool.h"
#include "platcore/CString.h"

struct AMultiCleanEngineRec : ACleanEngineRec {
  std::vector<double> scales{-1};  // pixels; exactly one negative value: automatic scales
  double beta = 0.6;
};

struct ScaleItem {
  double scale = 0;  // pixels
  double bias = 1;
  MatrixView kernel;  // sums to 1
};

struct Component {
  uint64_t scaleIndex = 0;
  int32_t row = 0, col = 0;
  double flux = 0;
};

class MultiClean : public AClean {
public:
  enum : uint32_t {
    kParaboloid = 0x10,     // paraboloid caps instead of Gaussians
    kLinearBias = 0x20,     // linear scale bias; automatic scales give the default list
    kNoBeamNorm = 0x40,     // every normalisation factor 1
    kTaperedKernel = 0x80,  // kernels multiplied by the taper cos^2(pi x), |x| <= 0.5
    kFitBias = 0x200        // biases from the linear-programming subset search; default list
  };

  // threads: the most pool workers (0: everything on the driving thread).
  explicit MultiClean(int threads = 10);
  ~MultiClean() override;

  // Set-up with explicit scales and beta, or automatic scales; 1 done, 0 on an error, whose
  // text is then in `error` (and the run does not start). Starts again from the current
  // residual when called on an engine that has run; the restored matrix is kept.
  int SetMultiParameters(AMultiCleanEngineRec& rec);
  // Set-up through the base interface: automatic scales and beta 0.6.
  void SetParameters(ACleanEngineRec& rec) override;
  // Makes the zero restored matrix if there is none yet; returns 0 (the first peak is found
  // by the first subtraction).
  double Start() override;
  // Applies the component found last to every image and finds the next one.
  void SubtractBeam() override;
  // Components are applied by the next subtraction.
  void AddComponent() override {}

  static std::vector<double> DefaultScales() { return {0, 1, 2, 4, 8, 16, 32}; }
  // The automatic list for these flags, restoring kernel and map height; 0 when it needs a
  // kernel and has none.
  static int AutoScales(const AMatrix<float>* kernel, uint32_t flags, int rows, std::vector<double>& out);
  // The normalised kernel of a scale on this engine's canvas; empty when it does not fit.
  MatrixView ScaleKernel(double s) const;
  // Flux of the components applied so far, per scale.
  std::vector<double> FluxByScale() const;

  // The canvas of the images: twice the map along each axis, so that the beam of a component
  // reaches every pixel of the map at its true offset, not wrapped around. The map is the
  // canvas's top-left corner; the images are updated and searched there only.
  static uint64_t CanvasOf(int mapRows) { return mapRows > 0 ? 2 * (uint64_t)mapRows : 0; }
  uint64_t canvasRows = 0, canvasCols = 0;

  std::vector<double> scales;  // in use: sorted, clipped to the map
  double beta = 0.6;
  MatrixView beamView;                   // the beam's maximum on the canvas origin
  ArgmaxMatrixTemplate<float> residualMap;
  MatrixView kernelView;                 // the restoring kernel centred on the origin
  std::vector<ScaleItem> scaleItems;
  std::vector<std::vector<MatrixView>> crossBeams;  // beam smoothed by scales i and j
  std::vector<MatrixView> scaleBeams;               // beam smoothed by scale i
  std::vector<MatrixView> scaleKernels;             // restoring kernel smoothed by scale i
  std::vector<ArgmaxMatrixTemplate<float>> scaleResiduals;
  ABitMatrixWrapper packedWindow;
  std::vector<ABitMatrixWrapper> scaleWindows;  // per scale: the window less its kernel's border
  std::vector<Component> found;
  std::vector<double> beamNorm;
  // Per scale: its cross beam with itself at the centre, over the beam's peak (1 with flag
  // 0x40). A peak d of the scale's smoothed residual is the component d / selfCross.
  std::vector<double> selfCross;
  uint64_t applied = 0;  // components of `found` applied to the images
  CString error;

private:
  int fail(const char* text);
  int setUp(AMultiCleanEngineRec& rec);
  int makeScaleItems(const std::vector<double>& list);
  int makeScaleWindows();
  int scalePass();
  int pairPass();
  int setBiases();
  void clearImages();

  float beamMax_ = 0;
  // Declared last: the pool stops before the images its tasks use are released.
  TaskPool pool;
};
