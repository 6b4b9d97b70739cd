// Program path, command line and the per-user folders.
#include "platcore/paths.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platcore/threads.h"

namespace {

struct State {
  std::mutex m;
  std::string commandLine;
  std::vector<std::string> arguments;
  bool haveCommandLine = false;
  std::string config;
};
State& state() {
  static State* s = new State;
  return *s;
}

// readlink() adds no terminator, so the length comes from n. The result is empty if the link
// cannot be read.
std::string exePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// Empty arguments and those with a space, tab or quote are wrapped, so say "hi" becomes "say
// \"hi\"".
std::string quoteArg(const std::string& a) {
  if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
  std::string q = "\"";
  for (char c : a) {
    if (c == '"') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string buildCommandLine(const std::vector<std::string>& args) {
  std::string line(1, '"');
  line += exePath();
  line += '"';
  // Starts at 1 because the program path already stands in for the first argument.
  for (size_t i = 1; i < args.size(); ++i) {
    line += ' ';
    line += quoteArg(args[i]);
  }
  return line;
}

std::vector<std::string> procArgs() {
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  std::string a;
  while (std::getline(f, a, '\0')) args.push_back(a);
  return args;
}

}  // namespace

DWORD GetModuleFileName(HMODULE, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  std::string p = exePath();
  DWORD n = (DWORD)p.size();
  // Equal length is too long as well, since the terminator needs a byte: a 10-character path with
  // size 10 is cut to 9.
  if (n >= size) {
    n = size - 1;
    SetLastError(122);  // insufficient buffer
  }
  memcpy(buf, p.data(), n);
  buf[n] = 0;
  return n;
}

LPCSTR GetCommandLine() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.m);
  if (!s.haveCommandLine) {
    s.commandLine = buildCommandLine(procArgs());
    s.haveCommandLine = true;
  }
  // The pointer stays valid after unlocking until SetCommandLine() replaces the string.
  return s.commandLine.c_str();
}

BOOL GetUserName(LPSTR buf, LPDWORD size) {
  if (!size) return FALSE;
  std::string name;
  if (struct passwd* pw = getpwuid(getuid())) name = pw->pw_name;
  if (name.empty())
    if (const char* u = getenv("USER")) name = u;
  // *size counts the terminator: a 4-letter name needs 5. A null buf serves to ask for that size.
  if (!buf || *size < name.size() + 1) {
    *size = (DWORD)name.size() + 1;
    SetLastError(122);
    return FALSE;
  }
  memcpy(buf, name.c_str(), name.size() + 1);
  *size = (DWORD)name.size() + 1;
  return TRUE;
}

CString plat::ProgramPath() { return CString(exePath()); }

CString plat::ProgramFolder() {
  std::string p = exePath();
  // The slash is kept: /opt/x/app gives /opt/x/. Without a slash npos + 1 is 0, which gives an
  // empty string.
  return CString(p.substr(0, p.find_last_of('/') + 1));
}

void plat::SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(argv[i] ? argv[i] : "");
  State& s = state();
  std::lock_guard<std::mutex> g(s.m);
  s.commandLine = buildCommandLine(args);
  // With no arguments begin() + 1 would lie past the end, hence the test.
  s.arguments.assign(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  s.haveCommandLine = true;
}

std::vector<CString> plat::CommandArguments() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.m);
  return std::vector<CString>(s.arguments.begin(), s.arguments.end());
}

// An explicit SetConfigFolder() wins, then XDG_CONFIG_HOME, then HOME, then /tmp. An empty
// variable counts as unset. The folder is not created here.
CString plat::ConfigFolder() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.m);
  if (!s.config.empty()) return CString(s.config);
  std::string base;
  if (const char* x = getenv("XDG_CONFIG_HOME"); x && *x) {
    base = x;
  } else {
    const char* home = getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return CString(base + "/vlbisuite/");
}

void plat::SetConfigFolder(const char* folder) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.m);
  // Null or empty removes the override.
  s.config = folder ? folder : "";
  if (!s.config.empty() && s.config.back() != '/') s.config += '/';
}

CString plat::RuntimeFolder() {
  std::string base;
  if (const char* x = getenv("XDG_RUNTIME_DIR"); x && *x) {
    base = x;
  } else {
    base = "/tmp";
  }
  if (base.back() != '/') base += '/';
  return CString(base);
}

bool plat::MakeFolders(const char* folder) {
  if (!folder || !*folder) return false;
  std::string p = folder;
  // Creates each parent in turn: /a/b yields /a, then /a/b. Starting at 1 keeps a leading slash
  // from giving an empty name.
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      struct stat st;
      if (stat(part.c_str(), &st) != 0 && mkdir(part.c_str(), 0755) != 0) return false;
    }
  }
  struct stat st;
  // The last stat() rejects a path whose end exists as something other than a folder.
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
