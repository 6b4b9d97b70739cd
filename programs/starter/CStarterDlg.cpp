/*
 * Shows eight picture buttons and starts a program for each click. The base OnInitDialog runs
 * DoDataExchange, which binds the buttons; only then can they receive their icons. The click
 * handlers all go through StartTool, which reports a failed start itself, so they drop its result.
 */
#include "CStarterDlg.h"

#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/winapi.h>

#include "StarterAboutDlg.h"
#include "res/resource.h"

namespace {

// The buttons in the order of the members; member k shows icon k + 1.
const int kButtonIds[8] = {IDC_IMAGER, IDC_EDITOR, IDC_MODEL, IDC_SELFCAL, IDC_CORRSCOPE, IDC_TABLEPEEK,
                           IDC_IMPORTER, IDC_EXPORTER};

}  // namespace

BEGIN_MESSAGE_MAP(CStarterDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_BN_CLICKED(IDC_IMAGER, OnImager)
  ON_BN_CLICKED(IDC_EDITOR, OnEditor)
  ON_BN_CLICKED(IDC_MODEL, OnModel)
  ON_BN_CLICKED(IDC_SELFCAL, OnSelfCalibration)
  ON_BN_CLICKED(IDC_CORRSCOPE, OnCorrscope)
  ON_BN_CLICKED(IDC_TABLEPEEK, OnTablepeek)
  ON_BN_CLICKED(IDC_IMPORTER, OnImporter)
  ON_BN_CLICKED(IDC_EXPORTER, OnExporter)
END_MESSAGE_MAP()

CStarterDlg::CStarterDlg(CWnd* parent) : CDialog(IDD_STARTER_DIALOG, parent) {
  icon_ = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

void CStarterDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // The ids come from the table because they do not count up in member order: IDC_MODEL (1014) is
  // third and IDC_SELFCAL (1013) fourth.
  for (int k = 0; k < 8; ++k) DDX_Control(pDX, kButtonIds[k], m_buttons[k]);
}

BOOL CStarterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CMenu* sys = GetSystemMenu(FALSE)) {
    CString about;
    // Without the text the menu gets neither the separator nor the item.
    if (plat::LoadResourceString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
      sys->AppendMenu(MF_SEPARATOR);
      sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SetIcon(icon_, TRUE);
  SetIcon(icon_, FALSE);
  for (int k = 0; k < 8; ++k) m_buttons[k].SetIcon(::LoadIcon(nullptr, MAKEINTRESOURCE(k + 1)));
  return TRUE;
}

void CStarterDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off: 0x0012
  // still matches 0x0010. A new command id must keep these bits zero.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    StarterAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

bool CStarterDlg::StartTool(const char* name) {
  // The name is appended directly, so the folder has to end with a separator.
  CString path = getExePath() + name;
  if (plat::StartProgram(path, {})) return true;
  AfxMessageBox("Can`t start program: " + path, MB_OK);
  return false;
}

void CStarterDlg::OnImager() { StartTool("skymap"); }
void CStarterDlg::OnEditor() { StartTool("datadesk"); }
void CStarterDlg::OnModel() { StartTool("skysim"); }
void CStarterDlg::OnSelfCalibration() { StartTool("iterimage"); }
void CStarterDlg::OnCorrscope() { StartTool("corrscope"); }
void CStarterDlg::OnTablepeek() { StartTool("tablepeek"); }
void CStarterDlg::OnImporter() { StartTool("importer"); }
void CStarterDlg::OnExporter() { StartTool("exporter"); }
