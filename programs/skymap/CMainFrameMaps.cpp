// The map commands of the main frame: colour, contour and colour-with-contour maps of the file selected in the
// workspace, the parts of complex grids, the colour and level types with the bar's drop-down menus, the palette
// and the transfer functions, intersection, printing of the window set, and when CLEAN and MME are offered.
#include <cctype>
#include <cstdlib>

#include <foundation/FilePath.h>
#include <axes/ABAxis.h>
#include <frames/AChildWndList.h>
#include <maps/Framekit_CrossSecWnd.h>
#include <maps/Framekit_PrjMapWnd.h>
#include <platcore/CWinApp.h>
#include <platcore/files.h>
#include <platgui/CMenu.h>
#include <platgui/winapi.h>
#include <print/AMDIPrintOut.h>
#include <print/APrinter.h>
#include <windows/AAxisWnd.h>

#include "CMainFrame.h"
#include "maps/AIColLev.h"
#include "maps/AIFnDlgs.h"
#include "maps/AIMapWnd.h"
#include "maps/AIntersect.h"
#include "res/resource.h"

namespace {

// The whole text as a base-10 integer (blanks around it allowed); false when it is none. An empty text reads 0.
bool readWholeInt(const CString& text, long& value) {
  // Trims blanks at both ends, checks each remaining character and only then converts, so text
  // such as "12a" is refused as a whole instead of being read as 12.
  std::string s = text.str();
  size_t a = 0, b = s.size();
  while (a < b && std::isspace((unsigned char)s[a])) ++a;
  while (b > a && std::isspace((unsigned char)s[b - 1])) --b;
  s = s.substr(a, b - a);
  value = 0;
  if (s.empty()) return true;
  size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  // A lone sign has no digits and is refused. At most 9 digits are accepted, so the largest value
  // is 999999999, which fits a 32-bit long and cannot overflow in strtol.
  if (i == s.size() || s.size() - i > 9) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (!std::isdigit((unsigned char)s[k])) return false;
  value = std::strtol(s.c_str(), nullptr, 10);
  return true;
}

// The file name with its extension.
CString fileNameOf(const CString& path) { return getfName(path) + getfExt(path); }

}  // namespace

// ---------------------------------------------------------------- the selection
const AIFileItem* CMainFrame::SelectedFile(int* number) const {
  // Before the tree window exists the code is -1, the same as no selection.
  const int code = m_wndTree.m_hWnd ? m_wndTree.GetSelection() : -1;
  if (code < 0) return nullptr;
  const int m = SelectionMain(code), k = SelectionFile(code);
  // The selection code is split into a project index and a file index, and both are checked
  // against the workspace before use. The number is written only on success, so callers preset it.
  // The result points at the item held by m_Work and is meant for immediate use, not for keeping
  // across a rescan.
  if (m < 0 || m >= m_Work.count() || k < 0 || k >= m_Work(m).FileCount()) return nullptr;
  if (number) *number = m_Work(m).number;
  return &m_Work(m).File(k);
}

// Puts the selected file's origin before the window's own title. A file of project 3 gives "[3] ",
// its kind title, " - " and the own title; a file of the external group shows its title in
// brackets instead; with no file selected the own title stands alone.
CString CMainFrame::MapWindowTitle(const CString& own) const {
  int number = -1;
  const AIFileItem* f = SelectedFile(&number);
  if (!f) return own;
  if (number == kExternalGroupNumber) return "External [" + f->title + "] - " + own;
  CString n;
  n.Format("[%d] ", number);
  return n + MapKindTitle(f->kind) + " - " + own;
}

// Reads the level count from the edit box and returns 1 to 32, or -1 when the text is unusable.
// With report set, the user also gets a message and the focus is put back in the box. Callers that
// open contour windows stop on -1.
int CMainFrame::GetContourCount(BOOL report) {
  CString text;
  if (m_edLevels.m_hWnd) m_edLevels.GetWindowText(text);
  long n = 0;
  const char* message = nullptr;
  // An empty or absent edit box reads as 0 and so gets the range message, not the integer one.
  // "abc" gets the first message, "40" the second, and "12" returns 12.
  if (!readWholeInt(text, n))
    message = "Please enter an integer";
  else if (n < 1 || n > 32)
    message = "Please enter an integer between 1 and 32";
  if (!message) return (int)n;
  if (report) {
    AfxMessageBox(message);
    if (m_edLevels.m_hWnd) {
      // The whole text is selected so that the next keystroke replaces the rejected value.
      m_edLevels.SetSel(0, -1);
      m_edLevels.SendMessage(EM_SCROLLCARET);
      m_edLevels.SetFocus();
    }
  }
  return -1;
}

// Returns 1 only when a project is selected and its files of kinds 3 and 4 both exist. The disk is
// asked at each call, so the commands follow the files without any stored state.
int CMainFrame::CleanAvailable() const {
  const int number = SelectedProjectNumber();
  if (number < 0) return 0;
  const CString prefix = WorkFolderPrefix();
  return plat::fileExists(prefix + ProjectFileName(number, 3)) && plat::fileExists(prefix + ProjectFileName(number, 4))
             ? 1
             : 0;
}

// ---------------------------------------------------------------- opening the windows
AChildFrame* CMainFrame::OpenMapWindow(AIColorMapWnd* w) {
  return OpenChildWindow(w, MapWindowTitle(w->title));
}

AChildFrame* CMainFrame::OpenMapWindow(AICColorMapWnd* w) {
  return OpenChildWindow(w, MapWindowTitle(w->title));
}

// Shows the first submenu of a menu resource just under a button of the map bar. The button is
// given by its position on the bar, not by its command id, and its rectangle must be turned into
// screen coordinates because TrackPopupMenu expects those. The chosen command goes to the owner.
void CMainFrame::PopupBelow(UINT menuId, int buttonIndex, UINT flags, CWnd* owner) {
  CRect r;
  m_wndMapBar.GetItemRect(buttonIndex, &r);
  m_wndMapBar.ClientToScreen(&r);
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN | flags, r.left, r.bottom + 1, owner);
}

// Returns 1 when a window was opened or the part menu was shown, and 0 when no existing file is
// selected or the window fails to open.
int CMainFrame::OpenColorMap() {
  const AIFileItem* f = SelectedFile();
  if (!f || !plat::fileExists(f->path)) return 0;
  int number = -1;
  SelectedFile(&number);
  // Files of kinds 1 and 2 in a project need a choice of part first. The menu only asks;
  // OnColorPart opens the window when a part is chosen. Files of the external group skip this and
  // open directly.
  if ((f->kind == 1 || f->kind == 2) && number < kExternalGroupNumber) {
    PopupBelow(IDR_COLOR_PART_MENU, 0, TPM_RIGHTBUTTON, this);
    return 1;
  }
  auto* w = new AIColorMapWnd;
  w->SetParameters(f->path, m_nColorType == 0 ? 1 : 0, &m_ColorOP);
  return OpenMapWindow(w) ? 1 : 0;
}

int CMainFrame::OpenContourMap() {
  const AIFileItem* f = SelectedFile();
  if (!f || !plat::fileExists(f->path)) return 0;
  int number = -1;
  SelectedFile(&number);
  // Only kind 1 asks for a part here, while the colour map asks for kinds 1 and 2.
  if (f->kind == 1 && number < kExternalGroupNumber) {
    PopupBelow(IDR_CONTOUR_PART_MENU, 2, TPM_RIGHTBUTTON, this);
    return 1;
  }
  // The count is read after the part menu branch because OnContourPart reads it itself; reading it
  // earlier would report a bad value before the menu appears.
  const int n = GetContourCount(TRUE);
  if (n <= 0) return 0;
  auto* w = new AILevelMapWnd;
  // Level type 0 passes a null colour function, any other type passes the frame's own.
  w->SetParameters(f->path, n, &m_LevelOP, m_nLevelType != 0 ? &m_ColorOP : nullptr);
  return OpenMapWindow(w) ? 1 : 0;
}

void CMainFrame::OnColorMap() { OpenColorMap(); }

void CMainFrame::OnContourMap() { OpenContourMap(); }

BOOL CMainFrame::OnColorPart(UINT id) {
  const AIFileItem* f = SelectedFile();
  if (!f || !plat::fileExists(f->path)) return TRUE;
  auto* w = new AICColorMapWnd;
  // The menu ids of the parts are consecutive, so the distance from the first id is the part
  // number: the first entry gives 0, the second 1.
  w->SetParameters(f->path, m_nColorType == 0 ? 1 : 0, (int)(id - ID_COLOR_PART_FIRST), &m_ColorOP);
  OpenMapWindow(w);
  return TRUE;
}

BOOL CMainFrame::OnContourPart(UINT id) {
  // The level count is checked before the file, so a bad count is reported even when no file can
  // be opened.
  const int n = GetContourCount(TRUE);
  if (n <= 0) return TRUE;
  const AIFileItem* f = SelectedFile();
  if (!f || !plat::fileExists(f->path)) return TRUE;
  auto* w = new AICLevelMapWnd;
  w->SetParameters(f->path, n, (int)(id - ID_CONTOUR_PART_FIRST), &m_LevelOP, m_nLevelType != 0 ? &m_ColorOP : nullptr);
  OpenMapWindow(w);
  return TRUE;
}

int CMainFrame::OpenColorContourMap() {
  const AIFileItem* f = SelectedFile();
  if (!f) return 0;
  const int n = GetContourCount(TRUE);
  if (n <= 0) return 0;
  // Works on a copy of the remembered parameters. Both file names are replaced by the selected
  // file, so only the other settings carry over from the last use, and Cancel changes nothing.
  AIColLevParam par = m_ColLevParam;
  par.items[0].file = par.items[1].file = f->path;
  AIColLevDlg dlg(this);
  dlg.SetParameters(&par, &m_ColorOP, &m_LevelOP);
  if (dlg.DoModal() != IDOK) return 0;
  m_ColLevParam = par;
  auto* w = new AIColorLevelMapWnd;
  w->SetParameters(par, n, &m_ColorOP, &m_LevelOP);
  const CString title =
      "Color&Contour maps (" + fileNameOf(par.items[0].file) + ", " + fileNameOf(par.items[1].file) + ")";
  return OpenChildWindow(w, title) ? 1 : 0;
}

void CMainFrame::OnColorContourMap() { OpenColorContourMap(); }

AChildFrame* CMainFrame::OpenCrossSection(const CString& path, const CString& title, const CString& xName,
                                          const CString& yName, const CString& description, int degree) {
  auto* w = new Framekit_CrossSecWnd;
  w->SetParameters(path, description, degree);
  // The axis names are set on the window's own axis before the child frame is opened, so the names
  // are in place when the window first appears.
  w->GetAxis()->setNameOX(xName);
  w->GetAxis()->setNameOY(yName);
  return OpenChildWindow(w, "CrossSecton, " + title);
}

AChildFrame* CMainFrame::OpenProjection(ABAxis* axis, const CString& title) {
  auto* w = new Framekit_PrjMapWnd;
  w->SetAxis(axis);
  w->text = title;
  return OpenChildWindow(w, "Projection, " + title);
}

AChildFrame* CMainFrame::OpenComplexProjection(ABAxis* axis, const CString& title) {
  auto* w = new AICPrjMapWnd;
  w->SetAxis(axis);
  w->text = title;
  return OpenChildWindow(w, title);
}

// ---------------------------------------------------------------- colour and level types
BOOL CMainFrame::OnColorType(UINT id) {
  const int type = id == ID_COLOR_TYPE_COLOR ? 1 : 0;
  // The bar image is changed only when the type really changes. The type itself is read when a
  // colour map is opened.
  if (type != m_nColorType) {
    m_nColorType = type;
    SetColorTypeImage();
  }
  return TRUE;
}

BOOL CMainFrame::OnLevelType(UINT id) {
  const int type = id == ID_LEVEL_TYPE_COLOUR ? 1 : 0;
  if (type != m_nLevelType) {
    m_nLevelType = type;
    SetColorTypeImage();
  }
  return TRUE;
}

// Handles the arrows of the colour and contour buttons: it picks the type menu for the pressed
// button, marks the current type and shows the menu below the button. Items other than these two
// are ignored.
void CMainFrame::OnMapBarDropDown(NMHDR* hdr, LRESULT* result) {
  auto* n = (NMTOOLBAR*)hdr;
  // Set before the first return, so that the toolbar gets a defined answer on every path.
  if (result) *result = TBDDRET_DEFAULT;
  const bool color = n->iItem == ID_COLOR_MAP;
  if (!color && n->iItem != ID_CONTOUR_MAP) return;
  CMenu menu;
  if (!menu.LoadMenu(color ? IDR_COLOR_TYPE_MENU : IDR_LEVEL_TYPE_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // The two menus list their entries in opposite order. Colour type 1 marks position 0 and type 0
  // marks position 1, while level type 0 marks position 0 and other level types position 1.
  const UINT mark = color ? (m_nColorType == 1 ? 0 : 1) : (m_nLevelType != 0 ? 1 : 0);
  popup->CheckMenuRadioItem(0, 1, mark, MF_BYPOSITION);
  CRect r;
  // This rectangle is looked up by command id, unlike the one in PopupBelow, which takes a button
  // index.
  m_wndMapBar.GetToolBarCtrl().GetRect((int)n->iItem, &r);
  m_wndMapBar.ClientToScreen(&r);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left, r.bottom + 1, AfxGetMainWnd());
}

// ---------------------------------------------------------------- palette and transfer functions
void CMainFrame::OnSelectPalette() {
  AIPalSelDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  // The palette is shared by the open windows, so each child that is an axis window is redrawn;
  // empty list entries and other kinds of window are skipped.
  for (int i = 0; i < m_ChildList.count(); ++i)
    if (AMDIChildFrame* frame = m_ChildList(i))
      if (auto* w = dynamic_cast<AAxisWnd*>(frame->GetChild())) w->RefreshWindow();
}

void CMainFrame::OnColorFunction() {
  // The dialog changes a copy. On OK the copy is assigned into the member, which keeps its
  // address, the one that the map windows were given.
  AAxisColorOP op = m_ColorOP;
  AIColorFnDlg dlg(this);
  dlg.SetParameters(&op);
  if (dlg.DoModal() == IDOK) m_ColorOP = op;
}

void CMainFrame::OnContourFunction() {
  const int n = GetContourCount(TRUE);
  if (n <= 0) return;
  AAxisLevelOP op = m_LevelOP;
  // The copy gets the count from the edit box and its levels are built over the fixed range -0.5
  // to 1.0, since no particular map is involved. OK stores the function together with that count.
  op.SetPlusLevels(n);
  op.ConstructfnMap(TMnMx(-0.5, 1.0));
  AIContourFnDlg dlg(this);
  dlg.SetParameters(&op);
  if (dlg.DoModal() == IDOK) m_LevelOP = op;
}

// ---------------------------------------------------------------- the window set
void CMainFrame::OnIntersect() {
  if (m_ChildList.count() < 1) return;
  AIntersect dlg(this);
  dlg.SetParameters(&m_ChildList, &m_ColorOP, &m_LevelOP);
  dlg.DoModal();
}

void CMainFrame::OnPrintWindows() {
  APrinter printer(AfxGetApp());
  AMDIPrintOut out("privet");
  out.SetParameters(&m_ChildList);
  printer.Printing(&out);
}

void CMainFrame::OnUpdateCleanCommands(CCmdUI* ui) {
  // the frequency selector of the ZID bar shares its id with MME: it is no command
  if (ui->m_pOther && ui->m_pOther->m_hWnd == m_cbFreqSel.m_hWnd) return;
  ui->Enable(CleanAvailable());
}
