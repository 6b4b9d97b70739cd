// Graphs of a matrix read through an access object: the map base, and the colour map that paints every cell in
// the colour the 3-D axis gives its value, pixel by pixel into the axis's palette bitmap or cell by cell into
// the device context.
#pragma once
#include <memory>

#include "axes/AGraph.h"
#include "axes/AMatrixAccess.h"

class A2_3DAxis;

class ABMapGraph : public AGraph {
public:
  ABMapGraph(ABAxis* axis, int childFlag);
  // Copies share the access object; the last graph that holds it deletes it.
  ABMapGraph(const ABMapGraph& o) = default;
  ABMapGraph& operator=(const ABMapGraph& o) = default;

  virtual void DrawMap(CDC& dc, CRect& rc, TMinMax& range);
  virtual void AdditionDraw(CDC& dc, CRect& rc, TMinMax& range);

  CString GetOXName() override;
  CString GetOYName() override;
  CString GetOZName() override;
  CString getHeaderText(int line) override;
  void getMinMax(TMinMax& range) override;
  // Assign, DrawMap and AdditionDraw when there is a matrix, Close.
  void draw(CDC& dc, CRect& rc, TMinMax& range) override;

  // Takes access (the previous one is released).
  void SetAccess(AMatrixAccess* access);
  AMatrixAccess* GetAccess() const { return access.get(); }
  // A plain access object is made when there is none.
  void SetParameters(AMatrix<float>* matrix, TMinMax& range);
  AMatrixRect GetMatrixRect(TMinMax& range);
  double ReturnZ(int x, int y);

protected:
  // The stop flag of the axis is raised.
  int stopped() const;

  std::shared_ptr<AMatrixAccess> access;
};

class AColorsGraph : public ABMapGraph {
public:
  AColorsGraph(ABAxis* axis, int childFlag) : ABMapGraph(axis, childFlag) {}

  virtual void DrawInDIB(CDC& dc, const CRect& clip, TMinMax& range);
  virtual void DrawInDC(CDC& dc, const CRect& frame, TMinMax& range);

  int isColors() override { return 1; }
  // The colour scale of the global palette.
  int getNColors() override;
  int getFirstColor() override;
  int getPlusColor() override;
  // Into the palette bitmap in bitmap mode, else into the context.
  void DrawMap(CDC& dc, CRect& rc, TMinMax& range) override;

protected:
  A2_3DAxis* axis3D() const;
};
