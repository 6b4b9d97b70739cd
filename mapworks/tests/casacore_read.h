// What casacore's converters make of an export: the file read into a MeasurementSet by the helper
// program ms_convert (built where casacore-dev is installed) and looked at with python3-casacore.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string casaText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifndef MS_CONVERT
#define MS_CONVERT ""
#endif

// What casacore makes of an export: the MeasurementSet's row count, the UVW and the values of DATA
// (real, imaginary pairs) of row 0 and of the last row. Empty skip text when it could run.
struct MSView {
  std::string skip;
  int rows = -1;
  double uvw[3] = {0, 0, 0}, lastUvw[3] = {0, 0, 0};
  std::vector<double> data, lastData;
  std::string log;
};

inline MSView readThroughCasacore(const std::string& kind, const std::string& file, const std::string& folder) {
  MSView v;
  if (!*MS_CONVERT) {
    v.skip = "casacore-dev is not installed: the exports are not read through casacore";
    return v;
  }
  if (std::system("/usr/bin/python3 -c 'import casacore.tables' >/dev/null 2>&1") != 0) {
    v.skip = "python3-casacore is not installed";
    return v;
  }
  std::string ms = folder + "/out.ms", log = folder + "/ms.log", script = folder + "/ms.py";
  std::string cmd = std::string("env ASAN_OPTIONS=detect_leaks=0 '") + MS_CONVERT + "' " + kind + " '" + file + "' '" +
                    ms + "' > '" + log + "' 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    v.log = casaText(log);
    return v;
  }
  std::ofstream(script) << "import sys\n"
                           "from casacore.tables import table\n"
                           "t = table(sys.argv[1], ack=False)\n"
                           "print(t.nrows())\n"
                           "for r in (0, t.nrows() - 1):\n"
                           "    print(' '.join('%.9g' % x for x in t.getcell('UVW', r)))\n"
                           "    print(' '.join('%.9g %.9g' % (x.real, x.imag) for x in t.getcell('DATA', r).ravel()))\n";
  std::string out = folder + "/ms.txt";
  if (std::system(("/usr/bin/python3 '" + script + "' '" + ms + "' > '" + out + "' 2>&1").c_str()) != 0) {
    v.log = casaText(out);
    return v;
  }
  std::istringstream in(casaText(out));
  std::string line;
  std::getline(in, line);
  v.rows = std::atoi(line.c_str());
  for (int r = 0; r < 2; ++r) {
    std::getline(in, line);
    std::istringstream u(line);
    double* uvw = r == 0 ? v.uvw : v.lastUvw;
    u >> uvw[0] >> uvw[1] >> uvw[2];
    std::getline(in, line);
    std::istringstream d(line);
    for (double x; d >> x;) (r == 0 ? v.data : v.lastData).push_back(x);
  }
  v.log = casaText(log) + casaText(out);
  return v;
}
