/*
 * Keeps a list of model components in malloc memory, moves it to and from text, and adds up the
 * components' visibilities or map pictures. Load empties the list first and fills it only after
 * the count and each component line have parsed, so a bad line leaves no partial model. Store
 * writes a form that Load reads back, since its header lines start with ";" and are skipped.
 */
#include "interaction/dialogs/AComponents.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const kHeader[] = {";Column 1 - Type",          ";Column 2 - Peak_Flux",   ";Column 3 - Large_Axis",
                               ";Column 4 - Axis_Ratio",    ";Column 5 - Inclination", ";Column 6 - Position_Angle",
                               ";Column 7 - Distance",      ";Column 8 - Spectral_Index"};

// The next line that is not a comment; false at the end of the stream.
bool nextLine(std::istream& in, std::string& line) {
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A blank line is returned as data, so where a number is due it makes the load fail.
    if (line.empty() || line[0] != ';') return true;
  }
  return false;
}

std::istream& failed(std::istream& in) {
  in.setstate(std::ios::failbit);
  return in;
}

}  // namespace

AComponents& AComponents::operator=(const AComponents& o) {
  AArray<ACompItem>::operator=(o);
  return *this;
}

ACompItem* AComponents::AMALLOC(int n) {
  if (n < 1) return nullptr;
  auto* p = static_cast<ACompItem*>(std::malloc((size_t)n * sizeof(ACompItem)));
  if (!p) return nullptr;
  std::memset((void*)p, 0, (size_t)n * sizeof(ACompItem));  // padding bytes stay zero
  // Placement new gives the raw memory the component defaults, such as flux 1 and axis ratio 1.
  for (int k = 0; k < n; ++k) new (p + k) ACompItem();
  return p;
}

// Plain free is enough because ACompItem has no destructor with work to do; it pairs with the
// malloc in AMALLOC.
void AComponents::AFREE(ACompItem* p) { std::free(p); }

std::istream& AComponents::Load(std::istream& in) {
  Free();
  std::string line;
  if (!nextLine(in, line)) return failed(in);
  const char* p = line.c_str();
  char* end = nullptr;
  errno = 0;
  const long count = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || count > INT_MAX) return failed(in);
  if (count < 1) return in;
  // Lines are taken as they come; the list is made once all of them have read well.
  std::vector<ACompItem> items;
  // Memory grows with the lines read, not with the stated count: a count of 1000000 followed by
  // two lines fails without room being made for a million.
  while ((long)items.size() < count) {
    ACompItem c;
    if (!nextLine(in, line) || !c.Load(line.c_str())) return failed(in);
    items.push_back(c);
  }
  const int n = (int)count;
  // The loop below writes elements 0 to n - 1, so the list must really have reached n.
  if (GrowBy(n).count() != n) return failed(in);
  for (int k = 0; k < n; ++k) (*this)(k) = items[(size_t)k];
  return in;
}

std::ostream& AComponents::Store(std::ostream& out) const {
  for (const char* h : kHeader) out << h << '\n';
  out << count() << std::endl;
  char buf[ACompItem::kLineSize];
  for (int k = 0; k < count(); ++k) {
    (*this)(k).Store(buf);
    out << buf << std::endl;
  }
  return out;
}

std::complex<double> AComponents::VfromUV(double u, double v) const {
  std::complex<double> s = 0;
  for (int k = 0; k < count(); ++k) s += (*this)(k).VfromUV(u, v);
  return s;
}

void AComponents::ToMap(AMatrix<float>& map, TMinMax& range) const {
  for (int k = 0; k < count(); ++k) (*this)(k).ToMap(map, range);
}
