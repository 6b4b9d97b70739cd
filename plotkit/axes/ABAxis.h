// The root of the kit's coordinate frames: value ranges, the plotting area, drawing options, the graphs it owns,
// conversions between data values (RP), fractions of the range (WP) and device pixels (GP), the primitive marks
// graphs are made of (into the device context or a palette bitmap), fonts, and the scale arithmetic every axis
// uses. UI thread only.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <platcore/geometry.h>
#include <platgui/gditypes.h>
#include <zid/TMnMx.h>

#include "axes/AGraph.h"

class ABFile;
class AFile;
class ADIBase;
class CDC;
class CFont;

// One tick of a logarithmic scale: (index + 1) x 10^decade. An index below 0 marks an empty item.
struct ALogItem {
  double value = 0;
  int16_t decade = -1;
  int16_t index = -1;

  ALogItem() = default;
  ALogItem(double v, int d, int i) : value(v), decade((int16_t)d), index((int16_t)i) {}
  int isEmpty() const { return index < 0; }
};

// Process-wide settings of the kit: the divisor of the frame size giving the label font height (30), the divisor of
// the font height giving the half size of point crosses (6), and a point height kept for callers (6).
int GetPartFontHeight();
void SetPartFontHeight(int v);
int GetPartCrossHeight();
void SetPartCrossHeight(int v);
int GetPartPointHeight();
void SetPartPointHeight(int v);

// Folder of the axes' picture cache files (ends with "/"); empty means the program's folder.
CString GetAxisCacheFolder();
void SetAxisCacheFolder(const CString& folder);

// The axis font with a face of the caller's (at most 31 characters are used); 1 when the font was attached.
int CreateFontA(CFont& font, int height, int bold, double angle, const CString& face);

// Ticks of a logarithmic scale over range, with the items just below and just above it (each may be null).
// 1 when the ticks are too few to label as a logarithmic scale (none, or fewer than 4 in one decade), else 0.
// A range that is not positive and ordered gives no ticks.
int GetLogArray(AArray<ALogItem>& ticks, TMnMx& range, ALogItem* below, ALogItem* above);

// String resources of the time-scale units, by level (hours, minutes, seconds, fractions).
#define IDS_AXIS_TIME_UNIT_FIRST 10040

class ABAxis {
public:
  // Style bits of Options.
  enum {
    afGrid = 1,         // grid lines at the major ticks
    afCommonY = 2,      // multi-graph axis: one y range and y scale for all panels
    afCommonName = 4,   // multi-graph axis: the frame's y name and one power of ten for all panels
    afDIB = 16,         // graphs draw into a palette bitmap of the plotting area
    afEqualScale = 32,  // colour and level axes: one data unit the same number of pixels on x and y
    afSameFrame = 128,  // the host found the frame unchanged since the last pass
    afCache = 256,      // keep the plotting area's picture in a cache file (with afDIB)
  };

  ABAxis();
  ABAxis(int xDirect, int yDirect, TMinMax* range, int options);
  virtual ~ABAxis();
  // An axis owns graphs, a bitmap and a cache file: it is not copied.
  ABAxis(const ABAxis&) = delete;
  ABAxis& operator=(const ABAxis&) = delete;

  virtual CString getHeaderString(int phase);
  virtual int addChild(AGraph* graph);
  virtual int addChildItem(AGraph* graph);
  virtual int drawChilds(CDC& dc, CRect& rect, TMinMax& range);
  virtual void draw(CDC& dc, CRect& rect);
  virtual DWORD workColor(int i);
  virtual int GetAxisType();
  virtual void setUpParameters();
  virtual void setUpLogMnMx(TMinMax& range);
  virtual TMinMax& createMinMax();

  // ---- accessors
  int isFlagSet(int bits) const { return (Options & bits) != 0; }
  void setFlag(int bits, int on) { Options = on ? (Options | bits) : (Options & ~bits); }
  int getFlag() const { return Options; }
  int getOptions() const { return Options; }
  void setOptions(int o) { Options = o; }
  int getXDirect() const { return XDirect; }
  int getYDirect() const { return YDirect; }
  int nxpDigit() const { return m_nxpDigit; }
  int nxmDigit() const { return m_nxmDigit; }
  int nypDigit() const { return m_nypDigit; }
  int nymDigit() const { return m_nymDigit; }
  void setNxpDigit(int v) { m_nxpDigit = v; }
  void setNxmDigit(int v) { m_nxmDigit = v; }
  void setNypDigit(int v) { m_nypDigit = v; }
  void setNymDigit(int v) { m_nymDigit = v; }
  int xIntervals() const { return m_xIntervals; }
  int yIntervals() const { return m_yIntervals; }
  void setXIntervals(int v) { m_xIntervals = v; }
  void setYIntervals(int v) { m_yIntervals = v; }
  CString& getNameOX() { return NameOX; }
  CString& getNameOY() { return NameOY; }
  void setNameOX(const CString& s) { NameOX = s; }
  void setNameOY(const CString& s) { NameOY = s; }
  int getFHeight() const { return FHeight; }
  void setFHeight(int h) { FHeight = h; }
  CRect& getGraphRect() { return GraphRect; }
  void setGraphRect(CRect& r) { GraphRect = r; }
  CRect& getBorderRect() { return BorderRect; }
  TMinMax& getMinMax() { return MinMax; }
  void setDc(CDC* dc) { dc_ = dc; }
  CDC* dc() const { return dc_; }
  ADIBase* dib() const { return dib_; }
  void SetDib(ADIBase* d) { dib_ = d; }
  int getLineWidth() const { return LineWidth; }
  void setLineWidth(int w);
  void setLineStyle(int s) { LineStyle = s; }
  DWORD getColor() const { return Color; }
  void setColor(DWORD c);
  void setPalette(HPALETTE* p) { Palette = p; }
  HPALETTE* getPalette() const { return Palette; }
  // The flag the map graphs poll while drawing (not owned; null for none).
  void setStopFlag(int* flag) { stopFlag = flag; }
  int* getStopFlag() const { return stopFlag; }
  const CString& getCacheFile() const { return cacheFile; }
  int childCount() const { return children.count(); }
  AGraph* child(int i) const { return children(i); }

  // ---- conversions (pixels are kept within +-2^24, so far-away values stay usable)
  double RPXtoWPX(const double& x);
  double RPYtoWPY(const double& y);
  double RPZtoWPZ(const double& z);
  int RPXtoGPX(const double& x);
  int RPYtoGPY(const double& y);
  double GPXtoRPX(const int& gx);
  double GPYtoRPY(const int& gy);
  double GPXtoWPX(const int& gx);
  double GPYtoWPY(const int& gy);

  // ---- primitives (into the bitmap of the pass when there is one, else into the device context)
  void line(const int& x1, const int& y1, const int& x2, const int& y2);
  void lineV(const int& x1, const int& y1, const int& x2, const int& y2);
  void point(const int& x, const int& y, const DWORD& color);
  void pointCross(const int& x, const int& y, const DWORD& color);
  void pointCrossInv(const int& x, const int& y, const DWORD& color);
  void pointBar(const int& x, const int& y, const DWORD& color);

  // ---- fonts and palette
  int calcFontHeight(CDC& dc, CRect& rect);
  static int CreateAxisFont(CFont& font, int height, int bold, double angle);
  HPALETTE BeginPalette();
  void EndPalette(HPALETTE old);
  // Whether work colours are palette indices: a palette pointer with a palette behind it.
  int hasPalette() const { return Palette && *Palette; }

  // ---- scale arithmetic
  static double getAxisPar(double& min, double& max, int& n, int& p, int& m, double& first, double& step, int& power,
                           int byThree);
  static double getAxisPar_Power(double& min, double& max, int& n, int& p, int& m, double& first, double& step,
                                 int power);
  static int getAxisTimePar(TMnMx range, int n, AArray<double>& ticks, AObjArray<CString>& labels, CString* name);

protected:
  static int getPower(double x, int p, int m);
  static int getMaxPower(double a, double b, int p, int m);
  static int getCorrectMaxPower(double a, double b, int& p, int& m);
  static int getCorrect3MaxPower(double a, double b, int& p, int& m);
  static int checkMinMax(double& min, double& max);

  // The name with its first "%s" replaced by text and "%%" read as "%", cut to 79 characters; names are never used
  // as formats.
  static CString putInName(const CString& name, const CString& text);
  // The widening of a degenerate pair that createMinMax applies.
  static void fixDegenerate(TMnMx& r);

  // ---- picture cache of the plotting area
  // The bitmap stored in cacheFile when it is a whole stored bitmap over rect; null otherwise. A cache that
  // exists by name but cannot be read is reported once in the axis's life.
  ADIBase* loadCachedDIB(const CRect& rect);
  // The picture of the plotting area GraphRect for a pass in bitmap mode (afDIB with a palette): the cached one
  // over an unchanged frame (afSameFrame with afCache), else a new one in work colour 0; framed in work colour 1,
  // with the dotted pattern of grid lines. Replaces dib_, which stays null without bitmap mode or without room
  // for the bitmap (the graphs then draw straight into the context). True when it came from the cache.
  bool beginPlotDIB();
  // Stores dib into cacheFile (choosing a fresh name first when there is none); on failure the name is dropped.
  void storeCachedDIB(ADIBase& dib);
  // Creates cacheFile for writing (choosing a fresh name first when there is none); 0, with the name dropped,
  // when it cannot be created.
  int openCacheFile(AFile& f);
  // A cache that could not be written whole: closed, removed, the name dropped.
  void failCacheFile(AFile& f);
  // Deletes the cache file and forgets its name.
  void dropCacheFile();

  TMinMax MinMax;
  signed char XDirect = 1, YDirect = 1;
  CDC* dc_ = nullptr;
  CString NameOX, NameOY;
  int FHeight = 0;
  int LineWidth = 0;
  int LineStyle = 0;
  int Options = 1;
  DWORD Color = 0;
  CRect GraphRect;
  CRect BorderRect{-1, -1, -1, -1};
  int m_nxpDigit = 1, m_nxmDigit = 2, m_nypDigit = 1, m_nymDigit = 2;
  int m_xIntervals = 5, m_yIntervals = 5;
  ADIBase* dib_ = nullptr;
  HPALETTE* Palette = nullptr;
  CString cacheFile;
  TMnMx logRange[2];
  int* stopFlag = nullptr;
  APtrArray<AGraph*> children{0, 4, 4};
  int cacheReported = 0;

private:
  void init(int xDirect, int yDirect, TMinMax* range, int options);
  void drawLine(int x1, int y1, int x2, int y2);
};
