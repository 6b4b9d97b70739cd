// Inputs for readers that take a path: the bytes go to a file of the run's own folder.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class FuzzFolder {
public:
  FuzzFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzzXXXXXX";
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  // Writes the input to name in the folder and returns its path; an output of that name is removed.
  std::string Put(const char* name, const uint8_t* data, size_t size) const {
    std::string path = Path(name);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    return path;
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  void Remove(const char* name) const { unlink(Path(name).c_str()); }

private:
  std::string dir_;
};
