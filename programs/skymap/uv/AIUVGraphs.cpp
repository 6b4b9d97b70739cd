/*
 * Draws visibilities from ZID files in three graphs: a value against a coordinate or time, the (u,
 * v) plane of one file, and the (u, v) coverage of several files. For the first two, SetParameters
 * copies the display parameters and names the axes, getMinMax derives the ranges from the extremes
 * in the file header, and draw and GetData run the same kind of scan, one onto the axis and the
 * other into a list. Files are opened again by path in each call and not held between calls. The
 * axis must be attached before SetParameters, or it gets no names.
 */
#include "uv/AIUVGraphs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <axes/A2_3DAxis.h>
#include <axes/APartCrossScope.h>
#include <colour/APalette.h>
#include <foundation/ABitArray.h>
#include <foundation/Convert.h>
#include <platgui/resources.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosIndex.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

#include "CMainFrame.h"
#include "CSkymapApp.h"
#include "maps/AIBaseWnd.h"
#include "workspace/AIVisParam.h"

// A text of the language library wins over the program's own; an id found in neither gives an
// empty string.
CString AIVisText(UINT id) {
  if (HINSTANCE lang = GetLanguageLibrary())
    if (const plat::res::StringDef* s = plat::res::FindString(id, lang)) return s->text;
  const plat::res::StringDef* s = plat::res::FindString(id);
  return s ? CString(s->text) : CString();
}

// Any unit containing "Jy" in upper or lower case counts, such as "JY/BEAM"; for others the axis
// shows no unit.
CString AIFluxUnitText(const CString& bunit) {
  CString u = bunit;
  u.MakeUpper();
  return u.Find("JY") >= 0 ? LocalizeUnits("[%sJy]") : CString();
}

CString AIFileBunit(AUVXFile& file) {
  AUVXHeader h(file);
  // The header field has a fixed width and may fill it without a closing zero, so the length is
  // bounded by the field's size.
  CString u(h.info.bunit, (int)strnlen(h.info.bunit, sizeof(h.info.bunit)));
  u.TrimRight();
  return u;
}

CString AISourceName(AUVXFile& file, int source) {
  std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
  if (!su) return CString();
  AUVXSources list(*su);
  // Looks the source up by its ID, which need not be its row in the table. A missing table or an
  // unknown ID gives an empty name.
  const int k = list.IndexForID(source);
  if (k < 0) return CString();
  CString name(list(k).name, (int)strnlen(list(k).name, sizeof(list(k).name)));
  name.TrimRight();
  return name;
}

// Flag 0 means marked. At most ten baselines are named: the eleventh marked one adds ", ..." and
// ends the list.
CString AIMarkedBaselines(const AIVisParam& p) {
  CString s;
  int shown = 0;
  for (int k = 0; k < p.baselines.count(); ++k) {
    if (p.baselines(k).flag != 0) continue;
    if (shown) s += ", ";
    if (shown == 10) {
      s += "...";
      break;
    }
    s += p.baselines(k).asString();
    ++shown;
  }
  return s;
}

// The mean of the marked channels in MHz, cut and not rounded to two decimals: 8415987000 Hz gives
// 841598.7, cut to 841598, shown as 8415.98. Channels beyond the mask's length count as unmarked,
// and without any marked channel the result is 0.
CString AIMeanFreqText(AUVXFile& file, int setup, const AIVisParam& p) {
  AUVXFreqs freqs(file, setup);
  double sum = 0;
  int n = 0;
  for (int i = 0; i < freqs.freqs(); ++i)
    if (i < p.freqMask.count() && p.freqMask(i)) {
      sum += freqs(i);
      ++n;
    }
  const double mean = n ? sum / n : 0;
  return valToStr(std::trunc(mean * 1e-6 * 100) * 0.01);
}

// Adds 5% of the span at each end but leaves a bound of exactly 0 in place, so a range from 0
// still starts there: 0 to 200 becomes 0 to 210, and -100 to 100 becomes -110 to 110.
void AIWiden(TMnMx& r) {
  const double d = (r.max - r.min) * 0.05;
  if (r.min != 0) r.min -= d;
  if (r.max != 0) r.max += d;
}

// The factor from the file's (u, v, w) to the display unit. For wavelengths it is the highest
// frequency of the setup, whether or not that channel is marked, so the range covers every
// channel. A setup without frequencies gives 0.
double AIRangeScale(AUVXFile& file, int setup, int uvUnit) {
  if (uvUnit <= 0) return kAIEarthDiameters;
  AUVXFreqs freqs(file, setup);
  double top = 0;
  for (int i = 0; i < freqs.freqs(); ++i) top = i == 0 ? freqs(i) : std::max(top, freqs(i));
  return top;
}

namespace {

// The main frame's status text and progress bar for one scan.
class ScanShown {
public:
  // Shows the text and the bar for as long as the object lives, so an early return from a scan
  // also clears them. Without a main frame it does nothing.
  explicit ScanShown(const char* text) : frame(GetMainFrame()) {
    if (!frame) return;
    SetStatusPane(0, text);
    if (frame->Progress().m_hWnd) {
      frame->Progress().SetPos(0);
      frame->Progress().ShowWindow(SW_SHOW);
    }
  }
  ~ScanShown() {
    if (!frame) return;
    if (frame->Progress().m_hWnd) frame->Progress().ShowWindow(SW_HIDE);
    SetStatusPane(0, "");
  }
  // Null when there is no bar, so a scan must accept a null progress control.
  CProgressCtrl* progress() const { return frame && frame->Progress().m_hWnd ? &frame->Progress() : nullptr; }
  // A copy would hide the bar and clear the text as soon as it was destroyed, while the scan still
  // runs.
  ScanShown(const ScanShown&) = delete;
  ScanShown& operator=(const ScanShown&) = delete;

private:
  CMainFrame* frame;
};

// A record that cannot be read gives time 0.
double RecordTime(AUVXFile& f, int record) {
  AUVXGroup g;
  return f.SeekUVGroup(record) && g.load(f) ? g.uvTime() : 0;
}

// The header text of both graphs; uvUnit 0 of the UVW-time graph takes the text 15005.
CString HeaderText(AUVXFile& f, int source, int setup, const AIVisParam& p, bool format) {
  const CString name = AISourceName(f, source), freq = AIMeanFreqText(f, setup, p);
  const CString stokes = p.mix.asString(), baselines = AIMarkedBaselines(p);
  if (format) {
    // The slots of the text in order, without reading it as a format.
    CString s = AIVisText(15005), out;
    const CString items[4] = {name, freq, stokes, baselines};
    int at = 0, used = 0;
    // The search goes on behind the slot in the text itself, so a "%s" inside a source name is
    // never filled. If the text has fewer than four slots, the remaining items are dropped.
    for (int k; used < 4 && (k = s.Find("%s", at)) >= 0; at = k + 2) out += s.Mid(at, k - at) + items[used++];
    return out + s.Mid(at);
  }
  return "Source: " + name + "  at " + freq + "MHz" + ", " + stokes + "\nBaselines: " + baselines;
}

CString ValueName(int valueKind) {
  static const UINT ids[4] = {15001, 15002, 15003, 15004};
  return valueKind >= 0 && valueKind < 4 ? AIVisText(ids[valueKind]) : CString();
}

}  // namespace

// ---- AUVWTGraph

AUVWTGraph::~AUVWTGraph() { delete param; }

// The graph keeps its own copy of vp, so later changes by the caller show only after another call.
// vp must not be the graph's own param, which is freed before vp is read. The names are set only
// when an axis is attached.
void AUVWTGraph::SetParameters(const CString& p, int src, int fq, const AIVisParam& vp, int xk, int vk, double a) {
  path = p;
  source = src;
  setup = fq;
  xKind = xk;
  valueKind = vk;
  // The angle is kept negated; getMinMax and the scans use this stored sign.
  angle = -a;
  delete param;
  param = new AIVisParam(vp);
  {
    AUVXFile f;
    yUnit = f.Open(path, 0) ? AIFileBunit(f) : CString();
  }
  if (!axis) return;
  const CString unit = param->uvUnit > 0 ? "[WL]" : "[ED]";
  CString x;
  switch (xKind) {
    case kAIXU: x = "U ~" + unit; break;
    case kAIXV: x = "V ~" + unit; break;
    case kAIXW: x = "W ~" + unit; break;
    case kAIXAngle: x = "~" + unit; break;
    case kAIXRadius: x = AIVisText(15007) + " ~" + unit; break;
    case kAIXTime: x = AIVisText(15009) + " %s"; break;
  }
  axis->setNameOX(x);
  const CString flux = valueKind == kAIValPhase ? "~" + AIVisText(15006) : AIFluxUnitText(yUnit);
  axis->setNameOY(ValueName(valueKind) + flux);
}

CString AUVWTGraph::getHeaderText(int phase) {
  // Only phase 0 has a header, and it is empty before SetParameters or when the file does not
  // open.
  if (phase != 0 || !param) return CString();
  AUVXFile f;
  if (!f.Open(path, 0)) return CString();
  if (param->uvUnit != 0) {
    CString s = HeaderText(f, source, setup, *param, false);
    s.Replace("Source: ", "Source:");
    return s;
  }
  return HeaderText(f, source, setup, *param, true);
}

void AUVWTGraph::getMinMax(TMinMax& r) {
  if (!param) return;
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  AUVXHeader h(f);
  AUVXMinMax& m = h.mnmx;
  const double g = AIRangeScale(f, setup, param->uvUnit);
  // The largest distance from 0 on either side, which makes the u and v ranges symmetric: header
  // extremes of -3 and 2 give 3, and so a range from -3 to 3.
  const double Ru = std::max(-m.u().min * g, m.u().max * g), Rv = std::max(-m.v().min * g, m.v().max * g);
  const double Rre = std::max(std::fabs(m.re().min), m.re().max), Rim = std::max(std::fabs(m.im().min), m.im().max);
  switch (xKind) {
    case kAIXU: r.x = TMnMx(-Ru, Ru); break;
    case kAIXV: r.x = TMnMx(-Rv, Rv); break;
    case kAIXW:
      r.x = TMnMx(std::max(-m.w().max * g, m.w().min * g), std::max(-m.w().min * g, m.w().max * g));
      break;
    case kAIXAngle: {
      const double b = angle;
      // With the stored angle being -a, the upper bound is cos(a) * Ru + sin(a) * Rv. For a from 0
      // to 90 degrees that is the projection of the farthest corner of the (u, v) box, and a = 0
      // gives -Ru to Ru.
      r.x = TMnMx(std::sin(b) * Rv - std::cos(b) * Ru, std::cos(b) * Ru - std::sin(b) * Rv);
      break;
    }
    // The corner of the (u, v) box, an upper bound that no single visibility has to reach.
    case kAIXRadius: r.x = TMnMx(0, std::sqrt(Ru * Ru + Rv * Rv)); break;
    case kAIXTime: {
      // The records of the source and setup; without any, the time window of the parameters.
      AUVXPosIndex_FqS walker(&f, source, setup, nullptr);
      int first = -1, last = -1, k;
      while (walker.GetIndex(k)) {
        if (first < 0) first = k;
        last = k;
      }
      // Only the first and last record of the walk are loaded, which relies on the records being
      // in time order.
      r.x = first >= 0 ? TMnMx(RecordTime(f, first), RecordTime(f, last)) : TMnMx(param->timeStart, param->timeStop);
      break;
    }
  }
  switch (valueKind) {
    case kAIValRe: r.y = TMnMx(m.re().min, m.re().max); break;
    case kAIValIm: r.y = TMnMx(m.im().min, m.im().max); break;
    case kAIValAmp: r.y = TMnMx(0, std::sqrt(Rre * Rre + Rim * Rim)); break;
    case kAIValPhase: r.y = TMnMx(-180, 180); break;
  }
  // Weighted values are multiplied by the largest weight to bound them. Phases do not change with
  // the weight, so the test needs kAIValPhase to come after the other three kinds.
  if (param->snrWeight && valueKind < kAIValPhase) {
    r.y.min *= m.weight().max;
    r.y.max *= m.weight().max;
  }
  AIWiden(r.x);
  AIWiden(r.y);
  r.z = TMnMx(0, 1);
}

void AUVWTGraph::draw(CDC&, CRect&, TMinMax& range) {
  if (!axis || !param) return;
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  ScanShown shown("Drawing...");
  AIUVWPresent present(axis);
  present.Init(&f, source, setup, *param, angle, xKind, valueKind, valueKind);
  // The axis supplies the stop flag, so a long drawing can be broken off.
  present.Scan(range, shown.progress(), axis->getStopFlag());
}

// The caller owns the returned list. Null means there are no parameters or the file did not open;
// a scan that finds nothing gives an empty list. No stop flag is passed, so the axis cannot cut
// the collection short.
AArray<AIUVXPosItem>* AUVWTGraph::GetData(TMinMax& range) {
  if (!param) return nullptr;
  AUVXFile f;
  if (!f.Open(path, 0)) return nullptr;
  auto* list = new AIUVXPosArray;
  ScanShown shown("Get data...");
  AIUVWData data(list);
  data.Init(&f, source, setup, *param, angle, xKind, valueKind, valueKind);
  data.Scan(range, shown.progress(), nullptr);
  return list;
}

// ---- AUVPlaneGraph

AUVPlaneGraph::~AUVPlaneGraph() { delete param; }

// valueKind may be negative here; the axis name and the z range use its absolute value. The unit
// is read from the file once and the file closed again at the end of the block.
void AUVPlaneGraph::SetParameters(const CString& p, int src, int fq, const AIVisParam& vp, int vk) {
  path = p;
  source = src;
  setup = fq;
  valueKind = vk;
  delete param;
  param = new AIVisParam(vp);
  {
    AUVXFile f;
    yUnit = f.Open(path, 0) ? AIFileBunit(f) : CString();
  }
  if (!axis) return;
  if (param->uvUnit <= 0) {
    axis->setNameOX("U ~[ED]");
    axis->setNameOY("V ~[ED]");
  } else {
    axis->setNameOX("U ~ [Wave Length]");
    axis->setNameOY("V ~ [Wave Length]");
  }
  // Only an axis with a third dimension has a name for the value.
  if (auto* a3 = dynamic_cast<A2_3DAxis*>(axis))
    a3->setNameOZ(std::abs(valueKind) == kAIValPhase ? AIVisText(15006) : AIFluxUnitText(yUnit));
}

// Both ends of the colour range belong to it, hence the 1: colours 16 to 31 are 16 colours.
int AUVPlaneGraph::getNColors() { return glPalPar().colorLast - glPalPar().colorFirst + 1; }
int AUVPlaneGraph::getFirstColor() { return glPalPar().colorFirst; }
int AUVPlaneGraph::getPlusColor() { return glPalPar().colorZero; }

CString AUVPlaneGraph::getHeaderText(int) {
  if (!param) return CString();
  AUVXFile f;
  if (!f.Open(path, 0)) return CString();
  return HeaderText(f, source, setup, *param, false);
}

void AUVPlaneGraph::getMinMax(TMinMax& r) {
  if (!param) return;
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  AUVXHeader h(f);
  AUVXMinMax& m = h.mnmx;
  const double g = AIRangeScale(f, setup, param->uvUnit);
  // The upper bound is the larger of -min and max, the lower one its mirror, because each point
  // has a counterpart at (-u, -v).
  r.x.check(std::max(-m.u().min * g, m.u().max * g));
  r.x.check(std::min(-m.u().max * g, m.u().min * g));
  r.y.check(std::max(-m.v().min * g, m.v().max * g));
  r.y.check(std::min(-m.v().max * g, m.v().min * g));
  const double Rre = std::max(std::fabs(m.re().min), m.re().max), Rim = std::max(std::fabs(m.im().min), m.im().max);
  switch (std::abs(valueKind)) {
    case kAIValRe: r.z = TMnMx(m.re().min, m.re().max); break;
    case kAIValIm: r.z = TMnMx(m.im().min, m.im().max); break;
    case kAIValAmp: r.z = TMnMx(0, std::sqrt(Rre * Rre + Rim * Rim)); break;
    case kAIValPhase: r.z = TMnMx(-180, 180); break;
    default: r.z = TMnMx(0, 1); break;
  }
  if (param->snrWeight && std::abs(valueKind) != kAIValPhase) {
    r.z.min *= m.weight().max;
    r.z.max *= m.weight().max;
  }
  // Both axes get the same range, so the plane keeps its proportions: u within 3 and v within 5 of
  // 0 both become -5 to 5, then -5.5 to 5.5 after widening.
  TMnMx square(std::min(r.x.min, r.y.min), std::max(r.x.max, r.y.max));
  AIWiden(square);
  r.x = r.y = square;
}

void AUVPlaneGraph::draw(CDC&, CRect&, TMinMax& range) {
  if (!axis || !param) return;
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  ScanShown shown("Drawing...");
  APartCrossScope cross(16);
  AIUVPlanePresent present(axis);
  present.Init(&f, source, setup, *param, 0, kAIXPlane, -1, valueKind);
  present.Scan(range, shown.progress(), axis->getStopFlag());
  // Both values come from the scan, so they are up to date only after a drawing.
  maxRadius = present.MaxRadius();
  maxRadiusBaseline = present.MaxRadiusBaseline();
}

AArray<AIUVXPosItem>* AUVPlaneGraph::GetData(TMinMax& range) {
  if (!param) return nullptr;
  AUVXFile f;
  if (!f.Open(path, 0)) return nullptr;
  auto* list = new AIUVXPosArray;
  ScanShown shown("Get data...");
  AIUVPlaneData data(list);
  data.Init(&f, source, setup, *param, 0, kAIXPlane, -1, valueKind);
  data.Scan(range, shown.progress(), nullptr);
  return list;
}

// ---- AIUVPMGraph

void AIUVPMGraph::SetParameters(const AObjArray<CString>& p, const AArray<int>& s, double e1, double e2, int ed) {
  paths = p;
  setups = s;
  extent1 = e1;
  extent2 = e2;
  earthDiameters = ed ? 1 : 0;
  if (!axis) return;
  axis->setNameOX(earthDiameters ? "U ~[ED]" : "U ~[Wave lenght]");
  axis->setNameOY(earthDiameters ? "V ~[ED]" : "V ~[Wave lenght]");
  if (auto* a3 = dynamic_cast<A2_3DAxis*>(axis)) a3->setNameOZ("");
}

void AIUVPMGraph::getMinMax(TMinMax& r) {
  const double R = std::max(extent1, extent2);
  // 5% of room around the larger extent: 100 gives -105 to 105.
  r.x = r.y = TMnMx(-1.05 * R, 1.05 * R);
  r.z = TMnMx(0, 1);
}

void AIUVPMGraph::draw(CDC&, CRect&, TMinMax& range) {
  if (!axis) return;
  APartCrossScope cross(16);
  const DWORD colour = axis->workColor(1);
  const int* stop = axis->getStopFlag();
  // A file that does not open ends the whole drawing, while one without sources or without the
  // wanted row is only passed over. Of each file only the first source is drawn.
  for (int n = 0; n < paths.count(); ++n) {
    AUVXFile f;
    if (!f.Open(paths(n), 0)) return;
    std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
    if (!su) continue;
    AUVXSources sources(*su);
    if (sources.count() < 1) continue;
    const int source = sources(0).ID;
    AUVXFqTbl table(f, source);
    // A path without a matching setup uses the first row.
    const int row = n < setups.count() ? setups(n) : 0;
    if (row < 0 || row >= table.GetFreqSels()) continue;
    // A table that reports no IFs is treated as having one, otherwise the loop below would draw
    // nothing.
    const int IFs = std::max(table.GetIFs(), 1), channels = table.GetChannels();
    AUVXPosIndex_FqS walker(&f, source, table.GetFreqSelID(row), nullptr);
    AUVXGroup g;
    int r;
    while (walker.GetIndex(r)) {
      if (stop && *stop) return;
      // The flags are tested last because they are valid only after the record has been loaded.
      if (!f.SeekUVGroup(r) || !g.load(f) || g.flags != 0) continue;
      for (int j = 0; j < IFs; ++j)
        for (int k = 0; k < channels; ++k) {
          const double fq = table.GetFreq(k, j, row);
          // Each channel scales the same (u, v) by its own frequency, so one record gives a row of
          // points along a line through the origin.
          const double x = -(fq * g.u()), y = -(fq * g.v());
          // Only (x, y) is tested. In the symmetric range of getMinMax its mirror point (-x, -y)
          // then lies inside as well.
          if (x < range.x.min || x > range.x.max || y < range.y.min || y > range.y.max) continue;
          axis->pointCross(axis->RPXtoGPX(x), axis->RPYtoGPY(y), colour);
          axis->pointCross(axis->RPXtoGPX(-x), axis->RPYtoGPY(-y), colour);
        }
    }
  }
}
