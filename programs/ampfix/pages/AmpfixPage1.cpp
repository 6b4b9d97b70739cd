/*
 * Lets the user give each frequency setup a calibration text and decides whether the task can be
 * added or run. Setup fills marks and names to the same length, one element per setup, and the
 * table then edits both arrays in place. Check therefore reads the arrays and not the controls,
 * and works even if the page was never opened. Browsing and editing act on the table's selected
 * row.
 */
#include "pages/AmpfixPage1.h"

#include <algorithm>

#include <foundation/AFile.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>

#include "pages/ATXTEditDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage1, AmpfixPage)
  ON_BN_CLICKED(AmpfixPage1::IDC_BROWSE_FILE, OnBrowse)
  ON_BN_CLICKED(AmpfixPage1::IDC_EDIT_FILE, OnEdit)
END_MESSAGE_MAP()

namespace {
// Tests by really opening the file; it is closed again when f goes out of scope.
bool Readable(const CString& path) {
  AFile f;
  return !path.IsEmpty() && f.Open(path, 0) != 0;
}
}  // namespace

AmpfixPage1::AmpfixPage1() : AmpfixPage(IDD_PAGE1, 1) {}

int AmpfixPage1::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  if (file) m_fqTbl.Init(*file, -1);
  const int n = m_fqTbl.GetFreqSels();
  // Names and marks grow by the same n, so index i means the same setup in both and in m_fqTbl.
  m_names.GrowBy(n, 0);
  m_use.GrowBy(n);
  for (int i = 0; i < n; ++i) m_use(i, 1);
  return 1;
}

BOOL AmpfixPage1::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  if (!m_file) return FALSE;
  m_table.SetParameters(&m_use, &m_names, &m_fqTbl);
  m_table.UpDateControl("", this, IDC_SETUPS, WS_CHILD | WS_TABSTOP | WS_BORDER);
  return TRUE;
}

int AmpfixPage1::SelectedSetup() {
  const int n = std::min(m_names.count(), m_fqTbl.GetFreqSels());
  if (n == 0) return -1;
  // Turns the table's 1-based row into an index and pulls a row outside the table to the nearest
  // end: with 3 setups, row 0 gives 0 and row 5 gives 2.
  return std::clamp((int)m_table.getSelectRect().anchorRow, 1, n) - 1;
}

int AmpfixPage1::Check(int showMessages) {
  const int n = std::min({m_names.count(), m_use.count(), m_fqTbl.GetFreqSels()});
  int used = 0;
  for (int i = 0; i < n; ++i) used += m_use(i);
  // This comes first because with no setup marked the loop below would find no fault and accept
  // the page.
  if (used == 0) {
    if (showMessages) AfxMessageBox("Not found selected frequency ID.", MB_OK);
    return 0;
  }
  for (int i = 0; i < n; ++i)
    if (m_use(i) && !Readable(m_names(i))) {
      if (showMessages) {
        AfxMessageBox("Invalid text calibration file name", MB_OK);
        if (m_table.m_hWnd) {
          // Row i + 1 because the table counts from 1; column 3 holds the path.
          m_table.SetSelectOneCell(i + 1, 3);
          m_table.SetFocus();
        }
      }
      // The first unreadable text ends the check, so the user sees one message at a time.
      return 0;
    }
  return 1;
}

void AmpfixPage1::OnBrowse() {
  const int r = SelectedSetup();
  if (r < 0) return;
  // Starts the dialog in the folder of the present text; the name itself is replaced by a
  // wildcard.
  CString path = getfPath(m_names(r)) + "*.*";
  if (!fnFileDialog1(path, "Calibration text file (*.*)|*.*", "Open Calibration text file", true, "txt",
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
    return;
  m_names(r) = path;
  if (m_table.m_hWnd) m_table.Invalidate(FALSE);
}

void AmpfixPage1::OnEdit() {
  const int r = SelectedSetup();
  if (r < 0) return;
  const CString path = m_names(r);
  // Tested again here, since the file may have gone since it was chosen, and the editor would open
  // empty without a message.
  if (!Readable(path)) {
    AfxMessageBox("It is impossible to open file : " + path, MB_OK);
    return;
  }
  ATXTEditDlg dlg(path, this);
  dlg.DoModal();
}
