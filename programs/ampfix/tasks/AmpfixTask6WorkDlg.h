// The work of task kind 6 on "Progress" (template 142): the delay model of every antenna fitted per polarisation
// to the delays of the marked calibration sources' gain items, then the copy that corrects the "Apply to" sources.
#pragma once
#include <foundation/ABitArray.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/CString.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>

class AmpfixPage6GainArray;
class AUVXFile;
class AUVXSources;

class AmpfixTask6WorkDlg : public AThreadDialog {
public:
  explicit AmpfixTask6WorkDlg(CWnd* parent = nullptr);

  CString gainPath;
  AUVXSources* m_sources = nullptr;
  ABitArray* m_calMarks = nullptr;
  ABitArray* m_applyMarks = nullptr;
  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  int m_writeErrno = 0;  // the system's reason of a failed write of m_out
  AProgressCtrl m_progress;
  AStatic m_status;

  // The fit alone: gains loaded from the gain file and their systems solved, the "Apply to" marks in force
  // (into marks) and the items' source (-1: the record's own); 0 when the gain file cannot be read or a system
  // cannot be solved ("Atmosphere model cannot be solved").
  int Fit(AmpfixPage6GainArray& gains, ABitArray& marks, int& refSource);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
  void Status(const CString& text);
};
