// The map frame: the x/y frame with a third dimension, z, shown as colour classes (a colour bar below the plot)
// and as contour levels (a level bar beside or below it), with equal x and y scales on request. In bitmap mode
// the plot and the colour bar are palette-index pictures of the classes, kept in the cache file so that the
// colour play window can show them again through a new play map.
#pragma once
#include <foundation/AArray.h>

#include "axes/A2DAxis.h"
#include "axes/AAxisColorOP.h"
#include "axes/AAxisLevelOP.h"

class ABFile;
class ADIBase;

class A2_3DAxis : public AB2DAxis {
public:
  // Flags of the bars.
  enum { bfMeasure = 8, bfStoreOnly = 0x1000 };

  A2_3DAxis(int xDirect, int yDirect, TMinMax* range, int options);
  ~A2_3DAxis() override;

  void draw(CDC& dc, CRect& rect) override;
  int GetAxisType() override { return 20; }
  void setUpParameters() override;

  virtual void ConstructLevels();
  virtual void ConstructColors();
  virtual CString GetNameOZ4Level();
  virtual CString GetNameOZ4Color();
  // The level bar right of the plot; with bfMeasure only the space it needs (area) and the levels per text line.
  virtual void VertLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags, int& perLine);
  // The level bar below the plot; with bfMeasure only the space it needs.
  virtual void HorizLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags);
  // The colour bar at the top-left of area within frame; area becomes the space used. bfMeasure: measure only;
  // bfStoreOnly: only append the bar's bitmap to file (bitmap mode).
  virtual void ColorBar(CDC& dc, CRect& area, CRect& frame, int fontHeight, int intervals, int flags, ABFile* file);

  // The colour of z: the play-mapped palette index, or in bitmap mode the class index itself (bitmaps are shown
  // through the play map).
  DWORD getColor(double z);
  double GetLevel(int i);
  int nLevels();
  int GetLevelIndex(const double& z);
  void SetLevelFn(APoint<double>* pts, int n);
  // The pictures of the cache file (the plot, then the colour bar); owned by the caller, empty without a file.
  AArray<ADIBase*>* LoadDIBs();

  void setNameOZ(const CString& s) { NameOZ = s; }
  const CString& getNameOZ() const { return NameOZ; }
  AAxisColorOP* GetColorOP() const { return colorOP; }
  AAxisLevelOP* GetLevelOP() const { return levelOP; }
  // The axis takes its own copy of a transfer function; the colour range is set again when the axis is laid out.
  void SetColorOP(const AAxisColorOP& op);
  void SetLevelOP(const AAxisLevelOP& op);

protected:
  int colors() const { return colorOP ? colorOP->colors() : 0; }
  int hasColors() const { return colorOP != nullptr; }
  int hasLevels();
  // The first graph with isLevels() / isColors(), or null.
  AGraph* firstLevelGraph();
  AGraph* firstColorGraph();
  // The axis's z range becomes that of graph g (when there is one).
  void useGraphZ(AGraph* g);

  CString NameOZ;
  AAxisLevelOP* levelOP = nullptr;
  AAxisColorOP* colorOP = nullptr;

private:
  // The caption, the levels and the z name of a level bar; with perLine > 0 a line break after every perLine
  // levels.
  // shown receives the z name as shown, first the text of the first level.
  void levelText(CString& caption, CString& text, CString& shown, CString& first, int vertical, int perLine);
  // The levels' scale marks along the bar's edge.
  void levelMarks(CDC& dc, const CRect& area, int fontHeight, int vertical);
  // Caption and text in the largest font (from fontHeight down) whose wrapped text fits the area.
  void levelTextDraw(CDC& dc, const CRect& area, int fontHeight, int vertical, const CString& caption,
                     const CString& text);

  int barStored = 0;  // the colour bar's bitmap was appended to the cache file
};

// Each graph with its own z range.
class A2_3D2ZAxis : public A2_3DAxis {
public:
  A2_3D2ZAxis(int xDirect, int yDirect, TMinMax* range, int options) : A2_3DAxis(xDirect, yDirect, range, options) {}
  int GetAxisType() override { return 21; }
  CString getHeaderString(int phase) override;
  int drawChilds(CDC& dc, CRect& rect, TMinMax& range) override;
  void ConstructLevels() override;
  void ConstructColors() override;
  void VertLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags, int& perLine) override;
  void HorizLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags) override;
  void ColorBar(CDC& dc, CRect& area, CRect& frame, int fontHeight, int intervals, int flags, ABFile* file) override;
};

// String resource of the level bar's caption.
#define IDS_AXIS_LEVELS 10002
