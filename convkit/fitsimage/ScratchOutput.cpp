/*
 * Gives an output a private folder beside its target, then renames the finished file over the
 * target. Begin comes first, the caller writes to path(), and Commit or Discard ends the round. An
 * empty folder_ marks that nothing is pending, so a repeated Discard returns at once.
 */
#include "fitsimage/ScratchOutput.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <platcore/files.h>

namespace {

void splitPath(const std::string& p, std::string& folder, std::string& name) {
  size_t s = p.find_last_of('/');
  if (s == std::string::npos) {
    folder = "./";
    name = p;
  } else {
    folder = p.substr(0, s + 1);
    name = p.substr(s + 1);
  }
}

}  // namespace

bool ScratchOutput::Begin(const std::string& target) {
  Discard();
  std::string folder, name;
  splitPath(target, folder, name);
  if (name.empty()) return false;
  // The process id in the name: the next run in the folder removes what a killed one left.
  plat::removeStaleScratch(folder.c_str());
  std::string tmpl = folder + ".~" + name.substr(0, 64) + "." + std::to_string((long)getpid()) + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return false;
  target_ = target;
  folder_ = buf.data();
  path_ = folder_ + "/" + "out";
  return true;
}

bool ScratchOutput::Commit() {
  if (folder_.empty()) return false;
  bool ok = plat::renameFile(path_.c_str(), target_.c_str()) == 0;
  // After a good rename the unlink finds nothing and rmdir takes away the emptied folder; after a
  // failed one the scratch file goes too.
  Discard();
  return ok;
}

void ScratchOutput::Discard() {
  if (folder_.empty()) return;
  unlink(path_.c_str());
  rmdir(folder_.c_str());
  folder_.clear();
  path_.clear();
}
