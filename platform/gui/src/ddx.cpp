// Dialog data exchange and validation with the framework's messages.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>

#include <strings.h>

#include "ctlutil.h"
#include "platgui/CDialog.h"

namespace {

void failWith(CDataExchange* pDX, const CString& text) {
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  pDX->Fail();
}

// Returns an empty string when no CWnd can be had for h, so parseLong and parseDouble then see
// blank input and fail.
CString textOf(HWND h) {
  CString s;
  if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(s);
  return s;
}

// Accepts the text only if the whole of it is one decimal number: " 42 " gives 42 after trimming,
// while "42x" leaves end at the x and fails. *out is written on success alone.
bool parseLong(const CString& text, long long* out) {
  CString s = text;
  s.Trim();
  if (s.IsEmpty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error left here
  // would reject a good number.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(s.GetString(), &end, 10);
  if (errno || !end || *end) return false;
  *out = v;
  return true;
}

bool parseDouble(const CString& text, double* out) {
  CString s = text;
  s.Trim();
  if (s.IsEmpty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = strtod(s.GetString(), &end);
  // ERANGE is also reported on underflow, where the tiny or zero result is still usable. Only
  // overflow, which yields plus or minus HUGE_VAL, is refused.
  if (errno == ERANGE && (v == HUGE_VAL || v == -HUGE_VAL)) return false;
  if (!end || *end) return false;
  *out = v;
  return true;
}

// Moves one integer between control and field, in the direction m_bSaveAndValidate gives. lo and
// hi are the limits of T, which makes the narrowing cast to T lossless: "300" for a BYTE exceeds
// 255, so the user gets the message and value keeps its old content.
template <class T>
void exchangeInt(CDataExchange* pDX, int id, T& value, long long lo, long long hi, bool isUnsigned) {
  // Once an exchange has failed, the later steps do nothing, so the user sees one message and the
  // remaining fields stay as they were.
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareEditCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    CString s = textOf(h);
    if (!parseLong(s, &v) || v < lo || v > hi) {
      failWith(pDX, isUnsigned ? "Please enter a positive integer." : "Please enter an integer.");
      return;
    }
    value = (T)v;
  } else {
    CString s;
    if (isUnsigned) s.Format("%llu", (unsigned long long)value);
    else s.Format("%lld", (long long)value);
    ::SetWindowText(h, s);
  }
}

// digits is the precision T can hold faithfully. With FLT_DIG (6) the float 0.1f is shown as 0.1,
// where DBL_DIG (15) would show 0.100000001490116.
template <class T>
void exchangeReal(CDataExchange* pDX, int id, T& value, int digits) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareEditCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!parseDouble(textOf(h), &v)) {
      failWith(pDX, "Please enter a number.");
      return;
    }
    value = (T)v;
  } else {
    CString s;
    s.Format("%.*g", digits, (double)value);
    ::SetWindowText(h, s);
  }
}

CString numberText(long long v) {
  CString s;
  s.Format("%lld", v);
  return s;
}
CString numberText(double v, int digits) {
  CString s;
  s.Format("%.*g", digits, v);
  return s;
}

void rangeFail(CDataExchange* pDX, const char* kind, const CString& lo, const CString& hi) {
  CString text;
  text.Format("Enter %s between %s and %s.", kind, lo.GetString(), hi.GetString());
  failWith(pDX, text);
}

// Runs after the matching DDX_Text has stored the value, and only while saving. Both bounds are
// allowed values: with 1 and 10, 10 passes and 11 gives "Enter an integer between 1 and 10."
template <class T>
void checkInt(CDataExchange* pDX, T value, T lo, T hi, bool isUnsigned) {
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  if (value < lo || value > hi)
    rangeFail(pDX, isUnsigned ? "a positive integer" : "an integer",
              isUnsigned ? CString(numberText((long long)(unsigned long long)lo)) : numberText((long long)lo),
              isUnsigned ? CString(numberText((long long)(unsigned long long)hi)) : numberText((long long)hi));
}

// Window class names are compared without regard to case. A null handle or a failed GetClassName
// counts as no match.
bool isClass(HWND h, const char* cls) {
  char buf[32];
  return h && ::GetClassName(h, buf, sizeof buf) && strcasecmp(buf, cls) == 0;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareEditCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = textOf(h);
  else ::SetWindowText(h, value);
}
void DDX_Text(CDataExchange* pDX, int id, int& value) { exchangeInt(pDX, id, value, INT_MIN, INT_MAX, false); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { exchangeInt(pDX, id, value, 0, UINT_MAX, true); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { exchangeInt(pDX, id, value, LONG_MIN, LONG_MAX, false); }
void DDX_Text(CDataExchange* pDX, int id, short& value) { exchangeInt(pDX, id, value, SHRT_MIN, SHRT_MAX, false); }
void DDX_Text(CDataExchange* pDX, int id, BYTE& value) { exchangeInt(pDX, id, value, 0, UCHAR_MAX, true); }
void DDX_Text(CDataExchange* pDX, int id, double& value) { exchangeReal(pDX, id, value, DBL_DIG); }
void DDX_Text(CDataExchange* pDX, int id, float& value) { exchangeReal(pDX, id, value, FLT_DIG); }

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  // BM_GETCHECK yields 0, 1 or 2 (indeterminate). On the way in, the field is clamped to that
  // range, so 5 is sent as 2 and -1 as 0.
  if (pDX->m_bSaveAndValidate) value = (int)::SendMessage(h, BM_GETCHECK, 0, 0);
  else ::SendMessage(h, BM_SETCHECK, (WPARAM)std::max(0, std::min(value, 2)), 0);
}

// Maps a radio group to the zero-based position of its checked button. id must name the first
// button of the group, since the walk goes only forward through the siblings.
void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_bFailed) return;
  HWND first = pDX->PrepareCtrl(id);
  if (!first) return;
  // Stays -1 if no button is checked. Loading -1 back matches no index and so clears the whole
  // group.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // WS_GROUP marks the start of the next group. The first button normally carries it too, hence
    // the exception for it.
    if (h != first && (::GetWindowLong(h, GWL_STYLE) & (LONG)WS_GROUP)) break;
    // Other controls between the buttons are passed over without advancing index: radio, label,
    // radio gives the radios 0 and 1.
    if (!isClass(h, "BUTTON") || !(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      // The value < 0 test keeps the first checked button if more than one is checked.
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED && value < 0) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

// An index of -1 stands for no selection in both directions: CB_GETCURSEL returns it, and
// CB_SETCURSEL with it clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(h, CB_GETCURSEL, 0, 0);
  else ::SendMessage(h, CB_SETCURSEL, (WPARAM)index, 0);
}

static void cbString(CDataExchange* pDX, int id, CString& value, bool exact) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    value = textOf(h);
    return;
  }
  // A start index of -1 searches from the top of the list. CB_SELECTSTRING matches by prefix and
  // selects in one step, so "Red" can pick "Reddish". CB_FINDSTRINGEXACT only finds the item,
  // which is why the exact case needs the CB_SETCURSEL below.
  int i = (int)::SendMessage(h, exact ? CB_FINDSTRINGEXACT : CB_SELECTSTRING, (WPARAM)-1, (LPARAM)value.GetString());
  if (exact && i >= 0) ::SendMessage(h, CB_SETCURSEL, (WPARAM)i, 0);
  // an editable combo shows the text even when no item matches
  if (i < 0 && (::GetWindowLong(h, GWL_STYLE) & 3) != CBS_DROPDOWNLIST) ::SetWindowText(h, value);
}
void DDX_CBString(CDataExchange* pDX, int id, CString& value) { cbString(pDX, id, value, false); }
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value) { cbString(pDX, id, value, true); }

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
  else ::SendMessage(h, LB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_LBString(CDataExchange* pDX, int id, CString& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    int i = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
    // Emptied first so that a list without a selection yields an empty string and not the old
    // value.
    value.Empty();
    if (i >= 0) {
      int n = (int)::SendMessage(h, LB_GETTEXTLEN, (WPARAM)i, 0);
      // LB_GETTEXTLEN does not count the terminating null, hence the extra byte. An error result
      // of -1 is raised to 0, leaving a one-byte buffer.
      char* p = value.GetBuffer(std::max(n, 0) + 1);
      int got = (int)::SendMessage(h, LB_GETTEXT, (WPARAM)i, (LPARAM)p);
      value.ReleaseBuffer(got < 0 ? 0 : got);
    }
  } else {
    ::SendMessage(h, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)value.GetString());
  }
}

// Attaches the control object to its window on the first exchange. Later exchanges find m_hWnd set
// and return, so the window is not subclassed twice.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(id);
  if (h) control.SubclassWindow(h);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int lo, int hi) { checkInt(pDX, value, lo, hi, false); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT lo, UINT hi) { checkInt(pDX, value, lo, hi, true); }
void DDV_MinMaxLong(CDataExchange* pDX, long value, long lo, long hi) { checkInt(pDX, value, lo, hi, false); }
void DDV_MinMaxShort(CDataExchange* pDX, short value, short lo, short hi) { checkInt(pDX, value, lo, hi, false); }
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE lo, BYTE hi) { checkInt(pDX, value, lo, hi, true); }

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double lo, double hi) {
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
  // rejected as well.
  if (!(value >= lo && value <= hi)) rangeFail(pDX, "a number", numberText(lo, DBL_DIG), numberText(hi, DBL_DIG));
}

void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float lo, float hi) {
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  if (!(value >= lo && value <= hi)) rangeFail(pDX, "a number", numberText(lo, FLT_DIG), numberText(hi, FLT_DIG));
}

// Call this directly after the DDX_Text or combo exchange of the same control, because it finds
// the window through m_idLastControl. Loading sets the typing limit in the control; saving checks
// the length of the stored string, and exactly count characters pass.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int count) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->m_idLastControl ? ::GetDlgItem(CWnd::SafeHwnd(pDX->m_pDlgWnd), pDX->m_idLastControl) : nullptr;
  if (!pDX->m_bSaveAndValidate) {
    if (h) ::SendMessage(h, isClass(h, "COMBOBOX") ? CB_LIMITTEXT : EM_LIMITTEXT, (WPARAM)count, 0);
    return;
  }
  if (value.GetLength() > count) {
    CString text;
    text.Format("Enter no more than %d characters.", count);
    failWith(pDX, text);
  }
}
