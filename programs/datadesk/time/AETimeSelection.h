// The user's choices for one time-editing loop (graph or table): the time window and bin, the visibility part,
// approximation and phase leveling, the polarisation, the baselines and the frequency channel.
#pragma once
#include <cstdint>

#include "zid/AStokesMix.h"

class ABFile;
class ABaseLine;
class ABitMatrix;
class AUVXFile;
class AUVXFreqs;
class AUVXStokes;

// One entry of the polarisation list: two Stokes slots (position in the file's list from 1, 0 = empty; FITS code).
struct AEPolarisation {
  AStokesItem A;
  AStokesItem B;
  uint32_t raw() const;
  static AEPolarisation FromRaw(uint32_t v);
  bool operator==(const AEPolarisation& o) const { return raw() == o.raw(); }
};
static_assert(sizeof(AEPolarisation) == 4, "polarisation entry size");

struct AEPolarisationList {
  int32_t count = 0;
  AEPolarisation items[8];
  int32_t selected = 0;

  AEPolarisationList();
  // Graph mode (0): one entry per Stokes product; table mode (1): the products paired.
  void Build(const AUVXStokes& stokes, int mode);
};

struct AETimeSelection {
  enum { kGraph = 0, kTable = 1 };

  AETimeSelection();  // an empty record, as a stored one is read into
  AETimeSelection(AUVXFile& file, int source, int setup, int mode);
  ~AETimeSelection();
  AETimeSelection(const AETimeSelection&) = delete;
  AETimeSelection& operator=(const AETimeSelection&) = delete;

  // The stored form; Load gives 0 when the record is not all there (what was read stays).
  int Store(ABFile& f) const;
  int Load(ABFile& f);

  double dataStart = 0;
  double dataStop = 0;
  double native = 0;
  double start = 0;
  double stop = 0;
  double interval = 0;
  ABaseLine* baselines = nullptr;      // owned
  AUVXFreqs* frequencies = nullptr;    // owned
  ABitMatrix* matrix = nullptr;        // owned
  uint8_t* antennaTable = nullptr;     // owned (new[])
  int32_t approximation = 0;
  int32_t mode = kGraph;
  int32_t leveling = 0;
  int32_t part = 0;
  int32_t frequencyIndex = 0;
  AEPolarisationList polarisations;
  AEPolarisation polarisation;
  int32_t power = 7;
  int32_t type = 0;

  // The times of the first and last records of the source's runs in the setup; 0 when there are none.
  static int DataWindow(AUVXFile& file, int source, int setup, double& first, double& last);
  // The integration time of the file's header (a step taken from the records where it holds none).
  static double IntegrationTime(AUVXFile& file);
};

// Brings the record up to the file before the editing sheet shows it.
void RefreshSelection(AETimeSelection& s, AUVXFile& file, int source, int setup);
