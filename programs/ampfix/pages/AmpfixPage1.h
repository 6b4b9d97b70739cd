// The page of task kind 1, "Text file calibration" (template 129): the input's frequency setups, each with a use
// mark and the calibration text of that setup, "Browse..." and "Edit..." for the selected setup's text.
#pragma once
#include <foundation/ABitArray.h>
#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AUVXFqTbl.h>

#include "pages/AmpfixFqIDFNameTbl.h"
#include "pages/AmpfixPage.h"

class AmpfixPage1 : public AmpfixPage {
public:
  enum { IDC_BROWSE_FILE = 1003, IDC_EDIT_FILE = 1005, IDC_SETUPS = 1018 };
  AmpfixPage1();

  // Keeps the file; every setup that a source uses, marked, without a text. Always 1.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // 0 when no setup is marked or the text of a marked one cannot be opened (with showMessages: said, and that
  // setup's text cell selected); else 1.
  int Check(int showMessages);
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

  AUVXFile* m_file = nullptr;
  AUVXFqTbl m_fqTbl;
  AObjArray<CString> m_names;
  ABitArray m_use;
  AmpfixFqIDFNameTbl m_table;
  AUVXSources* m_sources = nullptr;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnBrowse();
  afx_msg void OnEdit();
  DECLARE_MESSAGE_MAP()

private:
  int SelectedSetup();  // 0-based, -1 without setups
};
