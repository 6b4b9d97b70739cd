// The application object and its profile functions.
#include "platcore/CWinApp.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platcore/CWnd.h"
#include "platcore/paths.h"
#include "platcore/profile.h"

namespace {
// The application object most recently constructed; the AfxGet functions below read it and return
// null while there is none.
CWinApp* g_app = nullptr;

// Fields set here own a malloc'd copy. The old text is freed before the new one is copied, so
// value must not point into the field's current text. Null just clears the field.
void replace(LPCSTR& field, const char* value) {
  free((void*)field);
  field = value ? strdup(value) : nullptr;
}

std::string toHex(const BYTE* p, UINT n) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  for (UINT i = 0; i < n; ++i) {
    s += hex[p[i] >> 4];
    s += hex[p[i] & 15];
  }
  return s;
}
}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCSTR appName) {
  g_app = this;
  m_bAutoDelete = FALSE;
  m_nThreadID = GetCurrentThreadId();
  CString exe = plat::ProgramPath();
  // Without a slash ReverseFind gives -1, so the start becomes 0 and the whole name is kept.
  CString base = exe.Mid(exe.ReverseFind('/') + 1);
  // The length test keeps a file named just ".exe" from ending up with an empty name.
  if (base.GetLength() > 4 && base.Right(4).CompareNoCase(".exe") == 0) base = base.Left(base.GetLength() - 4);
  replace(m_pszExeName, base);
  replace(m_pszAppName, appName ? appName : base.GetString());
  replace(m_pszProfileName, plat::ProgramFolder() + base + ".ini");
  plat::SetAppName(m_pszAppName);
  CString cmd = GetCommandLine();
  int args = 0;
  // Skips the quoted program path: in "/a/b" -v the closing quote is at 5, so args starts at 6,
  // and the loop below moves it past the space to 7.
  if (cmd.GetLength() && cmd[0] == '"') args = cmd.Find('"', 1) + 1;  // the program path is always quoted
  while (args < cmd.GetLength() && cmd[args] == ' ') ++args;
  m_lpCmdLine = strdup(cmd.Mid(args));
}

CWinApp::~CWinApp() {
  for (LPCSTR* f : {&m_pszAppName, &m_pszExeName, &m_pszProfileName, &m_pszRegistryKey, &m_pszHelpFilePath})
    replace(*f, nullptr);
  free(m_lpCmdLine);
  // A later application object may have taken the pointer over; then it stays.
  if (g_app == this) g_app = nullptr;
}

// When the loop ended on WM_QUIT, wParam holds the exit code given to PostQuitMessage.
int CWinApp::ExitInstance() { return (int)m_msgCur.wParam; }

// Works only on the first idle call of a round and asks for no more. The calling thread's visible
// top-level windows are collected before any message goes out, because handlers may create or
// destroy windows during the walk.
BOOL CWinApp::OnIdle(LONG count) {
  if (count != 0) return FALSE;
  std::vector<HWND> tops;
  EnumWindows([](HWND h, LPARAM lp) -> BOOL {
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() && IsWindowVisible(h))
      reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, (LPARAM)&tops);
  for (HWND h : tops) {
    if (!IsWindow(h)) continue;
    SendMessage(h, WM_IDLEUPDATECMDUI, TRUE, 0);
    // The handler just called may have destroyed the window, so the handle is checked again before
    // its descendants are reached.
    if (IsWindow(h))
      if (CWnd* w = CWnd::FromHandle(h)) w->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  }
  return FALSE;
}

void CWinApp::SetRegistryKey(LPCSTR key) { replace(m_pszRegistryKey, key); }

HKEY CWinApp::GetAppRegistryKey() {
  if (!m_pszRegistryKey || !m_pszAppName) return nullptr;
  CString path;
  path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszAppName);
  HKEY k = nullptr;
  return RegCreateKey(HKEY_CURRENT_USER, path, &k) == ERROR_SUCCESS ? k : nullptr;
}

// The caller must close the returned key. Without a section that is the application key itself;
// otherwise the application key is closed here once the subkey is open. Missing keys are created,
// even when the caller only reads.
HKEY CWinApp::GetSectionKey(LPCSTR section) {
  HKEY app = GetAppRegistryKey();
  if (!app || !section || !*section) return app;
  HKEY k = nullptr;
  LONG r = RegCreateKey(app, section, &k);
  RegCloseKey(app);
  return r == ERROR_SUCCESS ? k : nullptr;
}

// Reads the ini file until SetRegistryKey has been called, and the registry after that; the other
// profile functions choose the same way. A registry value of another type or size yields the
// default.
UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
  if (!m_pszRegistryKey) return GetPrivateProfileInt(section, entry, defaultValue, m_pszProfileName);
  HKEY k = GetSectionKey(section);
  if (!k) return (UINT)defaultValue;
  DWORD v = 0, type = 0, size = sizeof v;
  LONG r = RegQueryValueEx(k, entry, nullptr, &type, (LPBYTE)&v, &size);
  RegCloseKey(k);
  return r == ERROR_SUCCESS && type == REG_DWORD && size == sizeof v ? v : (UINT)defaultValue;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  if (!m_pszRegistryKey) {
    CString s;
    s.Format("%d", value);
    return WritePrivateProfileString(section, entry, s, m_pszProfileName);
  }
  HKEY k = GetSectionKey(section);
  if (!k) return FALSE;
  // The bits of a negative number survive: -1 is stored as 0xFFFFFFFF, and GetProfileInt returns
  // it as a UINT for the caller to cast back.
  DWORD v = (DWORD)value;
  LONG r = RegSetValueEx(k, entry, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
  if (!m_pszRegistryKey) {
    if (!section || !entry) return defaultValue ? defaultValue : "";
    std::string buf(4096, '\0');
    for (;;) {
      DWORD n = GetPrivateProfileString(section, entry, defaultValue, buf.data(), (DWORD)buf.size(), m_pszProfileName);
      // A result that fills the buffer up to its terminator may have been cut, so the read is
      // repeated with four times the room. Growth runs from 4096 to 2^24 bytes, where whatever was
      // read is returned.
      if (n + 1 < buf.size() || buf.size() >= (1u << 24)) return CString(buf.data(), (int)n);
      buf.assign(buf.size() * 4, '\0');
    }
  }
  HKEY k = GetSectionKey(section);
  CString out = defaultValue ? defaultValue : "";
  if (!k) return out;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(k, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    // The spare zero byte ends the text even when the value was stored without a terminator.
    std::string buf(size + 1, '\0');
    if (RegQueryValueEx(k, entry, nullptr, &type, (LPBYTE)buf.data(), &size) == ERROR_SUCCESS)
      out = CString(buf.c_str());
  }
  RegCloseKey(k);
  return out;
}

// A null entry removes the whole section and a null value removes the entry; in the registry,
// removing something that is not there counts as success.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  if (!m_pszRegistryKey) return WritePrivateProfileString(section, entry, value, m_pszProfileName);
  if (!entry) {
    HKEY app = GetAppRegistryKey();
    if (!app) return FALSE;
    LONG r = RegDeleteTree(app, section);
    RegCloseKey(app);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
  }
  HKEY k = GetSectionKey(section);
  if (!k) return FALSE;
  LONG r = value ? RegSetValueEx(k, entry, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1)
                 : RegDeleteValue(k, entry);
  RegCloseKey(k);
  return r == ERROR_SUCCESS || (!value && r == ERROR_FILE_NOT_FOUND);
}

// On success the caller owns the array and frees it with delete[]; on failure the outputs are null
// and 0. A registry value of zero length still succeeds, with a one-byte array and a count of 0.
BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes) {
  if (!data || !bytes) return FALSE;
  *data = nullptr;
  *bytes = 0;
  if (m_pszRegistryKey) {
    HKEY k = GetSectionKey(section);
    if (!k) return FALSE;
    DWORD type = 0, size = 0;
    BOOL ok = FALSE;
    if (RegQueryValueEx(k, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
      *data = new BYTE[size ? size : 1];
      ok = RegQueryValueEx(k, entry, nullptr, &type, *data, &size) == ERROR_SUCCESS;
      *bytes = ok ? size : 0;
      if (!ok) {
        delete[] * data;
        *data = nullptr;
      }
    }
    RegCloseKey(k);
    return ok;
  }
  CString hex = GetProfileString(section, entry, nullptr);
  // The ini file holds two hex digits per byte, so an odd length cannot be valid, and empty text
  // counts as no value.
  if (hex.IsEmpty() || hex.GetLength() % 2) return FALSE;
  UINT n = (UINT)hex.GetLength() / 2;
  auto* out = new BYTE[n];
  for (UINT i = 0; i < n; ++i) {
    char pair[3] = {hex[(int)(2 * i)], hex[(int)(2 * i + 1)], 0};
    char* end = nullptr;
    out[i] = (BYTE)strtoul(pair, &end, 16);
    // strtoul stops at the first character that is no hex digit; for "3G" end points at the G, and
    // the whole value is rejected.
    if (*end) {
      delete[] out;
      return FALSE;
    }
  }
  *data = out;
  *bytes = n;
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes) {
  if (m_pszRegistryKey) {
    HKEY k = GetSectionKey(section);
    if (!k) return FALSE;
    LONG r = RegSetValueEx(k, entry, 0, REG_BINARY, data, bytes);
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
  }
  // Written as upper-case hex with the high digit first, so bytes 0x3F 0x0A become "3F0A", the
  // form GetProfileBinary decodes.
  return WriteProfileString(section, entry, toHex(data, bytes).c_str());
}

CWinApp* AfxGetApp() { return g_app; }
LPCSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : nullptr; }
// Takes the main window from the current thread object, not from the application object, so the
// answer can differ between threads.
CWnd* AfxGetMainWnd() {
  CWinThread* t = AfxGetThread();
  return t ? t->m_pMainWnd : nullptr;
}
HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
