// Private-profile files: our own line-based codec that keeps every line it does not change.
#include "platcore/profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include <unistd.h>

#include "platcore/files.h"
#include "platcore/paths.h"

namespace {

// Reads and edits INI-style files as a list of raw lines. The public read and write functions load
// the file afresh, look up the section and then the key, and a write changes only the lines
// concerned before saving the whole list. One process-wide mutex spans load, change and save, so
// two threads cannot lose each other's edits. Paths are resolved first: a file that can't be
// written is replaced by a copy of the same name in the configuration folder.
std::mutex& iniMtx() {
  // Allocated once and not freed, so a call made while static objects are being destroyed still
  // finds a live mutex.
  static std::mutex* m = new std::mutex;
  return *m;
}

// Strips spaces and tabs only. A blank text returns early because substr would throw on npos.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

struct Ini {
  std::vector<std::string> lines;
  std::string eol = "\r\n";

  // Text after the first ']' is ignored, so "[ Main ] x" names the section "Main".
  static bool isSection(const std::string& line, std::string* name) {
    std::string t = trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    if (name) *name = trim(t.substr(1, close - 1));
    return true;
  }
  // Splits at the first '=', so "path = a=b" gives key "path" and value "a=b". Quotes stay in the
  // value here; GetPrivateProfileString removes them.
  static bool isKey(const std::string& line, std::string* key, std::string* value) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    if (key) *key = trim(t.substr(0, eq));
    if (value) *value = trim(t.substr(eq + 1));
    return true;
  }

  // [begin, end) of the section's lines after its header; begin = npos when missing.
  std::pair<size_t, size_t> section(const char* name) const {
    std::string n;
    // The first matching header wins; a later section of the same name is not merged in. For the
    // lines "[A]", "x=1", "[B]", section A is {1, 2}, and its header sits at begin - 1, which
    // section removal relies on.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (isSection(lines[i], &n) && same(n, name)) {
        size_t e = i + 1;
        while (e < lines.size() && !isSection(lines[e], nullptr)) ++e;
        return {i + 1, e};
      }
    }
    return {std::string::npos, std::string::npos};
  }

  // A missing section arrives as {npos, npos}, an empty range, so the loop does not run and the
  // result is npos.
  size_t findKey(std::pair<size_t, size_t> s, const char* key) const {
    std::string k;
    for (size_t i = s.first; i < s.second; ++i)
      if (isKey(lines[i], &k, nullptr) && same(k, key)) return i;
    return std::string::npos;
  }

  // A file that can't be opened leaves the list empty. Callers ignore the result and carry on as
  // with an empty file, which lets a first write create it.
  bool load(const std::string& path) {
    lines.clear();
    FILE* f = plat::streamOpen(path.c_str(), "rb");
    if (!f) return false;
    std::string data;
    char buf[8192];
    size_t n;
    while ((n = plat::streamRead(buf, sizeof buf, f)) > 0) data.append(buf, n);
    plat::streamClose(f);
    size_t lf = data.find('\n');
    // The first line break decides the ending that save() puts after each line. Without a break
    // the choice is CR LF.
    eol = (lf != std::string::npos && lf > 0 && data[lf - 1] == '\r') || lf == std::string::npos ? "\r\n" : "\n";
    size_t pos = 0;
    while (pos < data.size()) {
      size_t e = data.find('\n', pos);
      std::string line = data.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
      // The CR is taken off because save() adds the full line ending again.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      if (e == std::string::npos) break;
      pos = e + 1;
    }
    return true;
  }

  // Writes a temporary file beside the target and renames it over the target only after a complete
  // write, so a failure leaves the old file in place.
  bool save(const std::string& path) const {
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (!folder.empty()) plat::MakeFolders(folder.c_str());
    std::string tmp = path + ".new~";
    FILE* f = plat::streamOpen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (const std::string& l : lines) {
      std::string out = l + eol;
      ok = ok && plat::streamWrite(out.data(), out.size(), f) == out.size();
    }
    // The close comes first in the expression so that it runs even after a failed write. Its
    // result counts too, since buffered bytes may fail only at that point.
    ok = plat::streamClose(f) == 0 && ok;
    if (!ok || plat::renameFile(tmp.c_str(), path.c_str()) != 0) {
      plat::removeFile(tmp.c_str());
      return false;
    }
    return true;
  }
};

std::string normalised(const char* file) {
  std::string p = file ? file : "";
  std::replace(p.begin(), p.end(), '\\', '/');
  // A bare name belongs to the program folder; "sub/a.ini" stays relative to the current
  // directory. No slash is inserted, so the folder text has to end with one.
  if (p.find('/') == std::string::npos) p = std::string(plat::ProgramFolder().GetString()) + p;
  return p;
}

// An existing file is judged by its own permission, a missing one by that of the folder it would
// be created in.
bool writable(const std::string& path) {
  if (access(path.c_str(), F_OK) == 0) return access(path.c_str(), W_OK) == 0;
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

std::string fallbackFor(const std::string& path) {
  // Only the base name is kept: "/opt/x/app.ini" becomes "app.ini" in the configuration folder.
  return std::string(plat::ConfigFolder().GetString()) + path.substr(path.find_last_of('/') + 1);
}

std::string stripQuotes(const std::string& v) {
  // Removes one matching pair. The size check keeps a lone quote, which is both first and last
  // character, from making size - 2 wrap around.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// Copies a list of zero-terminated items ending with an extra 0; the framework's count when it does not fit.
DWORD copyList(const std::vector<std::string>& items, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  // Handled apart because size - 2 further down would wrap around.
  if (size == 1) {
    out[0] = 0;
    return 0;
  }
  std::string all;
  for (auto& s : items) all += s + '\0';
  // Items "a" and "bc" take 5 bytes with their terminators plus the closing 0, so size 6 fits and
  // 5 is returned. With size 5, three bytes are copied, two zeros follow and 3 is returned.
  if (all.size() + 1 <= size) {
    memcpy(out, all.data(), all.size());
    out[all.size()] = 0;
    // An empty list still needs two zeros, the second of which is written here.
    if (all.empty()) out[1 < size ? 1 : 0] = 0;
    return (DWORD)all.size();
  }
  memcpy(out, all.data(), size - 2);
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

DWORD copyValue(const std::string& v, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  // Cuts the text to leave room for the terminator: "hello" with size 4 gives "hel" and returns 3.
  size_t n = std::min<size_t>(v.size(), size - 1);
  memcpy(out, v.data(), n);
  out[n] = 0;
  return (DWORD)n;
}

}  // namespace

CString plat::ProfileReadPath(const char* file) {
  std::string p = normalised(file);
  if (writable(p)) return CString(p);
  // A read-only original is read until a copy exists in the configuration folder; from then on the
  // copy is used.
  std::string fb = fallbackFor(p);
  return CString(access(fb.c_str(), F_OK) == 0 ? fb : p);
}

CString plat::ProfileWritePath(const char* file) {
  std::string p = normalised(file);
  return CString(writable(p) ? p : fallbackFor(p));
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size, LPCSTR file) {
  std::lock_guard<std::mutex> g(iniMtx());
  Ini ini;
  ini.load(plat::ProfileReadPath(file).str());
  // A null section asks for the section names, and further down a null key asks for the section's
  // key names.
  if (!section) {
    std::vector<std::string> names;
    std::string n;
    for (auto& l : ini.lines)
      if (Ini::isSection(l, &n)) names.push_back(n);
    return copyList(names, out, size);
  }
  auto s = ini.section(section);
  if (!key) {
    std::vector<std::string> keys;
    std::string k;
    if (s.first != std::string::npos)
      for (size_t i = s.first; i < s.second; ++i)
        if (Ini::isKey(ini.lines[i], &k, nullptr)) keys.push_back(k);
    return copyList(keys, out, size);
  }
  if (s.first != std::string::npos) {
    size_t at = ini.findKey(s, key);
    if (at != std::string::npos) {
      std::string v;
      Ini::isKey(ini.lines[at], nullptr, &v);
      // A key that is present but empty returns an empty text, not the default.
      return copyValue(stripQuotes(v), out, size);
    }
  }
  std::string d = defaultValue ? defaultValue : "";
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return copyValue(d, out, size);
}

// Takes no lock itself, because GetPrivateProfileString locks the same non-recursive mutex.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  char buf[64];
  if (!section || !key) return (UINT)defaultValue;
  DWORD n = GetPrivateProfileString(section, key, "", buf, sizeof buf, file);
  // A missing key and an empty value both give the default; text without leading digits, such as
  // "abc", gives 0.
  if (n == 0) return (UINT)defaultValue;
  const char* p = buf;
  bool neg = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Decimal reading stops at the first non-digit, so "12px" is 12, and the cap applied after each
  // digit keeps long numbers from overflowing. "0x1F" is read as hexadecimal 31.
  long long v = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    v = strtoll(p + 2, nullptr, 16);
  else
    while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0'), v = std::min<long long>(v, 0xFFFFFFFFLL);
  // Negative values wrap into the unsigned result: "-1" becomes 0xFFFFFFFF.
  return (UINT)(neg ? -v : v);
}

// A null key removes the section and a null value removes the key. Removing what is not there
// returns TRUE without writing the file.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section || !file) return FALSE;
  std::lock_guard<std::mutex> g(iniMtx());
  // The two paths can differ: the first write to a read-only file loads the original and saves its
  // whole content, with the change, in the configuration folder.
  std::string readPath = plat::ProfileReadPath(file).str();
  std::string writePath = plat::ProfileWritePath(file).str();
  Ini ini;
  ini.load(readPath);
  auto s = ini.section(section);
  if (!key) {
    if (s.first == std::string::npos) return TRUE;
    // Starts one before the range so that the header goes too.
    ini.lines.erase(ini.lines.begin() + (long)s.first - 1, ini.lines.begin() + (long)s.second);
    return ini.save(writePath);
  }
  std::string k = trim(key);
  if (s.first == std::string::npos) {
    if (!value) return TRUE;
    std::string header(1, '[');
    header += section;
    header += ']';
    ini.lines.push_back(header);
    ini.lines.push_back(k + "=" + value);
    return ini.save(writePath);
  }
  size_t at = ini.findKey(s, key);
  if (!value) {
    if (at == std::string::npos) return TRUE;
    ini.lines.erase(ini.lines.begin() + (long)at);
    return ini.save(writePath);
  }
  if (at != std::string::npos) {
    // The key keeps the spelling it has in the file, whatever case the caller used; blanks around
    // '=' are not kept.
    std::string oldKey;
    Ini::isKey(ini.lines[at], &oldKey, nullptr);
    ini.lines[at] = oldKey + "=" + value;
  } else {
    size_t insertAt = s.second;  // after the section's last line that is not blank
    while (insertAt > s.first && trim(ini.lines[insertAt - 1]).empty()) --insertAt;
    // With "[A]", "x=1", "", "[B]" the new key lands at index 2, ahead of the blank line that
    // separates the sections.
    ini.lines.insert(ini.lines.begin() + (long)insertAt, k + "=" + value);
  }
  return ini.save(writePath);
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR file) {
  std::lock_guard<std::mutex> g(iniMtx());
  Ini ini;
  ini.load(plat::ProfileReadPath(file).str());
  std::vector<std::string> items;
  auto s = ini.section(section ? section : "");
  if (s.first != std::string::npos)
    for (size_t i = s.first; i < s.second; ++i) {
      std::string t = trim(ini.lines[i]);
      // Lines without '=' are returned as well; only blank lines and ';' comments are left out.
      if (!t.empty() && t[0] != ';') items.push_back(t);
    }
  return copyList(items, out, size);
}
