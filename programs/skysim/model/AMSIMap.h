// Spectral indices of the model components per (frequency setup, IF), and the settings of a
// model-visibility run; both kept in the application's profile.
#pragma once
#include <cstdint>

#include <foundation/AMatrix.h>
#include <platcore/CString.h>

class AUVXFile;

// Row setup x IFs + IF, one column per component.
class AMSIMap : public AMatrix<float> {
public:
  AMSIMap() = default;
  AMSIMap(AUVXFile& file, int components);
  AMSIMap(const AMSIMap&) = default;
  AMSIMap& operator=(const AMSIMap&) = default;
  ~AMSIMap() override = default;

  // New dimensions for the file and the component count: the overlap kept, new columns of a kept row
  // repeating its last kept value, new rows 0.
  void FitTo(AUVXFile& file, int components);
  void FitTo(int rows, int components);
  bool operator==(const AMSIMap& o) const;

  // Section "SKYSIM-SIMAP" of the application's profile.
  void LoadFromINI();
  void StoreToINI() const;
};

class AMUVXItem {
public:
  // Section "SKYSIM-UVXITEM" of the application's profile, the map between the fast flag and MFS.
  void LoadFromINI();
  void StoreToINI() const;

  CString zidIn;
  CString zidOut;
  int32_t addType = 0;  // 0 "Add", 1 "Overwrite"
  CString source;
  int32_t fast = 1;
  AMSIMap siMap;
  int32_t useMFS = 0;
};
