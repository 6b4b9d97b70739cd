/*
 * Adapts the suite's map classes to the conversions in fitsimage and returns their status codes.
 * Both converters check their arguments first, then wrap the caller's stop flag and progress
 * control in a KitReport; writing an image also wraps the matrix as a row source and copies the
 * header into a plain record.
 */
#include "kit/ConvKit.h"

#include <cstdio>
#include <cstring>

#include <platcore/CProgressCtrl.h>

#include "kit/MapFileTarget.h"

namespace {

// Sends the percentage when it changes and reads the caller's stop flag.
class KitReport : public ConvReport {
public:
  KitReport(int* cancel, CProgressCtrl* progress) : cancel_(cancel), progress_(progress) {}
  void Message(const std::string&) override {}
  void FitsError(int) override {}
  void Progress(int percent) override {
    if (progress_ && percent != last_) progress_->SetPos(percent);
    last_ = percent;
  }
  bool Cancelled() override { return cancel_ && *cancel_ != 0; }

private:
  int* cancel_;
  CProgressCtrl* progress_;
  // No percentage equals -1, so a first report of 0 is sent too.
  int last_ = -1;
};

class MatrixRows : public MapRows {
public:
  explicit MatrixRows(const AMatrix<float>& m) : m_(m) {}
  bool Row(int row, float* values) override {
    std::memcpy(values, m_.row((unsigned)row), m_.columns() * sizeof(float));
    return true;
  }
  std::string Source() const override { return "matrix"; }

private:
  // A reference, not a copy: the caller's matrix must outlive this object.
  const AMatrix<float>& m_;
};

}  // namespace

int MTRXtoFTS(const AMapHeader& header, const TMinMax& range, const AMatrix<float>& matrix, const char* path,
              int* cancel, CProgressCtrl* progress) {
  if (!path || !*path) return kConvCantCreate;
  // An empty matrix is refused before its row and column counts reach the header record.
  if (matrix.rows() == 0 || matrix.columns() == 0 || !matrix.lpMatrix()) return kConvBadMap;
  KitReport report(cancel, progress);
  MatrixRows rows(matrix);
  FitsMapHeader h = FitsHeaderOf(header, range, (int)matrix.rows(), (int)matrix.columns());
  return fitsimage::ExmToFitsImage(h, rows, path, report);
}

int FTStoEXM(const char* input, const char* output, int* cancel, CProgressCtrl* progress) {
  if (!input || !*input) return kConvCantOpenInput;
  if (!output || !*output) return kConvCantCreate;
  KitReport report(cancel, progress);
  AMapFileTarget target;
  return fitsimage::FitsImageToExm(input, output, target, report);
}

void GetStatusStr(int status, char* text) {
  if (!text) return;
  std::snprintf(text, 256, "%s", fitsimage::StatusText(status).c_str());
}
