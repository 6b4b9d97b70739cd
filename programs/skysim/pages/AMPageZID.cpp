/*
 * Holds an input and an output ZID path and shows them in two labels. zidIn and zidOut are the
 * master copies: code that changes them calls ShowPaths to bring the labels up to date. TimeStepOK
 * and Telescopes read an already open file and serve the header's templates, which compare it with
 * a page's rows.
 */
#include "pages/AMPageZID.h"

#include <memory>

#include <colour/HLS.h>
#include <foundation/FilePath.h>
#include <platgui/CFileDialog.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXTable.h>

#include "app/SkysimText.h"
#include "res/resource.h"

// Pairs of a label and a pattern, separated by bars; the double bar ends the list.
const char AMPageZID::kZidFilter[] = "Qel ZID-file (*.ZID)|*.zid|All files (*.*)|*.*||";
const char AMPageZID::kCantOpen[] = "Can`t open Input ZID-File. Please select valid file.";
const char AMPageZID::kBadStep[] = "Integration time of the file must be positive.";
const char AMPageZID::kOtherTelescopes[] = "The telescopes of the file differ from the table. Choose the input again.";

BEGIN_MESSAGE_MAP(AMPageZID, CDialog)
  ON_BN_CLICKED(IDC_OUT_BROWSE, OnOutBrowse)
END_MESSAGE_MAP()

CString AMPageZID::Section() const { return CString("SKYSIM") + sectionSuffix; }

void AMPageZID::SetTitle() {
  CWnd* top = m_hWnd ? GetTopLevelParent() : nullptr;
  // The input path stands first, also when it is empty.
  if (top && top != this) top->SetWindowText(zidIn + " (" + skysim::Text(task) + ") - Skysim");
}

void AMPageZID::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IN_PATH, inLabel);
  DDX_Control(pDX, IDC_OUT_PATH, outLabel);
}

BOOL AMPageZID::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the labels; their colours can be set only
  // after it.
  CDialog::OnInitDialog();
  inLabel.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  outLabel.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  ShowPaths();
  return TRUE;
}

void AMPageZID::ShowPaths() {
  // Paths may be set before the window exists; OnInitDialog shows them later.
  if (!m_hWnd) return;
  SetDlgItemText(IDC_IN_PATH, zidIn);
  SetDlgItemText(IDC_OUT_PATH, zidOut);
}

CString AMPageZID::ChooseInput() {
  CFileDialog dlg(TRUE, "*.zid", getfPath(zidIn) + ".zid", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kZidFilter, this);
  return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

void AMPageZID::OnOutBrowse() {
  CFileDialog dlg(FALSE, "*.zid", zidOut, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kZidFilter, this);
  if (dlg.DoModal() != IDOK) return;
  zidOut = dlg.GetPathName();
  ShowPaths();
}

bool AMPageZID::TimeStepOK(AUVXFile& file) {
  AUVXHeader h(file);
  return h.minTimeStep > 0;
}

bool AMPageZID::Telescopes(AUVXFile& file, AArray<int>& numbers, AObjArray<CString>& names) {
  // The pointer frees the table on each return.
  std::unique_ptr<AUVXTable> t(file.GetTable("AN"));
  if (!t) return false;
  AUVXAntenns an;
  an.Init(*t);
  for (int i = 0; i < an.count(); ++i) {
    // Entries keep the file's order, and SameTelescopes compares them by index, so the same
    // telescopes in another order count as different.
    numbers.Add(an(i).number);
    names.Add(an(i).Name());
  }
  return true;
}
