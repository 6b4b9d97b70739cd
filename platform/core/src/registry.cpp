// The registry store: keys and typed values of all roots in one text file, rewritten atomically on change.
#include "platcore/registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platcore/files.h"
#include "platcore/paths.h"
#include "platcore/threads.h"

namespace {

// Keeps registry keys in memory as a flat map from full path to key, backed by one text file. The
// functions that work on keys lock the store, load the file if its path has changed, turn the
// handle into a path and the path into a key, then act on it. Changes are saved by rewriting the
// whole file before the call returns. Handles are numbers mapped to paths rather than pointers, so
// one can outlive its key and be reported as deleted. The simpler variants call the locking ones
// and must not hold the mutex themselves.
struct Value {
  std::string name;
  DWORD type;
  // Raw bytes as the caller gave them; a text includes its terminating 0 if the caller counted it.
  std::string data;
};
struct Key {
  std::string path;  // as first created
  // Kept in order of creation, which is the index order of RegEnumValue.
  std::vector<Value> values;
};

struct Store {
  std::mutex m;
  std::string folder;  // set by tests; empty = configuration folder
  // The path last passed to loading, whether or not a file was there.
  std::string loadedFrom;
  std::map<std::string, Key> keys;  // by lower-case full path
  // Handle to lower-case path, the same form as the index of keys. Roots used directly are not
  // listed.
  std::map<uintptr_t, std::string> open;
  // Only ever rises, so a closed handle's number is not given out again.
  uintptr_t next = 0x10000;
};
Store& store() {
  static Store* s = new Store;
  return *s;
}

std::string lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which bytes from 0x80 up would be
  // where char is signed.
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

// Returns null for anything but the four roots, which is how callers tell a root from an opened
// handle.
const char* rootName(HKEY k) {
  if (k == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (k == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (k == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (k == HKEY_USERS) return "HKEY_USERS";
  return nullptr;
}

// Hides the characters that give the file its structure, including line breaks, so '=' becomes
// "\x3d". Bytes from 0x80 up pass unchanged. A ':' needs no escape because the loader looks for
// the first one after '=', and that follows the numeric type.
std::string escape(const std::string& s) {
  static const char* hex = "0123456789abcdef";
  std::string r;
  for (unsigned char c : s) {
    if (c == '\\' || c == '=' || c == '[' || c == ']' || c < 0x20 || c == 0x7f) {
      r += "\\x";
      r += hex[c >> 4];
      r += hex[c & 15];
    } else {
      r += (char)c;
    }
  }
  return r;
}

std::string unescape(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    // Four characters are needed for an escape; a shorter tail is copied as it stands. The loop's
    // own step supplies the fourth advance.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      r += (char)std::stoi(s.substr(i + 2, 2), nullptr, 16);
      i += 3;
    } else {
      r += s[i];
    }
  }
  return r;
}

std::string storePath(Store& s) {
  std::string f = s.folder.empty() ? std::string(plat::ConfigFolder().GetString()) : s.folder;
  if (!f.empty() && f.back() != '/') f += '/';
  return f + "registry.txt";
}

// Needs the mutex held. The file is read once per path and not again while the path stays the
// same. A new path also drops the open handles, so those from the former folder become invalid.
void ensureLoaded(Store& s) {
  std::string path = storePath(s);
  if (path == s.loadedFrom) return;
  s.keys.clear();
  s.open.clear();
  // Set before opening, so a missing file counts as loaded and the store starts empty.
  s.loadedFrom = path;
  FILE* f = plat::streamOpen(path.c_str(), "rb");
  if (!f) return;
  std::string data;
  char buf[8192];
  size_t n;
  while ((n = plat::streamRead(buf, sizeof buf, f)) > 0) data.append(buf, n);
  plat::streamClose(f);
  Key* cur = nullptr;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t e = data.find('\n', pos);
    std::string line = data.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? data.size() : e + 1;
    // Brackets inside names and data are escaped, so a value line can't be mistaken for a header.
    if (line.size() >= 2 && line[0] == '[' && line.back() == ']') {
      std::string p = unescape(line.substr(1, line.size() - 2));
      // Pointers to map elements stay valid as more keys are added, so cur can be kept across
      // lines.
      cur = &s.keys[lower(p)];
      cur->path = p;
      continue;
    }
    size_t eq = line.find('=');
    size_t colon = eq == std::string::npos ? eq : line.find(':', eq);
    if (!cur || colon == std::string::npos) continue;  // a line we do not know is skipped
    // For "Width=4:abc", '=' is at 5 and ':' at 7, giving name "Width", type 4 and data "abc".
    Value v;
    v.name = unescape(line.substr(0, eq));
    v.type = (DWORD)strtoul(line.substr(eq + 1, colon - eq - 1).c_str(), nullptr, 10);
    v.data = unescape(line.substr(colon + 1));
    cur->values.push_back(v);
  }
}

// Writes the complete store to a temporary file and renames it over the old one. The caller holds
// the mutex.
bool save(Store& s) {
  std::string path = storePath(s);
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  plat::MakeFolders(folder.c_str());
  std::string out;
  for (auto& [k, key] : s.keys) {
    out += '[';
    out += escape(key.path);
    out += "]\n";
    for (auto& v : key.values) out += escape(v.name) + "=" + std::to_string(v.type) + ":" + escape(v.data) + "\n";
  }
  std::string tmp = path + ".new~";
  FILE* f = plat::streamOpen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = plat::streamWrite(out.data(), out.size(), f) == out.size();
  ok = plat::streamClose(f) == 0 && ok;
  if (!ok || plat::renameFile(tmp.c_str(), path.c_str()) != 0) {
    plat::removeFile(tmp.c_str());
    return false;
  }
  return true;
}

// Full path of key\sub (sub may be null or empty); empty string when the handle is unknown.
std::string fullPath(Store& s, HKEY key, LPCSTR sub, LONG* err) {
  std::string base;
  if (const char* r = rootName(key)) {
    base = r;
  } else {
    auto it = s.open.find((uintptr_t)key);
    if (it == s.open.end()) {
      *err = ERROR_INVALID_HANDLE;
      return "";
    }
    // The key may have been deleted through another handle after this one was opened.
    if (!s.keys.count(it->second)) {
      *err = ERROR_KEY_DELETED;
      return "";
    }
    // The spelling from creation is used, not the lower-case form kept in the handle table.
    base = s.keys[it->second].path;
  }
  std::string p = sub ? sub : "";
  // Either slash is accepted and outer ones are dropped: "/Software/App/" under HKEY_CURRENT_USER
  // gives "HKEY_CURRENT_USER\Software\App".
  std::replace(p.begin(), p.end(), '/', '\\');
  while (!p.empty() && p.front() == '\\') p.erase(p.begin());
  while (!p.empty() && p.back() == '\\') p.pop_back();
  *err = ERROR_SUCCESS;
  return p.empty() ? base : base + "\\" + p;
}

// Finds a key in any letter case. Looking up a root can insert it, so even a read may add an entry
// to the map; that entry reaches the file with the next save.
Key* findKey(Store& s, const std::string& path) {
  auto it = s.keys.find(lower(path));
  if (it != s.keys.end()) return &it->second;
  // Roots always exist.
  if (path.find('\\') == std::string::npos && path.rfind("HKEY_", 0) == 0) {
    Key& k = s.keys[lower(path)];
    k.path = path;
    return &k;
  }
  return nullptr;
}

HKEY openHandle(Store& s, const std::string& path) {
  uintptr_t h = s.next;
  s.next += 4;
  s.open[h] = lower(path);
  return (HKEY)h;
}

// Returns null exactly when *err is not ERROR_SUCCESS. The pointer leads into the map, so it must
// not be used after the mutex is released or the key erased.
Key* keyOf(Store& s, HKEY key, LONG* err) {
  std::string p = fullPath(s, key, nullptr, err);
  if (*err != ERROR_SUCCESS) return nullptr;
  Key* k = findKey(s, p);
  if (!k) *err = ERROR_KEY_DELETED;
  return k;
}

// A null name means the default value, stored under an empty name. The result points into the
// vector and is invalid once a value is added or removed.
Value* findValue(Key& k, LPCSTR name) {
  std::string n = name ? name : "";
  for (auto& v : k.values)
    if (strcasecmp(v.name.c_str(), n.c_str()) == 0) return &v;
  return nullptr;
}

bool hasSubkeys(Store& s, const std::string& path) {
  // The trailing backslash keeps "soft" from matching "software". In a sorted map, the first entry
  // not below the prefix is a subkey if there is one.
  std::string prefix = lower(path) + "\\";
  auto it = s.keys.lower_bound(prefix);
  return it != s.keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                    LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  std::string path = fullPath(s, key, subKey, &err);
  if (err != ERROR_SUCCESS) return err;
  bool created = false;
  // Every missing key along the path is created.
  for (size_t i = path.find('\\'); ; i = path.find('\\', i + 1)) {
    // For HKEY_CURRENT_USER\A\B the parts are the root, then A, then A\B. The root doesn't count
    // as created, since findKey supplies it.
    std::string part = i == std::string::npos ? path : path.substr(0, i);
    if (!findKey(s, part)) {
      s.keys[lower(part)].path = part;
      created = true;
    }
    if (i == std::string::npos) break;
  }
  // Saved before a handle is made, so the caller gets no handle when the file can't be written.
  // Opening an existing path writes nothing.
  if (created && !save(s)) return ERROR_ACCESS_DENIED;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = openHandle(s, path);
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  std::string path = fullPath(s, key, subKey, &err);
  if (err != ERROR_SUCCESS) return err;
  if (!findKey(s, path)) return ERROR_FILE_NOT_FOUND;
  *result = openHandle(s, path);
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result); }

LONG RegCloseKey(HKEY key) {
  // Roots are not in the handle table, so closing one simply succeeds.
  if (rootName(key)) return ERROR_SUCCESS;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  return s.open.erase((uintptr_t)key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (size && !data) return ERROR_INVALID_PARAMETER;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  Key* k = keyOf(s, key, &err);
  if (!k) return err;
  Value* v = findValue(*k, valueName);
  if (!v) {
    k->values.push_back(Value{valueName ? valueName : "", type, ""});
    // Taken after the insertion, which may move the vector's elements.
    v = &k->values.back();
  }
  v->type = type;
  v->data.assign((const char*)data, size);
  return save(s) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  Key* k = keyOf(s, key, &err);
  if (!k) return err;
  Value* v = findValue(*k, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Set before the size checks, so the caller learns the type even when the buffer is too small.
  if (type) *type = v->type;
  DWORD need = (DWORD)v->data.size();
  // Without a buffer this is a size query. A 5-byte value offered 4 bytes copies nothing, sets
  // *size to 5 and returns ERROR_MORE_DATA.
  if (!data) {
    if (size) *size = need;
    return ERROR_SUCCESS;
  }
  if (*size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  memcpy(data, v->data.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  HKEY sub;
  LONG r = RegCreateKey(key, subKey, &sub);
  if (r != ERROR_SUCCESS) return r;
  // The caller's length is ignored; the text is stored with its terminator, so "abc" takes 4
  // bytes.
  r = RegSetValueEx(sub, nullptr, 0, REG_SZ, (const BYTE*)data, (DWORD)strlen(data) + 1);
  RegCloseKey(sub);
  return r;
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, PLONG size) {
  HKEY sub;
  LONG r = RegOpenKey(key, subKey, &sub);
  if (r != ERROR_SUCCESS) return r;
  // A negative size is treated as 0 rather than turning into a huge unsigned one.
  DWORD type = REG_SZ, n = size ? (DWORD)std::max<LONG>(*size, 0) : 0;
  r = RegQueryValueEx(sub, nullptr, nullptr, &type, (LPBYTE)data, &n);
  RegCloseKey(sub);
  // Can only mean a missing value here, because a missing key has already returned above.
  if (r == ERROR_FILE_NOT_FOUND) {  // a key without a default value reads as an empty text
    if (data && size && *size > 0) data[0] = 0;
    // Counts the terminator of the empty text.
    if (size) *size = 1;
    return ERROR_SUCCESS;
  }
  if (size) *size = (LONG)n;
  return r;
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  Key* k = keyOf(s, key, &err);
  if (!k) return err;
  Value* v = findValue(*k, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // The pointer's distance from the start of the array gives the index to erase.
  k->values.erase(k->values.begin() + (v - k->values.data()));
  return save(s) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

static LONG deleteKey(HKEY key, LPCSTR subKey, bool tree) {
  // An empty subkey is refused, so neither a root nor the handle's own key can be deleted by
  // naming nothing.
  if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  std::string path = fullPath(s, key, subKey, &err);
  if (err != ERROR_SUCCESS) return err;
  if (!s.keys.count(lower(path))) return ERROR_FILE_NOT_FOUND;
  if (!tree && hasSubkeys(s, path)) return ERROR_ACCESS_DENIED;
  std::string prefix = lower(path) + "\\";
  // The whole map is scanned because subkeys need not directly follow their key: "a b" sorts
  // between "a" and "a\c". Handles to erased keys stay in the table and then report
  // ERROR_KEY_DELETED.
  for (auto it = s.keys.begin(); it != s.keys.end();) {
    if (it->first == lower(path) || it->first.compare(0, prefix.size(), prefix) == 0)
      it = s.keys.erase(it);
    else
      ++it;
  }
  return save(s) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) { return deleteKey(key, subKey, false); }
LONG RegDeleteTree(HKEY key, LPCSTR subKey) { return deleteKey(key, subKey, true); }

// Counts direct subkeys in the map's lower-case order. Creating or deleting keys between calls
// shifts the indexes.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  std::string path = fullPath(s, key, nullptr, &err);
  if (err != ERROR_SUCCESS) return err;
  std::string prefix = lower(path) + "\\";
  DWORD i = 0;
  for (auto& [k, v] : s.keys) {
    // Another backslash after the prefix marks a deeper level: below "a", "a\b" is counted and
    // "a\b\c" is skipped.
    if (k.compare(0, prefix.size(), prefix) != 0 || k.find('\\', prefix.size()) != std::string::npos) continue;
    if (i++ != index) continue;
    // The lower-case prefix has the same length as the original spelling, so its size also cuts
    // path correctly.
    std::string n = v.path.substr(prefix.size());
    if (!name || size < n.size() + 1) return ERROR_MORE_DATA;
    memcpy(name, n.c_str(), n.size() + 1);
    return ERROR_SUCCESS;
  }
  return ERROR_NO_MORE_ITEMS;
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  ensureLoaded(s);
  LONG err;
  Key* k = keyOf(s, key, &err);
  if (!k) return err;
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[index];
  // On entry the size must have room for the terminator; on success it returns the length without
  // it.
  if (!name || !nameSize || *nameSize < v.name.size() + 1) return ERROR_MORE_DATA;
  memcpy(name, v.name.c_str(), v.name.size() + 1);
  *nameSize = (DWORD)v.name.size();
  if (type) *type = v.type;
  if (dataSize) {
    // Name and type have already been filled in when this reports that the data buffer is too
    // small.
    if (data && *dataSize < v.data.size()) {
      *dataSize = (DWORD)v.data.size();
      return ERROR_MORE_DATA;
    }
    if (data) memcpy(data, v.data.data(), v.data.size());
    *dataSize = (DWORD)v.data.size();
  }
  return ERROR_SUCCESS;
}

// Nothing is left to flush, since changes are saved before the call that made them returns.
LONG RegFlushKey(HKEY) { return ERROR_SUCCESS; }

// Only notes the folder; the next call that uses ensureLoaded sees the new path and loads from it.
// Null goes back to the configuration folder.
void plat::SetRegistryFolder(const char* folder) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  s.folder = folder ? folder : "";
}

CString plat::RegistryFolder() {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.m);
  std::string p = storePath(s);
  return CString(p.substr(0, p.find_last_of('/') + 1));
}
