// The running program's path and command line, and the per-user folders of the layer.
#pragma once
#include <vector>

#include "CString.h"
#include "handles.h"

// Path of the running program (module null); the result is cut to size-1 and terminated. Length copied.
DWORD GetModuleFileName(HMODULE module, LPSTR buf, DWORD size);
// The command line: the program's full path in double quotes, then the arguments (quoted where needed).
LPCSTR GetCommandLine();
BOOL GetUserName(LPSTR buf, LPDWORD size);  // size in: buffer size, out: length with the terminator

namespace plat {
CString ProgramPath();
CString ProgramFolder();  // ends with "/"
// Replaces the arguments the process was started with (the application start passes main's).
void SetCommandLine(int argc, const char* const* argv);
// The arguments after the program, one by one, as the process got them.
std::vector<CString> CommandArguments();
// The user's configuration folder for the suite (ends with "/"): set by tests, else $XDG_CONFIG_HOME or
// ~/.config, under the suite's name. Created on first write.
CString ConfigFolder();
void SetConfigFolder(const char* folder);  // null restores the default
bool MakeFolders(const char* folder);      // creates missing folders of the path; true when it exists
// The user's runtime folder for scratch files ($XDG_RUNTIME_DIR, else /tmp), ending with "/".
CString RuntimeFolder();
}  // namespace plat
