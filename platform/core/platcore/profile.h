// Private-profile (INI) files: case-insensitive sections and keys, order kept, new keys appended to their
// section, written atomically. A file without a folder is looked for beside the program; where that folder
// cannot be written the file lives in the user's configuration folder.
#pragma once
#include "CString.h"

// section null: all section names; key null: all keys of the section (each ends with 0, the list with 00).
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
// value null removes the key; key null removes the section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR file);  // "key=value\0...\0"

namespace plat {
// The file a profile name refers to for reading and for writing (see above).
CString ProfileReadPath(const char* file);
CString ProfileWritePath(const char* file);
}  // namespace plat
