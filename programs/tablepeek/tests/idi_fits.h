// Small FITS files written card by card for the reader's tests, and the fixtures with what astropy read back.
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace idi {

inline std::string fixture(const std::string& name) { return std::string(SUITE_TESTDATA) + "/fits/" + name; }

// A FITS byte stream: cards padded to 80 characters, headers and data padded to 2880 bytes.
struct Fits {
  std::string bytes;
  Fits& card(const std::string& c) {
    bytes += (c + std::string(80, ' ')).substr(0, 80);
    return *this;
  }
  Fits& end() {
    card("END");
    return pad(' ');
  }
  Fits& data(const std::string& d) {
    bytes += d;
    return pad('\0');
  }
  Fits& pad(char c) {
    bytes.append((2880 - bytes.size() % 2880) % 2880, c);
    return *this;
  }
  Fits& primary() {
    return card("SIMPLE  =                    T").card("BITPIX  =                    8").card("NAXIS   =                    0");
  }
  // A binary-table header of the given columns (TTYPE, TFORM pairs), row size and count.
  Fits& table(const std::string& name, int rowBytes, int rows, const std::vector<std::pair<std::string, std::string>>& cols) {
    card("XTENSION= 'BINTABLE'").card("BITPIX  =                    8").card("NAXIS   =                    2");
    card(num("NAXIS1", rowBytes)).card(num("NAXIS2", rows)).card("PCOUNT  =                    0");
    card("GCOUNT  =                    1").card(num("TFIELDS", (int)cols.size())).card("EXTNAME = '" + name + "'");
    for (size_t k = 0; k < cols.size(); ++k) {
      card(str("TTYPE" + std::to_string(k + 1), cols[k].first));
      card(str("TFORM" + std::to_string(k + 1), cols[k].second));
    }
    return *this;
  }
  static std::string num(const std::string& key, long long v) {
    std::string k = (key + "        ").substr(0, 8) + "= ";
    std::string n = std::to_string(v);
    return k + std::string(20 - n.size(), ' ') + n;
  }
  static std::string str(const std::string& key, const std::string& v) {
    return (key + "        ").substr(0, 8) + "= '" + v + "'";
  }
};

// The lines of an .expect file split at tabs.
inline std::vector<std::vector<std::string>> expectLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string part;
    while (std::getline(ss, part, '\t')) f.push_back(part);
    if (!line.empty() && line.back() == '\t') f.push_back("");
    out.push_back(f);
  }
  return out;
}

inline std::vector<std::string> split(const std::string& s, char c) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, c)) out.push_back(part);
  if (s.empty() || s.back() == c) out.push_back("");
  return out;
}

}  // namespace idi
