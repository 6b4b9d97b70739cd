// A per-user registry store in a file, with the registry calls. Roots: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER
// (HKEY_LOCAL_MACHINE and HKEY_USERS are kept apart but in the same store).
#pragma once
#include "CString.h"
#include "handles.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

typedef DWORD REGSAM;
typedef LONG LSTATUS;
typedef HKEY* PHKEY;
typedef LONG* PLONG;

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define ERROR_KEY_DELETED 1018L

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                    LPSECURITY_ATTRIBUTES sa, PHKEY result, LPDWORD disposition);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
// A null or empty name is the key's default value.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// data null: only *size (bytes needed); too small: ERROR_MORE_DATA with the size needed.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// The default string value of a subkey (created when setting).
LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size);
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, PLONG size);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
LONG RegDeleteKey(HKEY key, LPCSTR subKey);  // a key with subkeys is refused
LONG RegDeleteTree(HKEY key, LPCSTR subKey);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size);
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize);
LONG RegFlushKey(HKEY key);

namespace plat {
// The folder of the store (default: the configuration folder); tests point it at a temporary folder.
void SetRegistryFolder(const char* folder);  // null restores the default
CString RegistryFolder();
}  // namespace plat
