/*
 * Recognises a FITS-IDI file by its first three cards and reads its units one after another.
 * ReadHDUs starts at the current position, which CheckFITSIDI leaves at 0, and relies on
 * ReadHeader to seek to each next unit.
 */
#include "AIDIpieFile.h"

#include <cstring>
#include <string>

#include <platcore/uihooks.h>

bool CheckFITSIDI(ABFile& f) {
  if (!f.Seek(0)) return false;
  char card[3][81] = {};
  for (auto& c : card)
    if (!f.ReadL(c, 80)) return false;
  for (auto& c : card)
    if (c[8] != '=') return false;
  if (strncmp(card[0], "SIMPLE", 6) != 0 || strncmp(card[1], "BITPIX", 6) != 0 || strncmp(card[2], "NAXIS", 5) != 0)
    return false;
  // NAXIS = 0: nothing but blanks around a zero from column 10
  const std::string value(card[2] + 9, 71);
  const size_t at = value.find_first_not_of(' ');
  if (at == std::string::npos || value[at] != '0') return false;
  // "0" and "0 / comment" pass, "05" and "0.5" do not.
  const size_t end = value.find_first_not_of('0', at);
  if (end != std::string::npos && value[end] != ' ' && value[end] != '/') return false;
  return f.Seek(0) != 0;
}

int AIDIpieFile::ReadHDUs() {
  ABFile& f = source();
  const int64_t length = f.GetFileSize();
  for (;;) {
    auto* hdu = new AIDIpie;
    const bool ok = hdu->ReadHeader(f);
    // Added before ok is tested, so a unit with a broken header stays in the list.
    if (hdus.Add(hdu) < 0) {
      delete hdu;
      break;
    }
    if (!ok) {
      AfxMessageBox("---err", MB_OK);
      break;
    }
    if (hdu->NextHDUOffset() >= length) break;
  }
  return 1;
}
