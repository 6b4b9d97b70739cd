// "CLEAN view" (template 133): the restored term-0 map and the term-0 residual of a paused CLEAN, side by
// side; "Continue" resumes it, "Stop" stops it.
#pragma once
#include <foundation/AMatrix.h>
#include <platgui/CDialog.h>
#include <zid/TMnMx.h>

#include "MultibandAxisWnd.h"

class MultibandClnShowDlg : public CDialog {
public:
  explicit MultibandClnShowDlg(CWnd* parent = nullptr);

  // The two maps (kept by the caller while the dialog runs) with the ranges of dirty map 0; the restored
  // map is shown with its own value range.
  void SetMaps(AMatrix<float>* restored, AMatrix<float>* residual, const TMinMax& range);

  AMatrix<float>* Restored() const { return restored_; }
  AMatrix<float>* Residual() const { return residual_; }

  MultibandAxisWnd left, right;

protected:
  BOOL OnInitDialog() override;

  AMatrix<float>* restored_ = nullptr;
  AMatrix<float>* residual_ = nullptr;
  TMinMax range_;
};
