#include "fits/AFITSmain.h"

AFITSmain::AFITSmain(AFile* file) : AFITSbase(file) {}

AFITSmain::~AFITSmain() = default;

int AFITSmain::Dispatch(int hash) {
  struct Entry {
    const char* key;
    int (AFITSmain::*fn)();
  };
  static const Entry table[] = {
      {"BZERO", &AFITSmain::BZERO},       {"BSCALE", &AFITSmain::BSCALE},     {"CTYPE", &AFITSmain::CTYPE},
      {"CRVAL", &AFITSmain::CRVAL},       {"CDELT", &AFITSmain::CDELT},       {"CRPIX", &AFITSmain::CRPIX},
      {"CROTA", &AFITSmain::CROTA},       {"SIMPLE", &AFITSmain::SIMPLE},     {"EXTEND", &AFITSmain::EXTEND},
      {"OBJECT", &AFITSmain::OBJECT},     {"BUNIT", &AFITSmain::BUNIT},       {"EPOCH", &AFITSmain::EPOCH},
      {"VELREF", &AFITSmain::VELREF},     {"OBSRA", &AFITSmain::OBSRA},       {"OBSDEC", &AFITSmain::OBSDEC},
      {"GROUPS", &AFITSmain::GROUP},      {"BLOCKED", &AFITSmain::BLOCKED},   {"TELESCOP", &AFITSmain::TELESCOP},
      {"INSTRUME", &AFITSmain::INSTRUME}, {"OBSERVER", &AFITSmain::OBSERVER}, {"DATE-OBS", &AFITSmain::DATE_OBS},
      {"DATE-MAP", &AFITSmain::DATE_MAP}, {"ORIGIN", &AFITSmain::ORIGIN},
  };
  for (const Entry& e : table)
    if (ParseFITSstr::Hash(e.key) == hash && m_parse.IsKey(e.key)) return (this->*e.fn)();
  return AFITSbase::Dispatch(hash);
}

int AFITSmain::NAXIS() {
  int r = AFITSbase::NAXIS();
  if (m_parse.GetNumber() < 0 && !m_bad) {
    m_ctype.Free();
    m_ctype.GrowBy(m_naxis, 0);
    m_axes.reSize(4, (unsigned)m_naxis);
    m_axes.Zero();
    if (m_ctype.count() != m_naxis || m_axes.columns() != (unsigned)m_naxis) Refuse();
  }
  return r;
}

int AFITSmain::setAxisValue(unsigned row) {
  int k = CardIndex((int)m_axes.columns());
  if (k > 0) m_axes(row, (unsigned)k - 1) = m_parse.dPar();
  return 1;
}

int AFITSmain::BZERO() {
  m_bzero = m_parse.dPar();
  return 1;
}

int AFITSmain::BSCALE() {
  m_bscale = m_parse.dPar();
  return 1;
}

int AFITSmain::CTYPE() {
  int k = CardIndex(m_ctype.count());
  if (k > 0) m_ctype(k - 1) = m_parse.strPar();
  return 1;
}

int AFITSmain::CRVAL() { return setAxisValue(0); }
int AFITSmain::CDELT() { return setAxisValue(1); }
int AFITSmain::CRPIX() { return setAxisValue(2); }
int AFITSmain::CROTA() { return setAxisValue(3); }
int AFITSmain::SIMPLE() { return 1; }
int AFITSmain::EXTEND() { return 1; }

int AFITSmain::OBJECT() {
  m_object = m_parse.strPar();
  return 1;
}

int AFITSmain::BUNIT() {
  m_bunit = m_parse.strPar();
  return 1;
}

int AFITSmain::EPOCH() {
  m_epoch = m_parse.dPar();
  return 1;
}

int AFITSmain::VELREF() { return 1; }
int AFITSmain::OBSRA() { return 1; }
int AFITSmain::OBSDEC() { return 1; }
int AFITSmain::GROUP() { return 1; }
int AFITSmain::BLOCKED() { return 1; }
int AFITSmain::TELESCOP() { return 1; }

int AFITSmain::INSTRUME() {
  m_instrume = m_parse.strPar();
  return 1;
}

int AFITSmain::OBSERVER() {
  m_observer = m_parse.strPar();
  return 1;
}

int AFITSmain::DATE_OBS() {
  m_dateObs = m_parse.strPar();
  return 1;
}

int AFITSmain::DATE_MAP() { return 1; }
int AFITSmain::ORIGIN() { return 1; }

int AFITSmain::FindAxis(const char* ctype) const {
  for (int i = 0; i < m_ctype.count(); ++i)
    if (m_ctype(i).Find(ctype) >= 0) return i + 1;
  return 0;
}
