// EXM map files behind the matrix access of the map graphs: the whole map is read on the first Assign and kept
// until Close. ACMapAccess shows one real quantity of a complex map (stored as half of a Hermitian plane) on the
// full plane, rebuilt by point reflection.
#pragma once
#include <axes/AMatrixAccess.h>
#include <maps/AMapHeader.h>
#include <maps/AMatrixRect.h>

class AMapAccess : public AMatrixAccess {
public:
  AMapAccess();
  explicit AMapAccess(const char* file);
  // A loaded matrix is copied.
  AMapAccess(const AMapAccess& o);
  AMapAccess& operator=(const AMapAccess& o);
  ~AMapAccess() override;

  AMatrixAccess* Duplicate() override;
  int rows() override { return m_rows; }
  int columns() override { return m_columns; }
  // Loads the whole map once, whatever the range; a map file shorter than its dimensions stays unloaded.
  void Assign(TMinMax& range) override;
  void Close() override;
  CString GetHeaderStr(AGraph* graph) override;
  CString GetOZName() override { return zName; }

  // Binds the file and reads its shape, beam, unit and ranges; 0 when it cannot be opened.
  int SetParameters(const char* file);
  void GetHeader(AMapHeader& header);
  ABeamPar GetBeam() const { return beam; }
  CString GetfName() const { return fileName; }
  const AMatrixRect& lastRect() const { return m_lastRect; }

protected:
  // Opens the map for reading.
  int openMap(class AMapFile& f) const;
  // Takes m (owned from now on) as the loaded matrix.
  void takeMatrix(AMatrix<float>* m);
  // The largest finite value of the cells the graph's axis shows (the whole range without an axis), and the
  // map closed again; false when the map could not be loaded.
  bool ShownMaximum(AGraph* graph, double& mx);

  int m_rows = 0;
  int m_columns = 0;
  AMatrixRect m_lastRect;
  CString fileName;
  CString zName;
  ABeamPar beam;

private:
  AMatrix<float>* loaded = nullptr;
};

class ACMapAccess : public AMapAccess {
public:
  enum { vtAmplitude = 0, vtPhase = 1, vtReal = 2, vtImag = 3 };

  ACMapAccess() = default;
  ACMapAccess(const char* file, int type);
  ACMapAccess(const ACMapAccess& o) = default;
  ACMapAccess& operator=(const ACMapAccess& o) = default;
  ~ACMapAccess() override = default;

  AMatrixAccess* Duplicate() override;
  // x and y from the held range, z the finite extremes of the rebuilt plane.
  void GetMinMax(TMinMax& out) override;
  void Assign(TMinMax& range) override;
  CString GetHeaderStr(AGraph* graph) override;

  // 0 when the file cannot be opened.
  int SetParameters(const char* file, int type);
  int GetVisType() const { return visType; }

protected:
  int visType = vtAmplitude;
};

// The frequency in MHz rounded to 0.01 MHz, as the map texts show it.
CString MapFreqText(double hz);
