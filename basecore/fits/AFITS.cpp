/*
 * Reads a FITS file as a primary unit followed by extension units and fetches single random groups
 * as scaled doubles. ReadHeaders must follow Open, because the group calls need the primary unit
 * and the file size recorded there. The walk over the extensions relies on the start that a unit
 * works out for its successor. Group reads go through groupFits, which checks them against the
 * file size before seeking.
 */
#include "fits/AFITS.h"

#include <cstring>
#include <new>

AFITS::AFITS() = default;

AFITS::AFITS(AFile* file) : m_file(file) {}

AFITS::~AFITS() {
  clear();
  delete m_file;
}

void AFITS::clear() {
  delete m_main;
  m_main = nullptr;
  m_ext.Free();
  m_cut = 0;
}

int AFITS::Open(const CString& path) {
  // The units keep a raw pointer to the file, so they go before it is replaced.
  clear();
  delete m_file;
  m_file = new (std::nothrow) AFile;
  if (!m_file) return 0;
  if (!m_file->Open(path, 0x8000)) {
    delete m_file;
    m_file = nullptr;
    return 0;
  }
  return 1;
}

int AFITS::ReadHeaders() {
  clear();
  if (!m_file || !m_file->Seek(0)) return 0;
  m_fileSize = m_file->GetFileSize();
  m_main = new (std::nothrow) AFITSmain(m_file);
  if (!m_main) return 0;
  if (!m_main->ReadHeader() || m_main->GetFirstKey() != "SIMPLE") {
    delete m_main;
    m_main = nullptr;
    return 0;
  }
  AFITSbase* last = m_main;
  while (last->SeekToNext()) {
    AFITSxtbl* x = new (std::nothrow) AFITSxtbl(m_file);
    if (!x) break;
    if (!x->ReadHeader() || x->GetFirstKey() != "XTENSION") {
      delete x;
      m_cut = 1;
      break;
    }
    if (m_ext.Add(x) < 0) {
      delete x;
      break;
    }
    last = x;
  }
  // The last unit's data or padding runs past the end of the file.
  if (last->GetNextStart() > m_fileSize) m_cut = 1;
  return 1;
}

AFITSxtbl* AFITS::HasExtTable(const CString& name) {
  // Find accepts the name anywhere inside EXTNAME, and the first match in file order wins.
  for (int i = 0; i < m_ext.count(); ++i)
    if (m_ext(i)->GetEXTNAME().Find(name) >= 0) return m_ext(i);
  return nullptr;
}

int AFITS::axisLength(const char* ctype) {
  if (!m_main) return 0;
  int n = m_main->FindAxis(ctype);
  return n ? m_main->GetNAXISn(n) : 0;
}

int AFITS::Stokes() { return axisLength("STOKES"); }
int AFITS::Channels() { return axisLength("FREQ"); }
int AFITS::IFs() { return axisLength("IF"); }

int AFITS::GetRecords() { return m_main ? m_main->GetGCOUNT() : 0; }

int AFITS::groupFits(int g, int64_t offset, int64_t bytes) {
  if (!m_main || !m_file || g < 0 || g >= m_main->GetGCOUNT() || m_main->GetGroupSize() <= 0) return 0;
  // With data at 2880, groups of 100 bytes, g = 2 and offset 24 this gives 3104; the 76 bytes left
  // must then end by 3180. The cast keeps large files from overflowing int.
  int64_t pos = m_main->GetDataStart() + (int64_t)g * m_main->GetGroupSize() + offset;
  if (pos + bytes > m_fileSize) return 0;
  return m_file->Seek(pos);
}

int AFITS::SeekToGroup(int g) { return groupFits(g, 0, m_main ? m_main->GetGroupSize() : 0); }

int AFITS::SeekToVis(int g) {
  if (!m_main) return 0;
  // Floats carry a negative size: -4 with a PCOUNT of 6 means 24 bytes of parameters to skip.
  int bpv = m_main->GetBytesPerValue() < 0 ? -m_main->GetBytesPerValue() : m_main->GetBytesPerValue();
  int64_t params = (int64_t)bpv * m_main->GetPCOUNT();
  return groupFits(g, params, m_main->GetGroupSize() - params);
}

double AFITS::ReadAndTransform() {
  if (!m_main || !m_file) return 1e38;
  int bitpix = m_main->GetBITPIX();
  // Tested before the read, so an unconverted BITPIX leaves the file's position alone.
  if (!IsConverted(bitpix)) return 1e38;
  char b[8];
  if (!m_file->ReadL(b, BytesOf(bitpix))) return 1e38;
  return ValueOf(b, bitpix);
}

int AFITS::ReadGroup(int g, AArray<double>& params, AArray<double>& values) {
  if (!m_main) return 0;
  int bitpix = m_main->GetBITPIX();
  if (!IsConverted(bitpix)) return 0;
  int bpv = BytesOf(bitpix);
  int size = m_main->GetGroupSize();
  int np = m_main->GetPCOUNT();
  // A group of 60 bytes in 4-byte numbers with 6 parameters leaves 9 values.
  int nv = size / bpv - np;
  if (nv < 0 || !SeekToGroup(g)) return 0;
  char* buf = new (std::nothrow) char[(size_t)size];
  if (!buf) return 0;
  int ok = m_file->ReadL(buf, size);
  if (ok) {
    params.GrowBy(np);
    values.GrowBy(nv);
    ok = params.count() == np && values.count() == nv;
  }
  if (ok) {
    for (int p = 0; p < np; ++p)
      params(p) = ValueOf(buf + p * bpv, bitpix) * m_main->GetPSCAL(p + 1) + m_main->GetPZERO(p + 1);
    double bscale = m_main->GetBSCALE(), bzero = m_main->GetBZERO();
    for (int v = 0; v < nv; ++v) values(v) = ValueOf(buf + (int64_t)(np + v) * bpv, bitpix) * bscale + bzero;
  }
  delete[] buf;
  return ok;
}
