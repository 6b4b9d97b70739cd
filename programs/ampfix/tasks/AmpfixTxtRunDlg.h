// The work of task kind 1 (template 138): the marked setups' records copied to the output, each setup's records
// calibrated in place from its calibration text (values times sqrt(SEFD1 SEFD2), SEFD = Tsys / (DPFU x g)),
// BUNIT "Jy", and a last pass that leaves out the records that could not be calibrated.
#pragma once
#include <cstdint>
#include <memory>

#include <foundation/ABitArray.h>
#include <foundation/AArray.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>
#include <zid/AWork2ZID.h>

#include "caltext/AmpfixCalText.h"

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;

class AmpfixTxtRunDlg : public AThreadDialog {
public:
  // in open for reading (the caller's); fqTbl, names and use the page's, read while the dialog runs.
  AmpfixTxtRunDlg(AUVXFile* in, const CString& outPath, AUVXFqTbl* fqTbl, AObjArray<CString>* names, ABitArray* use,
                  CWnd* parent = nullptr);
  ~AmpfixTxtRunDlg() override;

  // Calibrates one record of the setup whose text the parser holds; 0 when it cannot be calibrated.
  int CalibrateRecord(AUVXGroup& g, AUVXVisibility& v);
  BOOL DestroyWindow() override;

  AStatic m_status;
  AProgressCtrl m_progress;
  AUVXFile* m_in;
  CString m_outPath;
  CString m_shown;  // the output's name in messages (the chain's output rather than its scratch file)
  CString Shown() const { return m_shown.IsEmpty() ? m_outPath : m_shown; }
  AmpfixCalText m_parser;
  std::unique_ptr<AUVXAntenns> m_antennas;
  std::unique_ptr<AUVXSources> m_sources;
  AUVXHeader m_header;
  int32_t m_year = 0;
  int32_t m_nIFs = 1;
  int32_t m_nStokes = 1;
  AUVXFqTbl* m_fqTbl;
  AObjArray<CString>* m_names;
  ABitArray* m_use;
  // Records without a gain item for an antenna: the first is said, the others counted.
  int32_t m_withoutItem = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;

private:
  // The marked setups' records calibrated in place in out; 0 on failure or stop.
  int CalibrateSetups(AUVXFile& out);
};

// The first pass: the records of the marked setups.
class AmpfixZID2Work : public AWork2ZID {
public:
  AmpfixZID2Work(AmpfixTxtRunDlg* dlg, AUVXFile* in, AUVXFile* out);

protected:
  int Init() override;
  int Working(AUVXGroup& g, AUVXVisibility& v, int n) override;
  AmpfixTxtRunDlg* m_dlg;
};

// The last pass: the records whose flags byte is 0.
class AmpfixZID4Work : public AWork2ZID {
public:
  AmpfixZID4Work(AmpfixTxtRunDlg* dlg, AUVXFile* in, AUVXFile* out);

protected:
  int Working(AUVXGroup& g, AUVXVisibility& v, int n) override;
  AmpfixTxtRunDlg* m_dlg;
};
