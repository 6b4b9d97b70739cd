// The write faults every whole-file writer is tested under, through the file layer's test fault: a read-only
// folder, a disk full from the first write or later, a failed close, sync or move. Each case names the system's
// reason its message must carry. With PLAT_FAULT_TABLE set, each message a test checks is printed as one row
// "program | fault | message".
#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include <platcore/files.h>

namespace writefaults {

struct Fault {
  const char* name;
  plat::FileFault kind;
  int64_t n;  // the call of the kind that fails first
  int error;
};

inline constexpr Fault kFaults[] = {
    {"read-only folder", plat::kFaultCreate, 1, EROFS},
    {"full disk", plat::kFaultWrite, 1, ENOSPC},
    {"disk full after the scratch file's first writes", plat::kFaultWrite, 4, ENOSPC},
    {"close fails", plat::kFaultClose, 1, EIO},
    {"sync fails", plat::kFaultSync, 1, EIO},
    {"move fails", plat::kFaultRename, 1, EROFS},
};

// The fault armed for one scope.
class Armed {
public:
  explicit Armed(const Fault& f) { plat::setFileFault(f.kind, f.n, f.error); }
  ~Armed() { plat::clearFileFaults(); }
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
};

// "Can`t write file: <path> (<reason>)".
inline std::string Message(const std::string& path, const Fault& f) {
  return "Can`t write file: " + path + " (" + std::strerror(f.error) + ")";
}

// The file names of a folder.
inline std::set<std::string> Files(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

// Prints a row of the table when asked to.
inline void Row(const char* program, const Fault& f, const std::string& message) {
  if (std::getenv("PLAT_FAULT_TABLE")) std::cout << program << " | " << f.name << " | " << message << "\n";
}

}  // namespace writefaults
