// The imager's make-map sheet: the make-map pages, a page of baselines, channels and Stokes combination, and
// below the tabs the choice of the project the maps go to.
#pragma once
#include <memory>

#include <imaging/AMakeParDlg.h>
#include <interaction/tables/ABLSelectCmnWnd.h>
#include <interaction/tables/AMarkFreqTable.h>
#include <platcore/CStatic.h>
#include <platgui/CComboBox.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFreqs.h>

struct AIMMPar;

#define IDD_MM_PAGE3 1008
#define IDS_NO_MARK_FREQUENCIES 109
#define IDS_GENERATE_MAPS_IN 114

class AIMMPage3 : public CPropertyPage {
  DECLARE_DYNCREATE(AIMMPage3)
public:
  enum { IDD = IDD_MM_PAGE3, IDC_FREQS = 1009, IDC_BASELINES = 1011, IDC_STOKES = 1015 };
  AIMMPage3();
  ~AIMMPage3() override;

  // Takes the parameters (their zidFile open) and builds the antenna, channel and Stokes lists from the file.
  void SetParameters(AIMMPar& p, int freqSel);

  ABLSelectCmnWnd& Baselines() { return blWnd; }
  AMarkFreqTable& Freqs() { return freqTable; }
  CComboBox& Stokes() { return cbStokes; }

protected:
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  afx_msg void OnSelChangeStokes();
  DECLARE_MESSAGE_MAP()

  AIMMPar* params = nullptr;
  std::unique_ptr<AUVXAntenns> antennas;
  std::unique_ptr<AUVXFreqs> freqs;
  std::unique_ptr<AArray<AStokesMix>> mixes;
  ABLSelectCmnWnd blWnd;
  AMarkFreqTable freqTable;
  CComboBox cbStokes;
};

class AIMakeMapDlg : public AMakeParDlg {
  DECLARE_DYNAMIC(AIMakeMapDlg)
public:
  enum { IDC_SLOT = 102, IDC_SLOT_LABEL = 103 };
  enum { kDefaultSlot = 0, kNewSlot = 1, kCurrentSlot = 2 };
  explicit AIMakeMapDlg(CWnd* parent = nullptr);

  void SetParameters(AIMMPar& p, int freqSel, int slot);
  // The estimate over the page's baselines, channels and combination.
  void ShowEstimateBeam() override;

  AIMMPage3 page3mm;
  int slot = kDefaultSlot;
  AIMMPar* mmPar = nullptr;
  int freqSel = 1;
  CStatic slotLabel;
  CComboBox slotList;

protected:
  int CreateAddControl() override;
  BOOL OnInitDialog() override;
  afx_msg void OnSelChangeSlot();
  DECLARE_MESSAGE_MAP()
};
