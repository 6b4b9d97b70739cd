// Dialogs from templates (plat::res::DialogDef, looked up along the resource chain): modal with DoModal and
// EndDialog, modeless with Create; the dialog keys (Tab, arrows within a group, Enter for the default button,
// Esc for IDCANCEL, mnemonics), WM_SETFONT and WM_INITDIALOG on creation, dialog data exchange.
//
//   class AGroupDlg : public CDialog {
//   public:
//     AGroupDlg(CWnd* parent = nullptr) : CDialog(10015, parent) {}
//     int step = 1;
//   protected:
//     void DoDataExchange(CDataExchange* pDX) override {
//       DDX_Text(pDX, 1019, step);
//       DDV_MinMaxInt(pDX, step, 1, 64);
//     }
//     BOOL OnInitDialog() override { CDialog::OnInitDialog(); ...; return TRUE; }
//     DECLARE_MESSAGE_MAP()
//   };
//   AGroupDlg dlg;  if (dlg.DoModal() == IDOK) use(dlg.step);
//
// A dialog started on a worker thread is made and run by the GUI thread; the worker waits for it while it keeps
// pumping its own messages.
#pragma once
#include "platcore/CDataExchange.h"
#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"
#include "platgui/resources.h"

#define WC_DIALOG "#32770"

// The window procedure of dialog windows (what DefDlgProc does).
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog keys for a message of the dialog or its controls; TRUE when it was taken (do not dispatch it).
BOOL IsDialogMessage(HWND dlg, MSG* msg);
// Dialog units of the dialog to pixels.
BOOL MapDialogRect(HWND dlg, LPRECT rect);
// The previous or next control of the group of ctl (groups start at WS_GROUP), wrapping within the group.
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
// Creates a dialog window from a template: the controls, their font, then WM_INITDIALOG (lParam = param).
// The window is shown when the template says WS_VISIBLE. The object, when given, is bound before the first
// message. Null when the template is bad or a control class is unknown.
HWND CreateDialogFromTemplate(const plat::res::DialogDef& tmpl, HWND owner, LPARAM param = 0, CWnd* object = nullptr);

// The dialog-item calls of the window system.
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
UINT IsDlgButtonChecked(HWND dlg, int id);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
BOOL CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId);
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);

namespace plat {
// The base units of a dialog (pixels per 4 horizontal and 8 vertical dialog units).
SIZE DialogBaseUnits(HWND dlg);
// The template a dialog was made from (null for other windows).
const res::DialogDef* DialogTemplate(HWND dlg);
}  // namespace plat

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}
  explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally: IDOK, IDCANCEL or the EndDialog code; -1 when it could not be made.
  virtual INT_PTR DoModal();
  // Modeless: the dialog stays until DestroyWindow.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
  BOOL CreateIndirect(const plat::res::DialogDef* tmpl, CWnd* parent = nullptr);
  // Ends a modal dialog with the code (the window goes after the loop); a modeless one is hidden.
  void EndDialog(int result);

  virtual BOOL OnInitDialog();  // UpdateData(FALSE); TRUE: the first control gets the focus
  virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)
  virtual void OnSetFont(CFont*) {}

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* ctl);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
  BOOL IsModal() const { return m_bModal; }

  BOOL PreTranslateMessage(MSG* msg) override;

  UINT m_nIDHelp = 0;                  // the template id
  LPCSTR m_lpszTemplateName = nullptr;  // "#id" names are ids
  HINSTANCE m_hTemplateModule = nullptr;  // the module to take the template from; null: the resource chain
  CWnd* m_pParentWnd = nullptr;

protected:
  const plat::res::DialogDef* FindTemplate() const;
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  LRESULT HandleSetFont(WPARAM, LPARAM);
  void PostNcDestroy() override;
  BOOL m_bModal = FALSE;
  int m_nModalResult = -1;
  DECLARE_MESSAGE_MAP()
};

// ---- dialog data exchange: control to member when pDX->m_bSaveAndValidate, else member to control. A value
// that cannot be read shows the framework's message, puts the focus on the control and fails the pass.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, short& value);
void DDX_Text(CDataExchange* pDX, int id, BYTE& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// id is the first radio button of its group; value is the index of the checked one (-1: none).
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
void DDX_LBString(CDataExchange* pDX, int id, CString& value);
// Binds the control to the object (subclassing it) the first time.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// Range and length checks, after the exchange of the same control; active only when saving.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);
// Saving: the text may hold at most count characters; loading: the edit is limited to count.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int count);
