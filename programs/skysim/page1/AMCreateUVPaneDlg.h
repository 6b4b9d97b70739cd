// The work dialog of "Create": the UV coverage on its worker, the UV-plane dialog to accept it, then the
// simulated ZID file.
#pragma once
#include "model/AMObsPar.h"
#include "pages/AMFillWorkDlg.h"

class AMCreateUVPaneDlg : public AMFillWorkDlg {
public:
  AMCreateUVPaneDlg(AMObsPar* observation, AMTlscInfoArray* tlscCatalogue, CWnd* parent = nullptr)
      : AMFillWorkDlg(parent), obs(observation), catalogue(tlscCatalogue) {}

  AMObsPar* obs;
  AMTlscInfoArray* catalogue;  // not used by the calculation

protected:
  int Working() override;
};
