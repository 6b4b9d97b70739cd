// One parsed 80-character FITS header card.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

class ParseFITSstr {
public:
  ParseFITSstr() = default;

  void Parse(const CString& card);

  const CString& strKey() const { return m_key; }
  const CString& strPar() const { return m_par; }
  double dPar() const;
  int iPar() const;
  int GetHash() const { return m_hash; }
  int GetNumber() const { return m_number; }
  int IsParString() const { return m_string; }

  // The keyword hash: (c - 65) << 5k summed over the first six characters, 32-bit wrap-around.
  static constexpr int Hash(const char* key) {
    uint32_t h = 0;
    for (int k = 0; k < 6 && key[k]; ++k) h += (uint32_t)((int32_t)(unsigned char)key[k] - 65) << (5 * k);
    return (int)h;
  }
  // Whether the card's key names the given keyword (compared on their first six characters).
  int IsKey(const char* keyword) const;

private:
  CString m_key;
  CString m_par;
  int32_t m_number = -1;
  int32_t m_hash = 0;
  int32_t m_string = 0;
};
