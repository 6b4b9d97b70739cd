// The 26-byte header of one ZID record.
#pragma once
#include <cstdint>

class ABFile;
class AFITS;
class AUVXFile;
class AUVXMinMax;

#pragma pack(push, 1)
class AUVXGroup {
public:
  AUVXGroup();                         // all 26 bytes zero
  explicit AUVXGroup(ABFile& file);    // read at the current position
  explicit AUVXGroup(AFITS& fits);     // the random parameters at the FITS file's position

  int load(AUVXFile& file);
  int load(ABFile& file);
  int store(AUVXFile& file);
  int store(ABFile& file);
  // Copies 26 bytes and returns the byte behind them.
  char* load(char* buffer);

  // From the random parameters of one group (each times PSCAL plus PZERO), by the first
  // letter of PTYPE: U, V, W, BASELINE (antenna 1 its high byte), every DATE summed into
  // time (a Julian date), SOURCE, FREQSEL, FLAG; source and setup are 1 when absent.
  // Returns the byte behind the parameters.
  char* load(AFITS& fits, char* buffer);
  // The same from the file's position; 0 when the parameters cannot be read.
  int load(AFITS& fits);

  // The random parameters as big-endian floats: u, v, w, BASELINE, the two DATE parts and,
  // with extra != 0, SOURCE and FREQSEL. time must hold days counted from PZERO5.
  // Works in place: the antenna bytes are left exchanged.
  int ToFITS(ABFile& out, int extra);

  double u() const { return U; }
  double v() const { return V; }
  double w() const { return W; }
  double uvTime() const { return time; }
  int sourceNo() const { return source; }
  int freqSel() const { return fqSel; }
  int tlsc1() const { return ant1; }
  int tlsc2() const { return ant2; }
  int isFlagged() const { return flags != 0; }

  // Widens the u, v, w and time ranges with this record.
  void check(AUVXMinMax& ranges) const;

  uint8_t flags;    // 0 valid, else the whole record is flagged
  int8_t fqSel;     // frequency setup number
  int16_t source;   // source number
  float U, V, W;    // seconds of light travel time
  double time;      // seconds since the observation date
  int8_t ant1;
  int8_t ant2;
};
#pragma pack(pop)

static_assert(sizeof(AUVXGroup) == 26, "record header size");
