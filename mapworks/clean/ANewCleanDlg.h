// "Clean new": the two-term multi-frequency CLEAN of an intensity map and a spectral map with the dirty beam and
// two spectrally weighted beams, on the worker of a work dialog. The caller owns the maps and reads the component
// maps and residuals afterwards; IDOK when the run ended by itself, IDCANCEL when stopped or refused.
#pragma once
#include <cstdint>

#include <foundation/AMatrix.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <windows/AStatic.h>

class ANewCleanDlg : public AThreadDialog {
public:
  enum { IDD = 11080, IDC_ITERATION = 1050, IDC_EPSILON = 1051, IDC_SMALL = 1052 };
  explicit ANewCleanDlg(CWnd* parent = nullptr);
  ~ANewCleanDlg() override;

  int Working() override;
  // The inputs fit together: the maps of one size, beams holding every shift of a map offset around the centre of
  // beam0, a non-zero determinant; otherwise the reason.
  CString CheckInputs() const;

  AMatrix<float>* residual0 = nullptr;
  AMatrix<float>* residual1 = nullptr;
  AMatrix<float>* beam0 = nullptr;
  AMatrix<float>* beam1 = nullptr;
  AMatrix<float>* beam2 = nullptr;
  AMatrix<float>* comp0 = nullptr;
  AMatrix<float>* comp1 = nullptr;
  int32_t maxIterations = 2000;
  double threshold = -0.001;  // negative: a fraction of the first peak
  double unused = 0;
  double gain = 0.1;

  AStatic iterationText, epsilonText, smallText;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The figures of iteration i, from the worker.
  virtual void ShowIteration(int i, double peak);
};
