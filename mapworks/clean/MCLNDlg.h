// The CLEAN dialog with the multi-scale engine. It keeps its own copy of the multi-scale record; automatic scales
// come back in it as the engine computed them.
#pragma once
#include "clean/ACleanDlg.h"
#include "clean/MCLNTransferRec.h"

struct AMultiCleanEngineRec;

class MCLNDlg : public ACleanDlg {
public:
  explicit MCLNDlg(CWnd* parent = nullptr);

  void SetMSParameters(MCLNTransferRec& rec);
  int Initialize() override;
  // Sets the engine up from the records and the window; 0 with the engine's reason when it cannot.
  int SetUpEngine();

  MCLNTransferRec msRec;
};
