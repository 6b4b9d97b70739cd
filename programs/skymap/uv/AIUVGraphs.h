// The graphs of the visibility views: the UV plane coloured by a visibility part, a visibility part against u, v,
// w, a rotated axis, the radius or time, and the coverage of several ZID files. Each opens its ZID file anew for
// every drawing, range, header text and data request.
#pragma once
#include <memory>

#include <axes/AGraph.h>
#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "uv/AIVisPresent.h"

struct AIVisParam;
class AUVXFile;

// A text of the visibility views: the language module's when it has the id, else the program's.
CString AIVisText(UINT id);
// "[%sJy]" (through the unit translation) when the upper-cased unit holds "JY", else empty.
CString AIFluxUnitText(const CString& bunit);
// The file header's BUNIT as stored, without trailing blanks.
CString AIFileBunit(AUVXFile& file);
// The source's name without trailing blanks; empty when the file has no such source.
CString AISourceName(AUVXFile& file, int source);
// The marked baselines as "1-2, 1-3, ..."; after ten, "..." stands for the rest.
CString AIMarkedBaselines(const AIVisParam& p);
// The mean frequency of the marked channels in MHz, cut to two decimals, as text.
CString AIMeanFreqText(AUVXFile& file, int setup, const AIVisParam& p);
// Widens the pair by 5 % of its width on each side; a bound that was exactly 0 stays 0.
void AIWiden(TMnMx& r);
// The highest channel frequency of the setup (uvUnit above 0), else the Earth-diameter scale.
double AIRangeScale(AUVXFile& file, int setup, int uvUnit);

class AUVWTGraph : public AGraph {
public:
  explicit AUVWTGraph(ABAxis* axis) : AGraph(axis) {}
  ~AUVWTGraph() override;

  void SetParameters(const CString& path, int source, int setup, const AIVisParam& param, int xKind, int valueKind,
                     double angle);
  int hasHeaderText(int phase) override { return phase == 0; }
  CString getHeaderText(int phase) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  // The points inside range (the caller owns the list); null when the file cannot be opened.
  AArray<AIUVXPosItem>* GetData(TMinMax& range);

  int source = 0;
  CString yUnit;  // the file's flux unit
  CString path;
  int xKind = kAIXU;
  int valueKind = kAIValAmp;
  double angle = 0;  // the window's angle negated
  AIVisParam* param = nullptr;
  int setup = 1;
};

class AUVPlaneGraph : public AGraph {
public:
  explicit AUVPlaneGraph(ABAxis* axis) : AGraph(axis) {}
  ~AUVPlaneGraph() override;

  void SetParameters(const CString& path, int source, int setup, const AIVisParam& param, int valueKind);
  int isColors() override { return std::abs(valueKind) < kAIValNone; }
  int getNColors() override;
  int getFirstColor() override;
  int getPlusColor() override;
  int hasHeaderText(int) override { return 1; }
  CString getHeaderText(int phase) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  AArray<AIUVXPosItem>* GetData(TMinMax& range);

  int source = 0;
  CString yUnit;
  CString path;
  int valueKind = kAIValAmp;
  AIVisParam* param = nullptr;
  int setup = 1;
  double maxRadius = -1e38;  // of the last drawing, light seconds
  int16_t maxRadiusBaseline = 0;
};

class AIUVPMGraph : public AGraph {
public:
  explicit AIUVPMGraph(ABAxis* axis) : AGraph(axis) {}
  ~AIUVPMGraph() override = default;

  // setups: one index per path into the setups of the file's first source.
  void SetParameters(const AObjArray<CString>& paths, const AArray<int>& setups, double extent1, double extent2,
                     int earthDiameters);
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  AObjArray<CString> paths;
  AArray<int> setups{0, 0, 256};
  double extent1 = 0;
  double extent2 = 0;
  uint8_t earthDiameters = 0;
};
