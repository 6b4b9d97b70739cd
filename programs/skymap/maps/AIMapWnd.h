// The map windows of the imager: colour, contour and colour-with-contour maps of a real map, colour and contour
// maps of one part of a complex map. Each builds its axis and graphs in SetParameters and ends its frame title
// with the text in `title`.
#pragma once
#include <axes/AAxisColorOP.h>
#include <axes/AAxisLevelOP.h>
#include <maps/AMapHeader.h>

#include "maps/AIBaseWnd.h"

class A2_3DAxis;

// The overlay choice of a colour-with-contour window: two map items and the coordinate mode.
struct AIColLevItem {
  CString file;
  int graphType = 0;     // 0 colour map, 1 contour
  int contourColor = 0;  // 0..9, palette entries 226..235
  int grey = 0;          // 1 grey scale
};

struct AIColLevParam {
  enum { cmIntersect = 0, cmUnited = 1 };
  AIColLevParam() { items[1].graphType = 1; }
  AIColLevItem items[2];
  int coordMode = cmIntersect;
};

// "[" + unit + "]" through the language replacement; empty for an empty unit.
CString MapUnitText(const AMapHeader& h);
// The header of the map at path; an empty header when it does not open.
AMapHeader ReadMapHeader(const CString& path);
// The source name, the Stokes label and a blank each.
CString SourceStokesText(const AMapHeader& h);

// The result of comparing the shown map with a reference map over the shown x and y ranges.
CString FidelityText(const CString& shownPath, const CString& referencePath, const TMinMax& shown, int* opened = nullptr);

class AIColorMapWnd : public AIBaseMapWnd {
  DECLARE_DYNCREATE(AIColorMapWnd)
public:
  AIColorMapWnd() = default;
  ~AIColorMapWnd() override = default;

  // A colour map of the file, grey when grey is nonzero; the axis gets a copy of colorOP (may be null).
  virtual void SetParameters(const CString& path, int grey, const AAxisColorOP* colorOP);

  int GetAWindowType() override { return 1; }
  void SetSelRectInfo() override;
  void amShowCoordinateInStatus(const CPoint& point) override;
  int CreateCrossWindow(const CString& file, const CString& xName, const CString& yName, const CString& title,
                        const CString& header, int order) override;
  int CreateProjectiveWnd(ABAxis* axis, const CString& title) override;

  // The read-out text at axis coordinates (x, y) in arc seconds from the map centre.
  CString CoordinateText(double x, double y) const;
  // The finite extremes of the first graph over the shown ranges become the value range; 1 when it changed.
  int ScaleToRegion();
  // Every other child frame of the main frame gets this frame's width and height.
  void AllWindowSizeToCurrent();

  CString title;
  AMapHeader header;

protected:
  afx_msg void OnTable();
  afx_msg void OnScaleToRegion();
  afx_msg void OnFidelity();
  afx_msg void OnAllWindowSize();
  // "Parameters...": the areas in their dialog, then the map parameters table.
  afx_msg void OnParameters();
  DECLARE_MESSAGE_MAP()

  int areaMode = 0;
  // The shown map's file, empty without one.
  CString mapPath();
  // The axis of the real-map windows with its names and the copies of the operators.
  A2_3DAxis* newSkyAxis(int options, const AAxisColorOP* colorOP, const AAxisLevelOP* levelOP);
};

class AILevelMapWnd : public AIColorMapWnd {
  DECLARE_DYNCREATE(AILevelMapWnd)
public:
  AILevelMapWnd() = default;
  // n contour levels; coloured levels when colorOP is given.
  void SetParameters(const CString& path, int n, const AAxisLevelOP* levelOP, const AAxisColorOP* colorOP);
  int GetAWindowType() override { return 2; }
};

class AIColorLevelMapWnd : public AIColorMapWnd {
  DECLARE_DYNCREATE(AIColorLevelMapWnd)
public:
  AIColorLevelMapWnd() = default;
  // A colour map under the contours of another map (the items are ordered colour first).
  void SetParameters(const AIColLevParam& par, int n, const AAxisColorOP* colorOP, const AAxisLevelOP* levelOP);
};

class AICColorMapWnd : public AIBaseMapWnd {
  DECLARE_DYNCREATE(AICColorMapWnd)
public:
  AICColorMapWnd() = default;
  // part: 0 amplitude, 1 phase, 2 real part, 3 imaginary part.
  virtual void SetParameters(const CString& path, int grey, int part, const AAxisColorOP* colorOP);

  int GetAWindowType() override { return 11; }
  void amMenuParse(CMenu* popup) override;
  void SetSelRectInfo() override;
  int CreateProjectiveWnd(ABAxis* axis, const CString& title) override;

  CString title;
  int part = 0;

protected:
  afx_msg void OnTable();
  DECLARE_MESSAGE_MAP()

  A2_3DAxis* newUVAxis(int options, const AAxisColorOP* colorOP, const AAxisLevelOP* levelOP, const CString& path);
  // "Amplitude)", "Phase)", "Re. part)" or "Im. part)".
  CString partTitle() const;
};

class AICLevelMapWnd : public AICColorMapWnd {
  DECLARE_DYNCREATE(AICLevelMapWnd)
public:
  AICLevelMapWnd() = default;
  void SetParameters(const CString& path, int n, int part, const AAxisLevelOP* levelOP, const AAxisColorOP* colorOP);
  int GetAWindowType() override { return 12; }
};
