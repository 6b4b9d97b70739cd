/*
 * Lists the polarization choices a file's Stokes block allows and computes the value of a chosen
 * one. The toListMix functions enter stored products as mixes with code 0, and some also add
 * formed parameters through addPair when both products are present. A mix keeps positions in the
 * block, so GetVisible indexes the values of a record directly. Its formulas depend on which
 * product addPair put in A and which in B, so the two must change together.
 */
#include "zid/AStokesMix.h"

#include <cmath>
#include <cstddef>

#include "foundation/AFile.h"
#include "zid/AUVXStokes.h"
#include "zid/ZIDLayout.h"

// store writes the object's raw bytes, so these offsets are the file layout: two bytes of code,
// then A and B.
static_assert(offsetof(AStokesMix, A) == 2);
static_assert(offsetof(AStokesMix, B) == 4);

namespace {

struct Label {
  int code;
  const char* full;
  const char* brief;
};

constexpr Label kProducts[] = {
    {-8, "YX-POL", "YX"}, {-7, "XY-POL", "XY"}, {-6, "YY-POL", "YY"}, {-5, "XX-POL", "XX"},
    {-4, "LR-POL", "LR"}, {-3, "RL-POL", "RL"}, {-2, "LL-POL", "LL"}, {-1, "RR-POL", "RR"},
    {0, "NO-POL", "NO"},  {1, "I-POL", "I"},    {2, "Q-POL", "Q"},    {3, "U-POL", "U"},
    {4, "V-POL", "V"},
};

constexpr Label kMixes[] = {
    {-4, "LR (Q, U)", "LR"}, {-3, "RL (Q, U)", "RL"}, {-2, "LL (I, V)", "LL"}, {-1, "RR (I, V)", "RR"},
    {1, "I (LL, RR)", "I"},  {2, "Q (LR, RL)", "Q"},  {3, "U (LR, RL)", "U"},  {4, "V (LL, RR)", "V"},
};

template <size_t N>
const Label* findLabel(const Label (&table)[N], int code) {
  for (const Label& l : table)
    if (l.code == code) return &l;
  return nullptr;
}

// Clamps the count to 0 to kMaxStokes, so a wild value cannot run the loop in addSingles past that
// limit.
int usedStokes(const AUVXStokes& s) {
  int n = s.nStokes;
  return n < 0 ? 0 : (n > zid::kMaxStokes ? zid::kMaxStokes : n);
}

int first(const AUVXStokes& s, int code) {
  int pos = -1;
  return s.FindStokes(code, pos) ? pos : -1;
}

// A combined mix of the products with codes a and b, when both are present.
void addPair(const AUVXStokes& s, AArray<AStokesMix>& list, int a, int b, int mix1, int mix2) {
  int pa = first(s, a), pb = first(s, b);
  if (pa < 0 || pb < 0) return;
  list.Add(AStokesMix(mix1, AStokesItem(pa, a), AStokesItem(pb, b)));
  list.Add(AStokesMix(mix2, AStokesItem(pa, a), AStokesItem(pb, b)));
}

// With null codes every product is taken and nCodes is not read. B stays at -1, so used() picks A.
void addSingles(const AUVXStokes& s, AArray<AStokesMix>& list, const int* codes, int nCodes) {
  int n = usedStokes(s);
  for (int k = 0; k < n; ++k) {
    int c = s.codes[k];
    bool take = codes == nullptr;
    for (int j = 0; !take && j < nCodes; ++j) take = codes[j] == c;
    if (take) list.Add(AStokesMix(0, AStokesItem(k, c), AStokesItem(-1, 0)));
  }
}

constexpr int kParallel[] = {-1, -2, -5, -6};
constexpr int kCross[] = {-3, -4, -7, -8};

}  // namespace

CString AStokesItem::asString() const {
  if (const Label* l = findLabel(kProducts, code)) return l->full;
  CString s;
  s.Format("%d-POL", (int)code);
  return s;
}

CString AStokesItem::asShortString() const {
  if (const Label* l = findLabel(kProducts, code)) return l->brief;
  CString s;
  s.Format("%d", (int)code);
  return s;
}

AUVXComplex AStokesMix::GetVisible(const AUVXComplex* values, int weighted) const {
  if (code < -4 || code > 4) return AUVXComplex(0, 0, 1);
  if (code == 0) {
    AUVXComplex p = values[used().pos];
    if (weighted) {
      double w = std::fabs(p.weight);
      p.re = (float)(p.re * w);
      p.im = (float)(p.im * w);
    }
    return p;
  }
  AUVXComplex va = values[A.pos], vb = values[B.pos];
  double wa = weighted ? std::fabs(va.weight) : 1.0, wb = weighted ? std::fabs(vb.weight) : 1.0;
  double ar = wa * va.re, ai = wa * va.im, br = wb * vb.re, bi = wb * vb.im;
  double re = 0, im = 0;
  switch (code) {
    case -4: re = ar + bi; im = ai - br; break;  // a - i b
    case -3: re = ar - bi; im = ai + br; break;  // a + i b
    // Here A is V and B is I, as addPair was given them, so b - a is LL = I - V.
    case -2: re = br - ar; im = bi - ai; break;
    case -1: re = ar + br; im = ai + bi; break;
    case 1:
    case 2: re = (ar + br) / 2; im = (ai + bi) / 2; break;
    case 3: re = (ai - bi) / 2; im = (br - ar) / 2; break;  // (a - b) / 2i
    // Here A is LL and B is RR, so V is (RR - LL) / 2.
    case 4: re = (br - ar) / 2; im = (bi - ai) / 2; break;
  }
  return AUVXComplex(re, im, GetWeight(values));
}

int AStokesMix::GetStokesID() const {
  if (code != 0) return code;
  return A.pos >= 0 ? A.code : B.code;
}

CString AStokesMix::asString() const {
  if (code == 0) return used().asString();
  if (const Label* l = findLabel(kMixes, code)) return l->full;
  return "?\?-POL";
}

CString AStokesMix::asShortString() const {
  if (code == 0) return used().asShortString();
  if (const Label* l = findLabel(kMixes, code)) return l->brief;
  return "?\?";
}

int AStokesMix::store(ABFile& file) const { return file.Write(this, sizeof(*this)); }

int AStokesMix::load(ABFile& file) {
  // Read into a temporary, so a failed read leaves this mix as it was.
  AStokesMix m;
  if (!file.ReadL(&m, sizeof(m))) return 0;
  *this = m;
  return 1;
}

AArray<AStokesMix>* toListMix(AUVXStokes& stokes) {
  AArray<AStokesMix>* list = new AArray<AStokesMix>(0, 0, 256);
  addSingles(stokes, *list, nullptr, 0);
  addPair(stokes, *list, -2, -1, 1, 4);   // I and V from LL and RR
  addPair(stokes, *list, -3, -4, 2, 3);   // Q and U from RL and LR
  addPair(stokes, *list, 4, 1, -1, -2);   // RR and LL from V and I
  addPair(stokes, *list, 2, 3, -3, -4);   // RL and LR from Q and U
  return list;
}

int toListMixRL(AUVXStokes& stokes, AArray<AStokesMix>& list) {
  list.Free();
  addSingles(stokes, list, kParallel, 4);
  addPair(stokes, list, 4, 1, -1, -2);
  return list.count();
}

int toListMixRL_LR(AUVXStokes& stokes, AArray<AStokesMix>& list) {
  list.Free();
  addSingles(stokes, list, kCross, 4);
  return list.count();
}

AArray<AStokesMix>* toListMixRL(AUVXStokes& stokes) {
  AArray<AStokesMix>* list = new AArray<AStokesMix>(0, 0, 256);
  toListMixRL(stokes, *list);
  return list;
}

AArray<AStokesMix>* toListMixRL_LR(AUVXStokes& stokes) {
  AArray<AStokesMix>* list = new AArray<AStokesMix>(0, 0, 256);
  toListMixRL_LR(stokes, *list);
  return list;
}
