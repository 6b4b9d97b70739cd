// How a map graph reads a matrix: the matrix, the coordinate ranges its cell centres span, and the names and
// header of the map; derived classes bring data in around each drawing (Assign, SetRect, Close). Beside it two
// small transforms: matrix cells to real coordinates, and window pixels to real coordinates.
#pragma once
#include <foundation/AMatrix.h>
#include <maps/AMatrixRect.h>
#include <platcore/CString.h>
#include <platcore/geometry.h>
#include <zid/TMnMx.h>

class AGraph;

class AMatrixAccess {
public:
  AMatrixAccess();
  AMatrixAccess(AMatrix<float>* matrix, TMinMax& range);
  // The copy holds a copy of the matrix of its own (released with it).
  AMatrixAccess(const AMatrixAccess& o);
  // Ranges, matrix pointer and steps; the matrix is not copied.
  AMatrixAccess& operator=(const AMatrixAccess& o);
  virtual ~AMatrixAccess();

  virtual AMatrixAccess* Duplicate();
  virtual int IsValidWork();
  virtual int rows();
  virtual int columns();
  virtual void GetMinMax(TMinMax& r);
  // The cells whose centres lie in a coordinate range, limited to the matrix; first > last when none.
  virtual AMatrixRect GetMatrixRect(TMinMax& r);
  // Column x of row y; NaN outside the matrix.
  virtual double ReturnZ(int x, int y);
  // The cells of row y as ReturnZ reads them, for drawing a row in one pass; null outside the matrix,
  // and for an access whose ReturnZ does more than read the matrix (which then overrides this too).
  virtual const float* RowCells(int y);
  virtual void SetRect(AMatrixRect& rect);
  virtual void Assign(TMinMax& visible);
  virtual void Close();
  virtual CString GetHeaderStr(AGraph* graph);
  virtual CString GetOXName();
  virtual CString GetOYName();
  virtual CString GetOZName();

  // The z range is taken as given.
  void SetParameters(AMatrix<float>* matrix, TMinMax& range);
  TMinMax& minmax() { return range; }
  AMatrix<float>* GetMatrix() const { return matrix; }

  double MPXtoRPX(const double& i) const { return range.x.min + dx * i; }
  double MPYtoRPY(const double& j) const { return range.y.min + dy * j; }
  int RPXtoMPX(const double& x) const;
  int RPYtoMPY(const double& y) const;

protected:
  TMinMax range;
  AMatrix<float>* matrix = nullptr;
  double dx = 0;
  double invDx = 0;
  double dy = 0;
  double invDy = 0;

private:
  void releaseCopy();
  AMatrix<float>* ownCopy = nullptr;  // the matrix of a copy
};

// Matrix cells and real coordinates over a range of cell centres.
class AMnMxMCTransform {
public:
  AMnMxMCTransform() { range.init(); }
  AMnMxMCTransform(TMinMax& r, int rows, int columns) { Init(r, rows, columns); }
  void Init(TMinMax& r, int rows, int columns);

  double MPXtoRPX(const double& i) const;
  double MPYtoRPY(const double& j) const;
  int RPXtoMPX(const double& x) const;
  int RPYtoMPY(const double& y) const;
  void GetRect(TMinMax& r, AMatrixRect& rect) const;

  TMinMax range;
  int32_t rows = 0;
  int32_t columns = 0;
};

// Window pixels and real coordinates over a rectangle; a negative direction reverses that axis (x growing to
// the left, y downwards).
class RectMinMaxTransform {
public:
  RectMinMaxTransform(const CRect& r, const TMinMax& mm, int xDir, int yDir)
      : rect(r), range(mm), xDirection(xDir), yDirection(yDir) {}

  double GPXtoWPX(int p) const;
  double GPYtoWPY(int p) const;
  double GPXtoRPX(int p) const { return GPXtoWPX(p) * (range.x.max - range.x.min) + range.x.min; }
  double GPYtoRPY(int p) const { return GPYtoWPY(p) * (range.y.max - range.y.min) + range.y.min; }
  double RPXtoWPX(const double& x) const;
  double RPYtoWPY(const double& y) const;
  int RPXtoGPX(const double& x) const;
  int RPYtoGPY(const double& y) const;

  CRect rect;
  TMinMax range;
  int32_t xDirection;
  int32_t yDirection;
};
