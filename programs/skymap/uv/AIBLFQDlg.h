// "Select parameters": the visibility display parameters of the views edited in place: baselines, channels,
// Stokes combination, SNR weighting, record sampling, the time window and the unit of (u, v, w).
#pragma once
#include <memory>

#include <interaction/tables/ABLSelectCmnWnd.h>
#include <interaction/tables/AMarkFreqTable.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>

#include "uv/UVWndIds.h"

class AUVXFreqs;
struct AIVisParam;

class AIBLFQDlg : public CDialog {
public:
  enum { IDD = IDD_AI_BLFQ };
  explicit AIBLFQDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  ~AIBLFQDlg() override;

  // The ZID file gives the antenna names and the Stokes list; freqs (the current setup's) and param are borrowed.
  void SetParameters(const CString& path, AUVXFreqs* freqs, AIVisParam* param);

  ABLSelectCmnWnd& Baselines() { return blWnd; }
  AMarkFreqTable& Freqs() { return freqTable; }
  const AArray<AStokesMix>* Mixes() const { return mixes.get(); }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDefault();
  DECLARE_MESSAGE_MAP()

  AIVisParam* param = nullptr;
  AUVXFreqs* freqs = nullptr;
  std::unique_ptr<AUVXAntenns> antennas;
  std::unique_ptr<AArray<AStokesMix>> mixes;
  ABLSelectCmnWnd blWnd;
  AMarkFreqTable freqTable;
  CComboBox cbStokes, cbShow, cbUnit;
};
