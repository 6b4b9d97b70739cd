// The (u, v, w) cases of testdata/uvw/erfa_uvw_reference.txt, computed with ERFA by make_reference.py
// (right-handed station coordinates).
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ErfaUvwCase {
  double jd, ra, dec;
  double centre[3], s1[3], s2[3];
  double uvw[3];
};

inline std::vector<ErfaUvwCase> loadErfaUvwCases() {
  std::vector<ErfaUvwCase> out;
  std::ifstream in(std::string(SUITE_TESTDATA) + "/uvw/erfa_uvw_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string tag;
    ss >> tag;
    if (tag != "U") continue;
    ErfaUvwCase r;
    ss >> r.jd >> r.ra >> r.dec;
    for (double* v : {r.centre, r.s1, r.s2, r.uvw}) ss >> v[0] >> v[1] >> v[2];
    if (ss) out.push_back(r);
  }
  return out;
}
