// The calibration text of one frequency setup, read line by line: per antenna a GAIN line (curve type, DPFU of
// both polarisations, coefficients) and a TSYS block (a header, then one line of Tsys values per time), plus
// the IF range (BIF, EIF, POLNO) the values cover. Every refused line has shown its message before ParseLine
// returns 0; Validate checks the whole text against the ZID file.
//
//   AmpfixCalText p;  p.m_antennas = &antennas;
//   p.Prepare(IFs, stokes);
//   if (p.ReadText(file, path, &stop, nullptr) == 1 && p.Validate(path)) ... p.m_items, p.m_series ...
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "caltext/AmpfixBLArray.h"
#include "caltext/AmpfixIndex.h"
#include "caltext/AmpfixTlscItem.h"

class ABFile;
class AUVXAntenns;

class AmpfixCalText {
public:
  AmpfixCalText();
  AmpfixCalText(const AmpfixCalText&) = delete;
  AmpfixCalText& operator=(const AmpfixCalText&) = delete;

  // Before a text: the ZID file's IF and Stokes counts (0 taken as 1); the IF range and POLNO of an earlier
  // text are forgotten.
  void Prepare(int nIFs, int nStokes);
  // 1 when the line was accepted (ignored lines too), 0 when it was refused (its message shown).
  int ParseLine(const CString& line);
  // Every line of the file from its position, at most 1023 characters a line (a longer one goes on as the next
  // line), CR LF or LF. 1 read to the end; 0 a line was refused ("Error ! Text File :  " + path + its line
  // number and text shown); -1 when *stop was raised before a line. percent, when given, gets the position's
  // percentage of the file each time it changes.
  int ReadText(ABFile& file, const CString& path, const int32_t* stop, const std::function<void(int)>& percent);
  // The checks of a whole text against the ZID file (messages name path); 1 when it may calibrate. Series
  // read through an INDEX list are laid out afterwards as the others: per IF from BIF to EIF the first and the
  // second polarisation, or one value per IF with POLNO.
  int Validate(const CString& path);
  // Frees the items, the series and the INDEX lists.
  void Clear();

  // The gain item of an antenna: the one named exactly so, else the last whose name begins with it; -1.
  int ItemFor(const CString& antenna) const;

  int ParseGain();
  int ParseTsys();
  int ParseTimeOff(const std::string& text);
  int ParseFT(const std::string& text);
  // One element of an INDEX list: "R1:4" the first polarisation of IFs 1 to 4, "L2" the second of IF 2, "X"
  // (or anything else) a column that fills nothing. Appended to the list of the current TSYS block.
  int ParseIndexElement(const std::string& element);
  int ParseBand();
  int ParseBDefault();
  int ParseTsysData();

  CString m_line;
  float m_bDefault = 0;
  float m_ft = 1.0f;
  float m_timeOff = 0.0f;
  int32_t m_bif = 0;
  int32_t m_eif = 0;
  int32_t m_indexRanges[4][2] = {};
  int32_t m_polNo = -1;
  int32_t m_dataLines = 0;
  int32_t m_indexCount = 0;
  int32_t m_current = -1;
  int32_t m_nIFs = 1;
  int32_t m_nStokes = 1;
  CString m_antName;
  bool m_hasIndex = false;
  bool m_tsysPending = false;
  AUVXAntenns* m_antennas = nullptr;
  AObjArray<AmpfixTlscItem> m_items;
  APtrArray<AmpfixBLArray*> m_series;
  // One entry per item: the INDEX list of its TSYS header, null without one.
  APtrArray<AmpfixIndexArray*> m_indexArrays;

private:
  int Refuse(const CString& text);
  // The INDEX list being read, of the header's antenna.
  AmpfixIndexArray* m_readingIndex = nullptr;
};
