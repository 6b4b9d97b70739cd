// User-interface services behind hooks: a backend installs the real ones, tests install a script
// (UiScript.h), and without either the headless default answers.
#pragma once
#include <functional>
#include <vector>

#include "CString.h"
#include "handles.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_HELP 0x00004000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// A box raised on a worker thread is shown by the GUI thread (when one is set) while the worker waits.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = (UINT)-1);  // text from the string table
void MessageBeep(UINT type);

namespace plat {

struct MessageBoxCall {
  HWND owner = nullptr;
  CString text;
  CString caption;
  UINT type = MB_OK;
  DWORD threadId = 0;  // the thread that raised it
};
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;

// The backend's boxes (null removes them). A script (UiScript) takes precedence while installed.
void SetMessageBoxHandler(MessageBoxHandler handler);
// The button a box answers with when nobody chooses: its default button (MB_DEFBUTTONn of its set).
int DefaultMessageBoxAnswer(UINT type);

// The program's name, used as the caption of boxes without one (the running program's file name by default).
CString AppName();
void SetAppName(const char* name);

// String tables belong to the backend's resources; a loader is installed there.
using StringLoader = std::function<bool(UINT id, CString& out)>;
void SetStringLoader(StringLoader loader);
bool LoadResourceString(UINT id, CString& out);

// File and folder dialogs. filter: pairs "description|pattern|...||"; flags: the OFN_* of the caller.
struct FileDialogCall {
  bool open = true;
  HWND owner = nullptr;
  CString title;
  CString filter;
  CString defaultExt;
  CString initialPath;
  DWORD flags = 0;
  std::vector<CString> chosen;  // the answer (several with OFN_ALLOWMULTISELECT)
};
using FileDialogHandler = std::function<bool(FileDialogCall&)>;
void SetFileDialogHandler(FileDialogHandler handler);
bool FileDialog(FileDialogCall& call);  // true with call.chosen filled; headless: cancelled

struct FolderDialogCall {
  HWND owner = nullptr;
  CString title;
  CString startFolder;
  CString chosen;
};
using FolderDialogHandler = std::function<bool(FolderDialogCall&)>;
void SetFolderDialogHandler(FolderDialogHandler handler);
bool FolderDialog(FolderDialogCall& call);

// Programs start on an argument vector, never through a shell. A program named without a folder is looked
// for beside the running one (a ".exe" ending is dropped). True when it started.
struct StartProgramCall {
  CString program;  // as resolved
  std::vector<CString> args;
  int show = 5;  // SW_SHOW
};
using StartProgramHandler = std::function<bool(const StartProgramCall&)>;
void SetStartProgramHandler(StartProgramHandler handler);
bool StartProgram(const char* program, const std::vector<CString>& args, int show = 5);
CString ResolveProgram(const char* program);

// Opens an http or https address with the desktop's handler; any other scheme is refused.
using OpenUrlHandler = std::function<bool(const CString& url)>;
void SetOpenUrlHandler(OpenUrlHandler handler);
bool OpenUrl(const char* url);
// Opens a text file in the desktop's editor.
bool OpenTextFile(const char* path);

}  // namespace plat

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000
