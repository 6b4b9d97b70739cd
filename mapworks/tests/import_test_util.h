// Helpers of the UV-FITS import tests: the fixtures' expected groups, converted ZID records, and an
// import opened as the entry point opens it.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../basecore/tests/test_util.h"
#include "../../basecore/tests/uvfits_groups.h"
#include "import/AFImportOpen.h"
#include "import/AFScan.h"
#include "import/AFWriteWork.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"

namespace importtest {

inline std::string Fixture(const char* name) { return std::string(SUITE_TESTDATA) + "/fits/" + name; }

// The GP and GD lines of an .expect file: scaled parameters and data of every group.
struct Expected {
  std::vector<std::string> ptypes;
  std::vector<std::vector<double>> params, data;

  explicit Expected(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ss(line);
      std::string tag;
      std::getline(ss, tag, '\t');
      std::vector<std::string> f;
      for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
      if (tag == "PAR") ptypes.push_back(f.at(1));
      if (tag != "GP" && tag != "GD") continue;
      std::vector<double> v;
      for (size_t k = 1; k < f.size(); ++k) v.push_back(std::stod(f[k]));
      (tag == "GP" ? params : data).push_back(v);
    }
  }
  double Param(int g, const char* type, int nth = 0) const {
    double sum = 0;
    int seen = 0;
    for (size_t p = 0; p < ptypes.size(); ++p)
      if (ptypes[p].rfind(type, 0) == 0) {
        if (std::string(type) == "DATE") sum += params.at(g)[p];
        else if (seen++ == nth) return params.at(g)[p];
      }
    return sum;
  }
};

// Every record of a ZID file with its values, and its header.
struct Records {
  AUVXHeader header;
  std::vector<AUVXGroup> groups;
  std::vector<AUVXVisibility> values;
  bool ok = false;

  explicit Records(const std::string& path) {
    AUVXFile f;
    if (!f.Open(path.c_str(), 0)) return;
    header = AUVXHeader(f);
    for (int k = 0; k < f.count(); ++k) {
      AUVXGroup g;
      AUVXVisibility v(f);
      if (!f.SeekUVGroup(k) || !g.load(f) || !v.load(f)) return;
      groups.push_back(g);
      values.push_back(v);
    }
    ok = true;
  }
};

inline std::unique_ptr<AUVXTable> Table(const std::string& path, const char* code) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return nullptr;
  return std::unique_ptr<AUVXTable>(f.GetTable(code));
}

inline std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An import opened as the entry point does (the scan run in place), with settings for an output.
struct Import {
  AFImportSource src;
  AFConvertSettings s;
  AFWorkLink link;
  std::vector<std::string> asked;  // questions and messages of the conversion
  int answer = IDYES;
  int opened = 0;

  Import(const std::string& path, const std::string& out) {
    opened = AFOpenImport(path.c_str(), src, [](AFITS& f, AUVXPosition& idx) { return AFScanFITS(f, idx, nullptr, nullptr); });
    s.outPath = out.c_str();
    s.fits = &src.fits;
    s.sources = src.sources.get();
    s.scanIndex = src.scanIndex.get();
    link.ask = [this](const CString& t, UINT) {
      asked.push_back(t.str());
      return answer;
    };
  }
  int Run() {
    AFWriteWork w(s, link);
    return w.Run();
  }
};

}  // namespace importtest
