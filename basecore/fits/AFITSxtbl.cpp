#include "fits/AFITSxtbl.h"

#include "foundation/Convert.h"
#include "zid/AUVXTable.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {
const char kBinaryTypes[] = "ALXIJED";
const char kAsciiTypes[] = "AIFED";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at s[i...]; -1 when there are none or the number is too large for a count.
int readCount(const std::string& s, size_t& i) {
  if (i >= s.size() || !isDigit(s[i])) return -1;
  long v = 0;
  while (i < s.size() && isDigit(s[i])) {
    v = v * 10 + (s[i] - '0');
    if (v > 32767) return -1;
    ++i;
  }
  return (int)v;
}

void reverseBytes(char* p, int n) {
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    char t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

// A numeric field of an ASCII table; blanks alone are 0. Fortran D exponents are accepted.
bool parseAsciiNumber(const char* p, int w, double& v) {
  std::string t(p, (size_t)w);
  size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) {
    v = 0.0;
    return true;
  }
  t = t.substr(b, t.find_last_not_of(' ') - b + 1);
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  char* end = nullptr;
  errno = 0;
  v = std::strtod(t.c_str(), &end);
  return end != t.c_str() && *end == 0;
}

// The ZID keyword record's name and value fields.
constexpr int kKeyNameSize = (int)sizeof(AUVXTableKeyWord::name);
constexpr int kKeyValueSize = (int)sizeof(AUVXTableKeyWord::value);

bool isStructuralKey(const ParseFITSstr& p) {
  static const char* const fixed[] = {"XTENSION", "BITPIX", "NAXIS", "PCOUNT", "GCOUNT", "TFIELDS",
                                      "EXTNAME", "EXTVER", "EXTLEVEL", "", "COMMENT", "HISTORY"};
  static const char* const column[] = {"TTYPE", "TFORM", "TUNIT", "TBCOL", "TDIM",
                                       "TNULL", "TSCAL", "TZERO", "TDISP"};
  for (const char* k : fixed)
    if (p.strKey() == k) return true;
  if (p.GetNumber() >= 0)
    for (const char* k : column)
      if (p.strKey() == k) return true;
  return false;
}
}  // namespace

AFITSxtbl::AFITSxtbl(AFile* file) : AFITSbase(file) {}

AFITSxtbl::~AFITSxtbl() { FreeData(); }

int AFITSxtbl::Dispatch(int hash) {
  struct Entry {
    const char* key;
    int (AFITSxtbl::*fn)();
  };
  static const Entry table[] = {
      {"EXTNAME", &AFITSxtbl::EXTNAME}, {"TFORM", &AFITSxtbl::TFORM},   {"TTYPE", &AFITSxtbl::TTYPE},
      {"TUNIT", &AFITSxtbl::TUNIT},     {"TFIELDS", &AFITSxtbl::TFIELDS}, {"EXTVER", &AFITSxtbl::EXTVER},
      {"XTENSION", &AFITSxtbl::XTENSION}, {"TBCOL", &AFITSxtbl::TBCOL},
  };
  for (const Entry& e : table)
    if (ParseFITSstr::Hash(e.key) == hash && m_parse.IsKey(e.key)) return (this->*e.fn)();
  return AFITSbase::Dispatch(hash);
}

int AFITSxtbl::EXTNAME() {
  m_extname = m_parse.strPar();
  return 1;
}

int AFITSxtbl::TFORM() {
  int k = CardIndex(m_tform.count());
  if (k > 0) m_tform(k - 1) = m_parse.strPar();
  return 1;
}

int AFITSxtbl::TTYPE() {
  int k = CardIndex(m_ttype.count());
  if (k > 0) m_ttype(k - 1) = m_parse.strPar();
  return 1;
}

int AFITSxtbl::TUNIT() {
  int k = CardIndex(m_tunit.count());
  if (k > 0) m_tunit(k - 1) = m_parse.strPar();
  return 1;
}

int AFITSxtbl::TBCOL() {
  int k = CardIndex(m_tbcol.count());
  if (k > 0) m_tbcol(k - 1) = m_parse.iPar();
  return 1;
}

int AFITSxtbl::TFIELDS() {
  if (m_parse.GetNumber() >= 0) return 1;
  int n = m_parse.iPar();
  if (n < 0 || n > fitslimits::kMaxIndex) {
    Refuse();
    return 1;
  }
  m_tfields = n;
  m_ttype.Free();
  m_tform.Free();
  m_tunit.Free();
  m_ttype.GrowBy(n, 0);
  m_tform.GrowBy(n, 0);
  m_tunit.GrowBy(n, 0);
  m_tbcol.GrowBy(n).ZeroInit();
  if (m_ttype.count() != n || m_tform.count() != n || m_tunit.count() != n || m_tbcol.count() != n) Refuse();
  m_layout = -1;
  return 1;
}

int AFITSxtbl::EXTVER() { return 1; }

int AFITSxtbl::XTENSION() {
  const CString& v = m_parse.strPar();
  m_kind = v.Find("A3D") >= 0 ? kA3D : v.Find("BIN") >= 0 ? kBIN : 0;
  m_ascii = v == "TABLE" ? 1 : 0;
  m_table = m_kind != 0 || m_ascii;
  return 1;
}

AXTblFormat AFITSxtbl::ParseFormat(int column) const {
  AXTblFormat f;
  if (column < 0 || column >= m_tform.count()) return f;
  std::string s = m_tform(column).str();
  size_t i = 0;
  if (m_ascii) {
    // Aw, Iw, Fw.d, Ew.d, Dw.d
    if (s.empty()) return f;
    char t = s[0];
    i = 1;
    int w = readCount(s, i);
    if (w < 1) return f;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (readCount(s, i) < 0) return f;
    }
    if (i != s.size()) return f;
    f.type = t;
    f.repeat = (int16_t)w;
    return f;
  }
  // rT, and rAw for strings
  int r = 1;
  if (!s.empty() && isDigit(s[0])) {
    r = readCount(s, i);
    if (r < 0) return f;
  }
  if (i >= s.size()) return f;
  char t = s[i++];
  if (t == 'A' && i < s.size() && readCount(s, i) < 0) return f;
  if (i != s.size()) return f;
  f.type = t;
  f.repeat = (int16_t)r;
  return f;
}

int AFITSxtbl::elementSize(char type) {
  switch (type) {
    case 'A': case 'L': return 1;
    case 'I': return 2;
    case 'J': case 'E': return 4;
    case 'D': return 8;
    default: return 0;
  }
}

int AFITSxtbl::CheckColumns() {
  if (m_layout >= 0) return m_layout;
  m_layout = 0;
  int n = m_tfields;
  if (!m_table || GetBITPIX() != 8 || m_naxis != 2 || m_tform.count() != n) return 0;
  int64_t rowBytes = GetRowBytes();
  m_formats.GrowBy(n);
  m_offsets.GrowBy(n);
  m_dataOffsets.GrowBy(n);
  if (m_formats.count() != n || m_offsets.count() != n || m_dataOffsets.count() != n) return 0;
  int64_t at = 0, dataAt = 0;
  for (int c = 0; c < n; ++c) {
    AXTblFormat f = ParseFormat(c);
    m_formats(c) = f;
    if (!f.type) return 0;
    if (m_ascii) {
      if (!std::strchr(kAsciiTypes, f.type)) return 0;
      int64_t start = (int64_t)m_tbcol(c) - 1;
      if (start < 0 || start + f.repeat > rowBytes) return 0;
      m_offsets(c) = (int)start;
      m_dataOffsets(c) = (int)dataAt;
      dataAt += f.type == 'A' ? f.repeat : f.type == 'I' || f.type == 'E' ? 4 : 8;
    } else {
      if (!std::strchr(kBinaryTypes, f.type)) return 0;
      int64_t width = f.type == 'X' ? (f.repeat + 7) / 8 : (int64_t)f.repeat * elementSize(f.type);
      m_offsets(c) = m_dataOffsets(c) = (int)at;
      at += width;
      if (at > rowBytes) return 0;
    }
  }
  m_dataRowSize = m_ascii ? (int)dataAt : (int)rowBytes;
  if (m_dataRowSize < 0 || dataAt > INT_MAX) return 0;
  m_layout = 1;
  return 1;
}

int AFITSxtbl::GetFullColumns() {
  if (!CheckColumns()) return 0;
  if (m_ascii) return m_tfields;
  int n = 0;
  for (int c = 0; c < m_tfields; ++c) {
    const AXTblFormat& f = m_formats(c);
    n += f.type == 'A' || f.type == 'X' ? 1 : f.repeat;
  }
  return n;
}

int AFITSxtbl::locate(int column, Walk& w) {
  w = Walk();
  if (!CheckColumns() || column < 1) return 0;
  int left = column;
  for (int c = 0; c < m_tfields; ++c) {
    const AXTblFormat& f = m_formats(c);
    int shown = m_ascii || f.type == 'A' || f.type == 'X' ? 1 : f.repeat;
    if (left <= shown) {
      w.column = c;
      w.element = left - 1;
      w.offset = m_offsets(c) + (int64_t)w.element * elementSize(f.type);
      return 1;
    }
    left -= shown;
  }
  return 0;
}

int64_t AFITSxtbl::GetPosInTable(int row, int column, int& index) {
  index = -1;
  Walk w;
  if (row < 1 || row > GetRows() || !locate(column, w)) return -1;
  index = w.column;
  return m_dataStart + (int64_t)(row - 1) * GetRowBytes() + w.offset;
}

CString AFITSxtbl::asString(int row, int column) {
  int c = -1;
  int64_t pos = GetPosInTable(row, column, c);
  if (pos < 0 || !m_file->Seek(pos)) return CString();
  const AXTblFormat& f = m_formats(c);
  CString s;
  if (m_ascii) {
    char buf[32768];
    if (!m_file->ReadL(buf, f.repeat)) return CString();
    if (f.type == 'A') {
      int n = f.repeat < 127 ? f.repeat : 127;
      return "'" + CString(buf, (int)strnlen(buf, (size_t)n)) + "'";
    }
    double v = 0;
    if (!parseAsciiNumber(buf, f.repeat, v)) return CString(buf, f.repeat).Trim();
    if (f.type == 'I') {
      if (std::fabs(v) > INT_MAX) return CString(buf, f.repeat).Trim();
      s.Format("%d", (int)v);
      return s;
    }
    return std::isnan(v) ? CString("NaN") : valToStr(v);
  }
  char buf[128];
  switch (f.type) {
    case 'A': {
      int n = f.repeat < 127 ? f.repeat : 127;
      if (n > 0 && !m_file->ReadL(buf, n)) return CString();
      return "'" + CString(buf, (int)strnlen(buf, (size_t)n)) + "'";
    }
    case 'D': case 'E': {
      int size = elementSize(f.type);
      if (!m_file->ReadL(buf, size)) return CString();
      reverseBytes(buf, size);
      if (f.type == 'D') {
        double v;
        std::memcpy(&v, buf, 8);
        return std::isnan(v) ? CString("NaN") : valToStr(v);
      }
      float v;
      std::memcpy(&v, buf, 4);
      return std::isnan(v) ? CString("NaN") : valToStr(v);
    }
    case 'I': case 'J': {
      int size = elementSize(f.type);
      if (!m_file->ReadL(buf, size)) return CString();
      reverseBytes(buf, size);
      int v;
      if (size == 2) {
        int16_t h;
        std::memcpy(&h, buf, 2);
        v = h;
      } else {
        std::memcpy(&v, buf, 4);
      }
      s.Format("%d", v);
      return s;
    }
    case 'L':
      if (!m_file->ReadL(buf, 1)) return CString();
      s.Format("%d", (int)(signed char)buf[0]);
      return s;
    case 'X': {
      int n = (f.repeat + 7) / 8;
      if (n == 0) return CString("0x00000000");
      s = "0x";
      if (n <= 4) {
        if (!m_file->ReadL(buf, n)) return CString();
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | (unsigned char)buf[i];
        s.AppendFormat("%.8X", v);
        return s;
      }
      // Longer bit blocks: every byte, most significant first.
      for (int done = 0; done < n;) {
        int piece = n - done < (int)sizeof buf ? n - done : (int)sizeof buf;
        if (!m_file->ReadL(buf, piece)) return CString();
        for (int i = 0; i < piece; ++i) s.AppendFormat("%.2X", (unsigned char)buf[i]);
        done += piece;
      }
      return s;
    }
    default:
      return CString("Unknow");
  }
}

CString AFITSxtbl::asStringName(int column) {
  Walk w;
  if (!locate(column, w)) return CString();
  CString s;
  if (!m_ascii && m_formats(w.column).repeat > 1) s.Format("(%d)-", w.element + 1);
  s += m_ttype(w.column) + " [" + m_tform(w.column) + "]";
  return s;
}

int AFITSxtbl::GetDataRowSize() { return CheckColumns() ? m_dataRowSize : 0; }

CString AFITSxtbl::GetDataFormat(int column) {
  if (!CheckColumns() || column < 0 || column >= m_tfields) return CString();
  const AXTblFormat& f = m_formats(column);
  CString s;
  if (!m_ascii) {
    // The ZID table reads the type from the last character: rAw becomes rA.
    const CString& t = m_tform(column);
    if (t[t.GetLength() - 1] == f.type) return t;
    s.Format("%d%c", f.repeat, f.type);
    return s;
  }
  switch (f.type) {
    case 'A': s.Format("%dA", f.repeat); break;
    case 'I': s = "1J"; break;
    case 'E': s = "1E"; break;
    default: s = "1D"; break;
  }
  return s;
}

int AFITSxtbl::GetDataOffset(int column) {
  if (!CheckColumns() || column < 0 || column >= m_tfields) return -1;
  return m_dataOffsets(column);
}

int AFITSxtbl::AllocData() {
  if (m_data) return 1;
  if (!CheckColumns() || !m_file) return 0;
  int64_t rows = GetRows(), rowBytes = GetRowBytes();
  int64_t fileBytes = rows * rowBytes;
  if (fileBytes == 0) return 1;
  int64_t size = m_file->GetFileSize();
  if (size < 0 || m_dataStart + fileBytes > size) return 0;
  char* raw = new (std::nothrow) char[(size_t)fileBytes];
  if (!raw) return 0;
  if (!m_file->Seek(m_dataStart) || !m_file->ReadL(raw, fileBytes)) {
    delete[] raw;
    return 0;
  }
  if (!m_ascii) {
    for (int64_t r = 0; r < rows; ++r) {
      char* row = raw + r * rowBytes;
      for (int c = 0; c < m_tfields; ++c) {
        const AXTblFormat& f = m_formats(c);
        char* p = row + m_offsets(c);
        if (f.type == 'X') {
          reverseBytes(p, (f.repeat + 7) / 8);
          continue;
        }
        int size = elementSize(f.type);
        if (size > 1)
          for (int e = 0; e < f.repeat; ++e) reverseBytes(p + (int64_t)e * size, size);
      }
    }
    m_data = raw;
    return 1;
  }
  // ASCII rows become binary rows in the host's byte order.
  char* out = new (std::nothrow) char[(size_t)(rows * m_dataRowSize)];
  if (!out) {
    delete[] raw;
    return 0;
  }
  std::memset(out, 0, (size_t)(rows * m_dataRowSize));
  for (int64_t r = 0; r < rows; ++r) {
    const char* in = raw + r * rowBytes;
    char* o = out + r * m_dataRowSize;
    for (int c = 0; c < m_tfields; ++c) {
      const AXTblFormat& f = m_formats(c);
      const char* p = in + m_offsets(c);
      char* q = o + m_dataOffsets(c);
      if (f.type == 'A') {
        std::memcpy(q, p, (size_t)f.repeat);
        continue;
      }
      double v = 0;
      if (!parseAsciiNumber(p, f.repeat, v) || (f.type == 'I' && (v != std::floor(v) || std::fabs(v) > INT_MAX))) {
        delete[] raw;
        delete[] out;
        return 0;
      }
      if (f.type == 'I') {
        int32_t i = (int32_t)v;
        std::memcpy(q, &i, 4);
      } else if (f.type == 'E') {
        float e = (float)v;
        std::memcpy(q, &e, 4);
      } else {
        std::memcpy(q, &v, 8);
      }
    }
  }
  delete[] raw;
  m_data = out;
  return 1;
}

void AFITSxtbl::FreeData() {
  delete[] m_data;
  m_data = nullptr;
}

int AFITSxtbl::GetTableKeys(AObjArray<AFITSxtblKey>& keys) {
  keys.Free();
  if (!m_file || !m_file->Seek(m_headerStart)) return 0;
  ParseFITSstr p;
  char card[80];
  // Every card with a value that does not describe the table's structure, wherever it stands.
  for (int64_t at = m_headerStart; at < m_headerEnd; at += 80) {
    if (!m_file->ReadL(card, 80)) return 0;
    p.Parse(CString(card, 80));
    if (p.strKey() == "END") break;
    if (card[8] != '=' || card[9] != ' ' || isStructuralKey(p)) continue;
    AFITSxtblKey k;
    k.name = p.strKey();
    if (p.GetNumber() >= 0) k.name.AppendFormat("%d", p.GetNumber());
    k.name.Truncate(kKeyNameSize);
    k.value = p.strPar();
    k.value.Truncate(kKeyValueSize);
    k.type = p.IsParString() ? 0 : 1;
    if (keys.Add(k) < 0) return 0;
  }
  return 1;
}
