// Helpers of the converter tests: the FITS validators and what astropy reads of an image.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../basecore/tests/test_util.h"

namespace convtest {

inline std::string imageFixture(const std::string& name) { return std::string(SUITE_TESTDATA) + "/fits/images/" + name; }
inline std::string fitsFixture(const std::string& name) { return std::string(SUITE_TESTDATA) + "/fits/" + name; }

inline bool haveFitsverify() { return access("/usr/bin/fitsverify", X_OK) == 0; }
// An installed interpreter is not enough: the three imports must succeed as well, or the callers
// skip their tests.
inline bool haveAstropy() {
  return access("/usr/bin/python3", X_OK) == 0 &&
         std::system("/usr/bin/python3 -c 'import astropy.io.fits, astropy.wcs, numpy' >/dev/null 2>&1") == 0;
}

// Wraps s in single quotes for the shell; a quote inside closes the string, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'. Other characters, such as ! and [ in test file
// names, reach the command unchanged.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Standard output of a command run by the shell; rc gets its exit status.
inline std::string run(const std::string& cmd, int* rc = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  // rc is left as the caller set it here, so a caller that starts it at -1 sees the failure.
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int s = pclose(p);
  // A command ended by a signal has no exit status and gives -1.
  if (rc) *rc = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// fitsverify's error and warning counts, -1 when its summary is missing.
struct Verified {
  int errors = -1, warnings = -1;
  std::string text;
};
inline Verified fitsverify(const std::string& file) {
  Verified v;
  // Standard error is merged in, so text also holds messages the tool prints there; the exit
  // status is not looked at.
  v.text = run("/usr/bin/fitsverify " + quoted(file) + " 2>&1");
  std::istringstream in(v.text);
  std::string line;
  while (std::getline(in, line)) {
    int w, e;
    // The summary line carries both counts, warnings first; lines that do not yield two numbers
    // are passed over.
    if (std::sscanf(line.c_str(), "**** Verification found %d warning(s) and %d error(s).", &w, &e) == 2) {
      v.warnings = w;
      v.errors = e;
    }
  }
  return v;
}

// Empty fields are kept: a, tab, tab, b gives three fields. An empty line gives one empty field,
// so f[0] exists for the caller.
inline std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> f;
  size_t a = 0;
  for (;;) {
    size_t b = line.find('\t', a);
    f.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
    if (b == std::string::npos) return f;
    a = b + 1;
  }
}

// What astropy reads of an image (read_image.py beside the tests).
struct AstropyImage {
  bool ok = false;
  std::vector<std::string> keys;               // card keywords in order
  std::map<std::string, std::string> cards;    // keyword -> 80-character image (first of each)
  std::map<std::string, std::string> values;   // keyword -> value
  std::vector<long> dims;
  std::map<std::pair<int, int>, double> pix;   // first plane
  double wcsX = 0, wcsY = 0;
  int rows = 0, cols = 0;
  size_t index(const std::string& key) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return i;
    return std::string::npos;
  }
};
inline AstropyImage astropyImage(const std::string& file) {
  AstropyImage a;
  int rc = -1;
  // The script's standard error goes to a file beside the image, which keeps it out of the parsed
  // output and lets a failure be printed.
  std::string out = run("/usr/bin/python3 " + quoted(std::string(SUITE_SOURCE_DIR) + "/convkit/tests/read_image.py") + " " +
                            quoted(file) + " 2>" + quoted(file + ".err"),
                        &rc);
  a.ok = rc == 0;
  if (!a.ok) std::fprintf(stderr, "read_image.py: %s\n", readAll(file + ".err").c_str());
  std::remove((file + ".err").c_str());
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    auto f = splitTabs(line);
    if (f[0] == "CARD" && f.size() >= 4) {
      a.keys.push_back(f[2]);
      if (!a.cards.count(f[2])) a.cards[f[2]] = f[3];
    } else if (f[0] == "KEY" && f.size() >= 3) {
      a.values[f[1]] = f[2];
    } else if (f[0] == "DIM") {
      for (size_t i = 1; i < f.size(); ++i) a.dims.push_back(std::stol(f[i]));
    } else if (f[0] == "PIX" && f.size() == 4) {
      // Indices count from 0, so the shape is the largest index plus one: r = 127 makes rows 128.
      int r = std::stoi(f[1]), c = std::stoi(f[2]);
      a.pix[{r, c}] = std::strtod(f[3].c_str(), nullptr);
      a.rows = std::max(a.rows, r + 1);
      a.cols = std::max(a.cols, c + 1);
    } else if (f[0] == "WCS" && f.size() == 3) {
      a.wcsX = std::strtod(f[1].c_str(), nullptr);
      a.wcsY = std::strtod(f[2].c_str(), nullptr);
    }
  }
  return a;
}

// Names in a folder (without "." and "..").
inline std::vector<std::string> listFolder(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The order of a directory iterator is unspecified; sorting lets the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace convtest
