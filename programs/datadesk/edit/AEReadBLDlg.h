// The reader of the baseline tracks behind a progress window.
#pragma once
#include "edit/AEBLTDlg.h"
#include "interaction/dialogs/AThreadPrcDlg.h"

// The reader behind a progress window; its messages wait for the dialog's thread.
class AEReadBLDlg : public AThreadPrcDlg {
public:
  AEReadBLDlg(AUVXFile* file, int source, AArray<AEXYItem>* points, AArray<AEBLRange>* ranges,
              const ABaseLine* baselines, CWnd* parent = nullptr);

  TMinMax box;
  CString messages;

protected:
  int Working() override;

  AUVXFile* file_;
  int source_;
  AArray<AEXYItem>* points_;
  AArray<AEBLRange>* ranges_;
  const ABaseLine* baselines_;
};
