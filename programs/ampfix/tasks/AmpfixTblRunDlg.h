// The work of task kind 2 (template 139): every record of the input calibrated from the input's "GC" (gain
// curves, sensitivities) and "TY" (Tsys series) tables, RR, LL, RL, LR and Stokes I, Q, U, V alike; records
// that cannot be calibrated (autocorrelations among them) are left out, BUNIT becomes "Jy".
#pragma once
#include <cstdint>
#include <memory>

#include <foundation/AArray.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>
#include <zid/AWork2ZID.h>

#include "caltext/AmpfixBLArray.h"
#include "caltext/AmpfixTlscItem.h"

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;

class AmpfixTblRunDlg : public AThreadDialog {
public:
  // in open for reading (the caller's).
  AmpfixTblRunDlg(AUVXFile* in, const CString& outPath, CWnd* parent = nullptr);
  ~AmpfixTblRunDlg() override;

  // The gain curves of the "GC" rows that belong to a setup of the file; 0 without the table.
  int ReadGC();
  // One Tsys series per antenna and setup (antenna-major) from the "TY" rows, in time order; rows with a
  // value not above 0 give no point. 0 without the table.
  int ReadTY();
  // 0 drops the record: flagged, an autocorrelation, or an antenna without a gain curve or Tsys series.
  int CalibrateRecord(AUVXGroup& g, AUVXVisibility& v);
  // The values of one record times the square roots of their SEFD products; 0 when the record's source or
  // a Tsys value cannot be had.
  int ApplyFactors(AUVXGroup& g, AUVXVisibility& v, const AmpfixTlscItem* curve[2], const AmpfixBLArray* tsys[2],
                   const int index[2]);
  BOOL DestroyWindow() override;

  AStatic m_status;
  AProgressCtrl m_progress;
  AUVXFile* m_in;
  CString m_outPath;
  CString m_shown;  // the output's name in messages (the chain's output rather than its scratch file)
  CString Shown() const { return m_shown.IsEmpty() ? m_outPath : m_shown; }
  std::unique_ptr<AUVXAntenns> m_antennas;
  AUVXHeader m_header;
  std::unique_ptr<AUVXSources> m_sources;
  int32_t m_year = 0;
  AObjArray<AmpfixTlscItem> m_gcItems;
  APtrArray<AmpfixBLArray*> m_tySeries;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
  int Run();
};

// The copy through CalibrateRecord.
class AmpfixZID3Work : public AWork2ZID {
public:
  AmpfixZID3Work(AmpfixTblRunDlg* dlg, AUVXFile* in, AUVXFile* out);

protected:
  int Init() override;
  int Working(AUVXGroup& g, AUVXVisibility& v, int n) override;
  AmpfixTblRunDlg* m_dlg;
};
