#include "uv/AIMfsHandOff.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void ParseMfsHandOff(const std::string& text, AIMfsHandOff& out) {
  // The two extents as numbers anywhere before the entries; the entries one a line: index, tab, path to the line
  // end (an older blank separator takes the path up to the next blank).
  const char* p = text.c_str();
  char* end = nullptr;
  out.extent1 = std::strtod(p, &end);
  if (end == p) return;
  p = end;
  out.extent2 = std::strtod(p, &end);
  if (end == p) return;
  p = end;
  size_t at = (size_t)(p - text.c_str());
  // The rest of the line of the two numbers.
  at = text.find('\n', at);
  while (at != std::string::npos && at < text.size()) {
    const size_t start = at + 1, stop = text.find('\n', start);
    std::string line = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    at = stop;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    size_t k = line.find_first_not_of(" \t");
    const char* s = line.c_str() + k;
    char* e = nullptr;
    const long index = std::strtol(s, &e, 10);
    if (e == s || (*e != '\t' && *e != ' ')) break;
    std::string rest(e);
    std::string file;
    if (rest[0] == '\t') {
      file = rest.substr(1);
    } else {
      const size_t b = rest.find_first_not_of(' ');
      if (b == std::string::npos) break;
      file = rest.substr(b, rest.find_first_of(" \t", b) - b);
    }
    if (file.empty()) break;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      ++out.skipped;
      continue;
    }
    out.paths.Add(CString(file.c_str()));
    out.setups.Add((int)index);
  }
}

int ReadMfsHandOff(const CString& path, AIMfsHandOff& out) {
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) return 0;
  std::stringstream all;
  all << in.rdbuf();
  ParseMfsHandOff(all.str(), out);
  return 1;
}
