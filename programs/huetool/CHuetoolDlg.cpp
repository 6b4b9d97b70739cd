/*
 * Runs the editing session for one palette. The strip and the reserved cells hold the colours,
 * m_parts the part numbers last loaded or written, and the number fields what the user has typed.
 * Loading or resetting fills this state and ShowPalette then brings the window up to date; the
 * save commands go through CheckParts, a file name if there is none, and WritePalette. IsModified
 * compares the fields with m_parts, so a load or save has to renew m_parts. New, Open and closing
 * go through AskSave before the palette is given up.
 */
#include "CHuetoolDlg.h"

#include <cstring>
#include <vector>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>

#include "HuetoolAboutDlg.h"
#include "res/resource.h"

namespace {

const char kFilter[] = "Qel palette (*.pal)|*.pal|All files (*.*)|*.*||";
const char kTitleTail[] = " - Qel palette editor";

}  // namespace

BEGIN_MESSAGE_MAP(CHuetoolDlg, CDialog)
  ON_WM_CLOSE()
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN_PAL, OnFileOpen)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS_PAL, OnFileSaveAs)
  ON_COMMAND(ID_APP_EXIT_PAL, OnAppExit)
  ON_COMMAND(ID_APP_ABOUT_PAL, OnAppAbout)
END_MESSAGE_MAP()

CHuetoolDlg::CHuetoolDlg(CWnd* parent) : CDialog(IDD_HUETOOL_DIALOG, parent) {
  icon_ = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

// The zero numbers get no range check here because a negative one means "none"; CheckParts tests
// them against their part.
void CHuetoolDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_COLOR_START, m_colorStart);
  DDV_MinMaxInt(pDX, m_colorStart, 0, kPaletteEntries - 1);
  DDX_Text(pDX, IDC_COLOR_END, m_colorEnd);
  DDV_MinMaxInt(pDX, m_colorEnd, 0, kPaletteEntries - 1);
  DDX_Text(pDX, IDC_COLOR_ZERO, m_colorZero);
  DDX_Text(pDX, IDC_GREY_START, m_greyStart);
  DDV_MinMaxInt(pDX, m_greyStart, 0, kPaletteEntries - 1);
  DDX_Text(pDX, IDC_GREY_END, m_greyEnd);
  DDV_MinMaxInt(pDX, m_greyEnd, 0, kPaletteEntries - 1);
  DDX_Text(pDX, IDC_GREY_ZERO, m_greyZero);
}

BOOL CHuetoolDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(icon_, TRUE);
  SetIcon(icon_, FALSE);
  if (menu_.LoadMenu(IDR_HUETOOL_MENU)) SetMenu(&menu_);
  ResetPalette();
  const DWORD style = WS_GROUP | WS_TABSTOP;
  // The reserved cells need consecutive control ids from IDC_RESERVED_FIRST on.
  for (int k = 0; k < kReservedColors; ++k) m_reserved[k].UpDateControl("", this, IDC_RESERVED_FIRST + k, style);
  m_markerColor.UpDateControl("", this, IDC_MARKER_COLOR, style);
  m_mouseColor.UpDateControl("", this, IDC_MOUSE_COLOR, style);
  m_strip.UpDateControl("", this, IDC_PAL_EDIT, style);
  m_view.UpDateControl("", this, IDC_PAL_VIEW, style);
  for (AColorShowEditWnd* w : {&m_markerColor, &m_mouseColor}) w->focusable = w->editable = 0;
  m_mouseColor.ShowWindow(SW_HIDE);
  if (CWnd* probe = GetDlgItem(IDC_MOUSE_TEXT)) probe->ShowWindow(SW_HIDE);
  // The defaults are on screen before the command-line file is read, so a file that fails leaves
  // an untitled default palette to work with.
  ShowPalette();
  if (!m_path.IsEmpty()) ReadPalette(m_path);
  m_strip.SetFocus();
  // FALSE tells the dialog manager that the focus has been set; TRUE would move it to the first
  // control.
  return FALSE;
}

// ---------------------------------------------------------------- state

void CHuetoolDlg::ResetPalette() {
  HuePalette p;
  DefaultPalette(p);
  for (int k = 0; k < kReservedColors; ++k) m_reserved[k].SetColor(p.reserved[k]);
  m_strip.markers = p.markers;
  m_strip.current = 0;
  m_strip.RebuildColors();
  m_parts = p.parts;
  m_fileName.Empty();
}

HPALETTE CHuetoolDlg::BuildPalette() {
  // LOGPALETTE already contains one entry, hence the count less one.
  std::vector<unsigned char> buf(sizeof(LOGPALETTE) + (kPaletteEntries - 1) * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x0300;
  lp->palNumEntries = kPaletteEntries;
  for (int i = 0; i < kPaletteEntries; ++i) {
    // Scale entries come first and the reserved colours follow, the same order as in the file.
    const COLORREF c = i < kScaleColors ? m_strip.ScaleColor(i) : m_reserved[i - kScaleColors].GetColor();
    lp->palPalEntry[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 1};
  }
  return CreatePalette(lp);
}

void CHuetoolDlg::ShowPalette() {
  m_view.SetPalette(BuildPalette());
  if (m_strip.m_hWnd) m_strip.Invalidate(FALSE);
  m_colorStart = m_parts.colorFirst;
  m_colorEnd = m_parts.colorLast;
  // m_parts keeps a zero point as an offset from the start, the field shows the entry itself:
  // start 20 with offset 30 shows 50. Negative values pass unchanged.
  m_colorZero = m_parts.colorZero >= 0 ? m_parts.colorFirst + m_parts.colorZero : m_parts.colorZero;
  m_greyStart = m_parts.greyFirst;
  m_greyEnd = m_parts.greyLast;
  m_greyZero = m_parts.greyZero >= 0 ? m_parts.greyFirst + m_parts.greyZero : m_parts.greyZero;
  if (m_hWnd) {
    UpdateData(FALSE);
    SetWindowText(Title());
  }
}

CString CHuetoolDlg::Title() const {
  return (m_fileName.IsEmpty() ? CString("Untitled") : getfName(m_fileName)) + kTitleTail;
}

// Reads the control directly, without the messages of UpdateData, so half-typed numbers can be
// looked at quietly. ok is only ever cleared, which lets one flag cover several reads.
int CHuetoolDlg::Field(int id, bool& ok) const {
  BOOL read = FALSE;
  int v = (int)GetDlgItemInt(id, &read, TRUE);
  if (!read) ok = false;
  return v;
}

BOOL CHuetoolDlg::IsModified() {
  if (m_strip.modified) return TRUE;
  for (AColorShowEditWnd& w : m_reserved)
    if (w.IsModify()) return TRUE;
  bool ok = true;
  const int cs = Field(IDC_COLOR_START, ok), ce = Field(IDC_COLOR_END, ok), cz = Field(IDC_COLOR_ZERO, ok);
  const int gs = Field(IDC_GREY_START, ok), ge = Field(IDC_GREY_END, ok), gz = Field(IDC_GREY_ZERO, ok);
  // A field that holds no number counts as a change, so the user is asked rather than losing the
  // entry.
  if (!ok) return TRUE;
  // The zero fields are turned back into offsets before comparing: fields 20 and 50 give 30, the
  // form m_parts uses.
  return cs != m_parts.colorFirst || ce != m_parts.colorLast || (cz >= 0 ? cz - cs : cz) != m_parts.colorZero ||
         gs != m_parts.greyFirst || ge != m_parts.greyLast || (gz >= 0 ? gz - gs : gz) != m_parts.greyZero;
}

BOOL CHuetoolDlg::CheckParts() {
  // UpdateData checks the ranges and shows its own message on failure; the tests below compare the
  // numbers with each other, and the first one that fails picks the message.
  if (!UpdateData(TRUE)) return FALSE;
  const char* message = nullptr;
  if (m_colorStart > m_colorEnd)
    message = "Start number for color palette part must be < end numer";
  else if (m_colorZero >= 0 && (m_colorZero < m_colorStart || m_colorZero > m_colorEnd))
    message = "Invalid zero number for color palette part";
  else if (m_greyStart > m_greyEnd)
    message = "Start number for grey palette part must be < end numer";
  else if (m_greyZero >= 0 && (m_greyZero < m_greyStart || m_greyZero > m_greyEnd))
    message = "Invalid zero number for grey palette part";
  if (!message) return TRUE;
  AfxMessageBox(message, MB_OK);
  return FALSE;
}

// ---------------------------------------------------------------- the file

BOOL CHuetoolDlg::WritePalette(const CString& path) {
  // Reads the fields afresh, so CheckParts must have passed before the call; its ranges also make
  // the numbers fit 16 bits.
  bool ok = true;
  const int cs = Field(IDC_COLOR_START, ok), ce = Field(IDC_COLOR_END, ok), cz = Field(IDC_COLOR_ZERO, ok);
  const int gs = Field(IDC_GREY_START, ok), ge = Field(IDC_GREY_END, ok), gz = Field(IDC_GREY_ZERO, ok);
  // Zero points as offsets from their starts; any negative one is "none".
  const APaletteParameters parts{(int16_t)cs, (int16_t)ce, (int16_t)(cz >= 0 ? cz - cs : -1),
                                 (int16_t)gs, (int16_t)ge, (int16_t)(gz >= 0 ? gz - gs : -1)};
  HuePalette p;
  std::memcpy(p.scale, m_strip.colors, sizeof p.scale);
  for (int k = 0; k < kReservedColors; ++k) p.reserved[k] = m_reserved[k].GetColor();
  p.parts = parts;
  p.markers = m_strip.markers;
  if (!WritePaletteFile(path, p)) {
    AfxMessageBox(CString("Can`t save palette in file: ") + path, MB_OK);
    return FALSE;
  }
  // Renewed only after the file is written, so a failed save still counts as modified.
  m_parts = parts;
  m_strip.modified = 0;
  return TRUE;
}

BOOL CHuetoolDlg::ReadPalette(const CString& path) {
  AFile f;
  if (!f.Open(path, 0x8000)) {
    AfxMessageBox(CString("Can`t open file: ") + path, MB_OK);
    return FALSE;
  }
  // The file is read into a local palette, so on any error the palette being edited stays as it
  // was.
  HuePalette p;
  switch (ReadPaletteFile(f, p)) {
    case PaletteRead::Palette: AfxMessageBox("err pal", MB_OK); return FALSE;
    case PaletteRead::Parts: AfxMessageBox("err par", MB_OK); return FALSE;
    case PaletteRead::Markers: AfxMessageBox("err marker", MB_OK); return FALSE;
    case PaletteRead::Ok: break;
  }
  std::memcpy(m_strip.colors, p.scale, sizeof p.scale);
  for (int k = 0; k < kReservedColors; ++k) m_reserved[k].SetColor(p.reserved[k]);
  m_parts = p.parts;
  m_strip.SetMarkers(p.markers);
  m_strip.modified = 0;
  m_fileName = path;
  ShowPalette();
  return TRUE;
}

void CHuetoolDlg::ClearReservedMarks() {
  for (AColorShowEditWnd& w : m_reserved) w.ClearModify();
}

bool CHuetoolDlg::AskFileName(bool open, CString& path) {
  // Saving proposes the current file; opening, or saving an untitled palette, proposes a name made
  // from the program's path.
  CString initial = !open && !m_fileName.IsEmpty() ? m_fileName : getExePath() + ".pal";
  CFileDialog dlg(open ? TRUE : FALSE, "pal", initial, OFN_HIDEREADONLY, kFilter, this);
  if (dlg.DoModal() != IDOK) return false;
  path = dlg.GetPathName();
  return !path.IsEmpty();
}

bool CHuetoolDlg::SaveTo(const CString& path) {
  // The name and title change only after a successful write, so a failed Save As keeps the former
  // file as the current one.
  if (!WritePalette(path)) return false;
  ClearReservedMarks();
  m_fileName = path;
  SetWindowText(Title());
  return true;
}

BOOL CHuetoolDlg::AskSave() {
  if (!IsModified()) return TRUE;
  const int answer = AfxMessageBox("Save changes to palette file?", MB_YESNOCANCEL);
  if (answer == IDCANCEL) return FALSE;
  if (answer == IDNO) return TRUE;
  // Refused numbers, a cancelled file dialog and a failed write all return FALSE, which stops the
  // caller before it drops the palette.
  if (!CheckParts()) return FALSE;
  CString path = m_fileName;
  if (path.IsEmpty() && !AskFileName(false, path)) return FALSE;
  return WritePalette(path);
}

// ---------------------------------------------------------------- commands

void CHuetoolDlg::OnFileNew() {
  if (!AskSave()) return;
  ResetPalette();
  ShowPalette();
}

void CHuetoolDlg::OnFileOpen() {
  CString path;
  // The file is chosen before the save prompt, so cancelling here changes nothing and asks
  // nothing.
  if (!AskFileName(true, path)) return;
  if (AskSave()) ReadPalette(path);
}

void CHuetoolDlg::OnFileSave() {
  if (!CheckParts()) return;
  CString path = m_fileName;
  if (path.IsEmpty() && !AskFileName(false, path)) return;
  SaveTo(path);
}

void CHuetoolDlg::OnFileSaveAs() {
  if (!CheckParts()) return;
  CString path;
  if (AskFileName(false, path)) SaveTo(path);
}

// Goes through WM_CLOSE so that the menu command gets the same save prompt as closing the window.
void CHuetoolDlg::OnAppExit() { SendMessage(WM_CLOSE); }

// OnOK and OnCancel are empty, so Enter and Escape do not end the dialog; it ends here, once
// AskSave agrees.
void CHuetoolDlg::OnClose() {
  if (AskSave()) EndDialog(IDCANCEL);
}

void CHuetoolDlg::OnAppAbout() {
  HuetoolAboutDlg about(this);
  about.DoModal();
}
