/*
 * Reads one header as 80-byte cards up to END and works out where the unit's data and the next
 * unit lie. ReadHeader parses a card into m_parse, and Dispatch picks the handler that takes its
 * value from there. Handlers return 1 even for a bad value and report it through Refuse, which
 * makes ReadHeader fail. The end and error marks stay set, so an object serves for one header.
 */
#include "fits/AFITSbase.h"

#include <climits>

using namespace fitslimits;

namespace {
// 0 stays 0 and 2880 stays 2880, while 2881 becomes 5760.
int64_t roundUp(int64_t v) { return (v + kBlock - 1) / kBlock * kBlock; }
}  // namespace

AFITSbase::AFITSbase(AFile* file) : m_file(file) {}

AFITSbase::~AFITSbase() = default;

// The arrays get their size from the NAXIS and PCOUNT cards, so an indexed card that comes before
// its count finds 0 entries and is ignored.
int AFITSbase::CardIndex(int count) const {
  int n = m_parse.GetNumber();
  return n >= 1 && n <= count ? n : -1;
}

int AFITSbase::Dispatch(int hash) {
  struct Entry {
    const char* key;
    int (AFITSbase::*fn)();
  };
  static const Entry table[] = {
      {"BITPIX", &AFITSbase::BITPIX}, {"NAXIS", &AFITSbase::NAXIS},     {"PCOUNT", &AFITSbase::PCOUNT},
      {"GCOUNT", &AFITSbase::GCOUNT}, {"PSCAL", &AFITSbase::PSCALE},    {"PZERO", &AFITSbase::PZERO},
      {"PTYPE", &AFITSbase::PTYPE},   {"HISTORY", &AFITSbase::HISTORY}, {"", &AFITSbase::NULLKEY},
      {"END", &AFITSbase::END},
  };
  // The hash is a quick filter and IsKey settles keys that share one. The handlers are virtual, so
  // the call reaches a derived class's override.
  for (const Entry& e : table)
    if (ParseFITSstr::Hash(e.key) == hash && m_parse.IsKey(e.key)) return (this->*e.fn)();
  return 0;
}

int AFITSbase::BITPIX() {
  int v = m_parse.iPar();
  if (v != 8 && v != 16 && v != 32 && v != 64 && v != -32 && v != -64) {
    Refuse();
    return 1;
  }
  m_bytesPerValue = v / 8;
  m_bitpixSeen = 1;
  return 1;
}

int AFITSbase::NAXIS() {
  if (m_parse.GetNumber() < 0) {
    int n = m_parse.iPar();
    if (n < 0 || n > kMaxIndex) {
      Refuse();
      return 1;
    }
    m_naxis = n;
    // Zeroed so that an axis without a card of its own has length 0.
    m_naxisn.GrowBy(n).ZeroInit();
    if (m_naxisn.count() != n) Refuse();
    return 1;
  }
  int k = CardIndex(m_naxisn.count());
  if (k < 0) return 1;
  int len = m_parse.iPar();
  if (len < 0) Refuse();
  else m_naxisn(k - 1) = len;
  return 1;
}

int AFITSbase::PCOUNT() {
  if (m_parse.GetNumber() >= 0) return 1;
  int p = m_parse.iPar();
  if (p < 0) {
    Refuse();
    return 1;
  }
  m_pcount = p;
  m_groupParamsDone = false;
  m_pscal.Free();
  m_pzero.Free();
  m_ptype.Free();
  // Beyond 999 no parameter can be named; a binary table's heap size lands here too.
  if (p > 0 && p <= kMaxIndex) {
    m_pscal.GrowBy(p);
    m_pzero.GrowBy(p);
    m_ptype.GrowBy(p, 0);
    if (m_pscal.count() != p || m_pzero.count() != p || m_ptype.count() != p) {
      Refuse();
      return 1;
    }
    // These defaults leave a parameter unchanged when it has no PSCAL or PZERO card.
    m_pscal = 1.0;
    m_pzero = 0.0;
  }
  return 1;
}

int AFITSbase::GCOUNT() {
  if (m_parse.GetNumber() >= 0) return 1;
  int g = m_parse.iPar();
  if (g < 0) Refuse();
  else m_gcount = g;
  return 1;
}

int AFITSbase::PSCALE() {
  int k = CardIndex(m_pscal.count());
  if (k > 0) m_pscal(k - 1) = m_parse.dPar();
  m_groupParamsDone = false;
  return 1;
}

int AFITSbase::PZERO() {
  int k = CardIndex(m_pzero.count());
  if (k > 0) m_pzero(k - 1) = m_parse.dPar();
  m_groupParamsDone = false;
  return 1;
}

int AFITSbase::PTYPE() {
  int k = CardIndex(m_ptype.count());
  if (k > 0) m_ptype(k - 1) = m_parse.strPar();
  m_groupParamsDone = false;
  return 1;
}

// The list is built on the first call and again after a card changed it. Building it takes no
// lock, so call this once before threads share the unit.
const std::vector<AFITSbase::GroupParam>& AFITSbase::GroupParams() const {
  if (!m_groupParamsDone) {
    m_groupParams.clear();
    for (int n = 1; n <= m_ptype.count(); ++n) {
      const CString& type = m_ptype(n - 1);
      char c = type.IsEmpty() ? 0 : type[0];
      if (c == 'F') c = type.GetLength() > 1 && type[1] == 'R' ? 'R' : (type.GetLength() > 1 && type[1] == 'L' ? 'L' : 0);
      else if (c != 'U' && c != 'V' && c != 'W' && c != 'B' && c != 'D' && c != 'S') c = 0;
      // Unrecognised types are added too, so entry n - 1 stays parameter n.
      m_groupParams.push_back({c, GetPSCAL(n), GetPZERO(n)});
    }
    m_groupParamsDone = true;
  }
  return m_groupParams;
}

int AFITSbase::HISTORY() { return 1; }

int AFITSbase::NULLKEY() { return 1; }

int AFITSbase::END() {
  m_end = 1;
  return 1;
}

int AFITSbase::ReadHeader() {
  if (!m_file) return 0;
  m_headerStart = m_file->Tell();
  if (m_headerStart < 0) return 0;
  char card[80];
  int64_t cards = 0;
  while (!m_end) {
    if (!m_file->ReadL(card, 80)) return 0;
    m_parse.Parse(CString(card, 80));
    if (cards++ == 0) m_firstKey = m_parse.strKey();
    Dispatch(m_parse.GetHash());
    if (m_bad) return 0;
  }
  if (!m_bitpixSeen) return 0;
  m_headerEnd = m_headerStart + 80 * cards;
  m_dataStart = roundUp(m_headerEnd);

  // Product of the axes; a first axis of length 0 marks random groups and is left out.
  int64_t product = m_naxis > 0 ? 1 : 0;
  for (int i = 0; i < m_naxis; ++i) {
    int len = m_naxisn(i);
    if (i == 0 && len == 0) continue;
    product *= len;
    // Tested after each factor, so the 64-bit product cannot overflow at the next one.
    if (product > INT_MAX) return 0;
  }
  int bpv = m_bytesPerValue < 0 ? -m_bytesPerValue : m_bytesPerValue;
  // Axes 0, 3, 4, 2 give 24 values; with 6 parameters of 4 bytes a group takes 120 bytes.
  int64_t group = (int64_t)bpv * ((int64_t)m_pcount + product);
  if (group > INT_MAX) return 0;
  m_groupSize = (int32_t)group;
  m_dataSize = m_naxis == 0 ? 0 : (int64_t)m_gcount * group;
  m_nextStart = m_dataStart + roundUp(m_dataSize);
  return 1;
}

int AFITSbase::SeekToNext() {
  if (!m_file) return 0;
  int64_t size = m_file->GetFileSize();
  // A next start equal to the file size is the ordinary end of the file.
  if (size < 0 || m_nextStart >= size) return 0;
  return m_file->Seek(m_nextStart);
}
