// Helpers of the FITS reader tests: the .expect files written beside the astropy fixtures,
// and small hand-made FITS files.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// SUITE_TESTDATA must be defined by the build as a string, the folder that holds "fits".
inline std::string fitsFixture(const std::string& name) { return std::string(SUITE_TESTDATA) + "/fits/" + name; }

// Parsed form of an .expect file. Each line is one record of tab-separated fields, and the first
// field says which member it fills; a line with another tag is ignored.
struct FitsExpect {
  struct Par {
    std::string ptype;
    double pscal = 1, pzero = 0;
  };
  struct Col {
    std::string ttype, tform, tunit;
  };
  struct Key {
    std::string key;
    bool quoted = false;
    std::string value;
  };
  struct Ext {
    std::string name;
    int rows = 0, rowBytes = 0;
    std::vector<Col> cols;
    std::vector<Key> keys;
    // Cells are keyed by {row, column} and kept as text, so each test decides how to convert them.
    std::map<std::pair<int, int>, std::string> cells;
  };
  std::map<std::string, std::string> primary;
  std::vector<Par> pars;
  std::map<int, std::vector<double>> groupPars, groupData;
  std::map<int, Ext> ext;
  bool loaded = false;

  // Empty fields are kept, so positions stay fixed: "R", tab, tab, "x" gives three fields. Even an
  // empty line gives one, which makes f[0] valid for every line.
  static std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> f;
    size_t b = 0;
    for (;;) {
      size_t t = line.find('\t', b);
      f.push_back(line.substr(b, t == std::string::npos ? std::string::npos : t - b));
      if (t == std::string::npos) break;
      b = t + 1;
    }
    return f;
  }

  explicit FitsExpect(const std::string& path) {
    std::ifstream in(path);
    // A missing file leaves loaded false and everything empty, so a test can skip instead of
    // failing.
    if (!in) return;
    loaded = true;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> f = split(line);
      const std::string& t = f[0];
      if (t == "P") primary[f[1]] = f[2];
      else if (t == "PAR") pars.push_back({f[2], std::atof(f[3].c_str()), std::atof(f[4].c_str())});
      else if (t == "GP" || t == "GD") {
        // Fields from the third on are the values of one group, whose number is the second field.
        std::vector<double> v;
        for (size_t i = 2; i < f.size(); ++i) v.push_back(std::strtod(f[i].c_str(), nullptr));
        (t == "GP" ? groupPars : groupData)[std::atoi(f[1].c_str())] = v;
      } else if (t == "X") {
        // The entry is created on first mention, so the records of an extension may come in any
        // order.
        Ext& e = ext[std::atoi(f[1].c_str())];
        e.name = f[2];
        e.rows = std::atoi(f[3].c_str());
        e.rowBytes = std::atoi(f[4].c_str());
      } else if (t == "C") ext[std::atoi(f[1].c_str())].cols.push_back({f[3], f[4], f.size() > 5 ? f[5] : ""});
      else if (t == "K") ext[std::atoi(f[1].c_str())].keys.push_back({f[2], f[3] == "s", f[4]});
      else if (t == "R") ext[std::atoi(f[1].c_str())].cells[{std::atoi(f[2].c_str()), std::atoi(f[3].c_str())}] = f.size() > 4 ? f[4] : "";
    }
  }
};

// Hand-made FITS: cards of 80 characters, units padded to 2880 bytes, big-endian data.
struct FitsBuilder {
  // Everything is appended here, so headers and data must be added in file order. Padding counts
  // from the start of this string, which has to be the start of the file.
  std::string bytes;

  // The key fills columns 1 to 8, "= " columns 9 and 10, and the value starts at column 11. Text
  // beyond column 80 is cut, and END is written without the equals sign.
  static std::string card(const std::string& key, const std::string& value = "", bool equals = true) {
    std::string c = key;
    c.resize(8, ' ');
    if (equals) c += "= " + value;
    else c += value;
    c.resize(80, ' ');
    return c;
  }
  // Quotes inside s are not doubled, so s must contain none.
  static std::string str(const std::string& s) { return "'" + s + "'"; }

  FitsBuilder& header(const std::vector<std::string>& cards) {
    for (const std::string& c : cards) bytes += c;
    bytes += card("END", "", false);
    pad(' ');
    return *this;
  }
  // Data is padded with zero bytes and headers with blanks, as FITS requires. Empty data adds
  // nothing, because the preceding header already ended on a unit.
  FitsBuilder& data(const std::string& d) {
    bytes += d;
    pad('\0');
    return *this;
  }
  void pad(char c) {
    while (bytes.size() % 2880) bytes += c;
  }

  static std::string primaryEmpty() {
    FitsBuilder b;
    b.header({card("SIMPLE", "T"), card("BITPIX", "8"), card("NAXIS", "0"), card("EXTEND", "T")});
    return b.bytes;
  }
};

// The bytes are appended in reverse memory order, which gives big-endian output on a little-endian
// host: int32_t 1 becomes 00 00 00 01.
template <class T>
void putBE(std::string& s, T v) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  for (int i = (int)sizeof(T) - 1; i >= 0; --i) s += (char)b[i];
}
