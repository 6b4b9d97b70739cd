// Stokes items and mixes: values, labels, lists and the stored form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_util.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXStokes.h"

namespace zid_stokes_mix_test {

namespace {

// Checks how a block of product codes becomes a list of single products and two-product mixes, and
// what each mix then yields. A list is built from a block made here, and its items carry positions
// that index the array of values passed to GetVisible, so block and values must be in the same
// order. A mix code of 0 stands for a single product, taken from whichever of its two items is
// set. The remaining tests build mixes directly to check labels, identifiers, the stored bytes and
// the weight computed alone.
AUVXStokes block(std::vector<int> codes) {
  AUVXStokes s;
  s.nStokes = (int16_t)codes.size();
  for (size_t k = 0; k < codes.size(); ++k) s.codes[k] = (int16_t)codes[k];
  return s;
}

std::vector<std::string> labels(const AArray<AStokesMix>& list) {
  std::vector<std::string> out;
  for (int k = 0; k < list.count(); ++k) out.push_back(list(k).asString().GetString());
  return out;
}

}  // namespace

TEST(AStokesMix, ListsOfEachBlock) {
  struct Case {
    std::vector<int> codes;
    std::vector<std::string> all, parallel, cross;
  } cases[] = {
      {{-1, -2}, {"RR-POL", "LL-POL", "I (LL, RR)", "V (LL, RR)"}, {"RR-POL", "LL-POL"}, {}},
      {{-1, -2, -3, -4},
       {"RR-POL", "LL-POL", "RL-POL", "LR-POL", "I (LL, RR)", "V (LL, RR)", "Q (LR, RL)", "U (LR, RL)"},
       {"RR-POL", "LL-POL"},
       {"RL-POL", "LR-POL"}},
      {{1}, {"I-POL"}, {}, {}},
      {{1, 4}, {"I-POL", "V-POL", "RR (I, V)", "LL (I, V)"}, {"RR (I, V)", "LL (I, V)"}, {}},
      {{2, 3}, {"Q-POL", "U-POL", "RL (Q, U)", "LR (Q, U)"}, {}, {}},
      {{-5, -6, -7, -8}, {"XX-POL", "YY-POL", "XY-POL", "YX-POL"}, {"XX-POL", "YY-POL"}, {"XY-POL", "YX-POL"}},
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    AUVXStokes s = block(c.codes);
    // Each call returns a list the caller owns, hence the unique_ptr.
    std::unique_ptr<AArray<AStokesMix>> all(toListMix(s)), par(toListMixRL(s)), cross(toListMixRL_LR(s));
    EXPECT_EQ(labels(*all), c.all) << c.codes.size();
    EXPECT_EQ(labels(*par), c.parallel);
    EXPECT_EQ(labels(*cross), c.cross);
    EXPECT_EQ(all->growStep(), 256);
  }
}

TEST(AStokesMix, ListItemsHoldPositionsAndCodes) {
  // LL before RR, and a repeated RR: the first occurrence counts.
  AUVXStokes s = block({-2, -1, -1});
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(s));
  ASSERT_EQ(all->count(), 5);
  // In a single the product sits in A, and B is left unset with position -1 and code 0.
  AStokesMix single = (*all)(1);
  EXPECT_EQ(single.code, 0);
  EXPECT_EQ(single.A.pos, 1);
  EXPECT_EQ(single.A.code, -1);
  EXPECT_EQ(single.B.pos, -1);
  EXPECT_EQ(single.B.code, 0);
  // Items follow the block's order, so LL comes first. RR is taken from position 1, not from its
  // repeat at 2.
  AStokesMix I = (*all)(3);
  EXPECT_EQ(I.code, 1);
  EXPECT_EQ(I.A.pos, 0);   // LL
  EXPECT_EQ(I.A.code, -2);
  EXPECT_EQ(I.B.pos, 1);   // RR
  EXPECT_EQ(I.B.code, -1);
  EXPECT_EQ((*all)(4).code, 4);

  // The list forms replace what the given list held.
  AArray<AStokesMix> list;
  // Three stale items make sure that a count of 3 below cannot come from appending; the labels
  // show the old ones are gone.
  list.Add(AStokesMix());
  list.Add(AStokesMix());
  list.Add(AStokesMix());
  EXPECT_EQ(toListMixRL(s, list), 3);
  EXPECT_EQ(labels(list), (std::vector<std::string>{"LL-POL", "RR-POL", "RR-POL"}));
  // No cross hands in the block gives 0 and still empties the list.
  EXPECT_EQ(toListMixRL_LR(s, list), 0);
  EXPECT_EQ(list.count(), 0);
}

TEST(AStokesMix, ValuesOfParallelHands) {
  AUVXStokes s = block({-1, -2});
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(s));
  AStokesMix RR = (*all)(0), LL = (*all)(1), I = (*all)(2), V = (*all)(3);
  struct Case {
    AUVXComplex rr, ll;
    int weighted;
    AUVXComplex i, v;
  } cases[] = {
      {{2, 0, 1}, {4, 0, 1}, 0, {3, 0, 1}, {-1, 0, 1}},
      {{2, 0, 1}, {4, 0, -1}, 0, {3, 0, -1}, {-1, 0, -1}},
      {{2, 0, 3}, {4, 0, 1}, 1, {5, 0, 2}, {1, 0, 2}},
      {{2, 0, 0}, {4, 0, 1}, 0, {3, 0, -0.5}, {-1, 0, -0.5}},  // a weight of 0 flags the mix too
      {{1, 2, 1}, {3, -4, 1}, 0, {2, -1, 1}, {-1, 3, 1}},
  };
  for (const Case& c : cases) {
    AUVXComplex values[2] = {c.rr, c.ll};
    AUVXComplex i = I.GetVisible(values, c.weighted), v = V.GetVisible(values, c.weighted);
    EXPECT_FLOAT_EQ(i.re, c.i.re);
    EXPECT_FLOAT_EQ(i.im, c.i.im);
    EXPECT_FLOAT_EQ(i.weight, c.i.weight);
    EXPECT_FLOAT_EQ(v.re, c.v.re);
    EXPECT_FLOAT_EQ(v.im, c.v.im);
    EXPECT_FLOAT_EQ(v.weight, c.v.weight);
  }

  // A single product keeps its weight; weighting scales its value by |weight|.
  AUVXComplex values[2] = {{2, -1, -3}, {4, 0, 1}};
  // The sign of the weight marks the value and does not enter the product: 2 and -1 at weight -3
  // become 6 and -3, not -6 and 3.
  AUVXComplex rr = RR.GetVisible(values, 0), rrw = RR.GetVisible(values, 1), ll = LL.GetVisible(values, 0);
  EXPECT_FLOAT_EQ(rr.re, 2);
  EXPECT_FLOAT_EQ(rr.weight, -3);
  EXPECT_FLOAT_EQ(rrw.re, 6);
  EXPECT_FLOAT_EQ(rrw.im, -3);
  EXPECT_FLOAT_EQ(rrw.weight, -3);
  EXPECT_FLOAT_EQ(ll.re, 4);
  // A single mix whose A is unset uses B.
  AStokesMix viaB(0, AStokesItem(-1, 0), AStokesItem(1, -2));
  // Position 1 in B picks the second value, 4.
  EXPECT_FLOAT_EQ(viaB.GetVisible(values, 0).re, 4);
}

TEST(AStokesMix, CrossHandsAndBackToProducts) {
  AUVXStokes s = block({-3, -4});
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(s));
  // Q is (RL + LR) / 2 and U is (RL - LR) / 2i. For 1 + 2i and 1 - 2i the sum gives Q = 1 and the
  // difference 4i gives U = 2, both real.
  AStokesMix Q = (*all)(2), U = (*all)(3);
  AUVXComplex values[2] = {{1, 2, 1}, {1, -2, 1}};  // RL, LR
  AUVXComplex q = Q.GetVisible(values, 0), u = U.GetVisible(values, 0);
  EXPECT_FLOAT_EQ(q.re, 1);
  EXPECT_FLOAT_EQ(q.im, 0);
  EXPECT_FLOAT_EQ(u.re, 2);
  EXPECT_FLOAT_EQ(u.im, 0);

  // RL = Q + iU and LR = Q - iU recover the products from Q and U.
  AUVXStokes qu = block({2, 3});
  std::unique_ptr<AArray<AStokesMix>> back(toListMix(qu));
  AUVXComplex stokes[2] = {q, u};
  // The mixes follow the two singles, so they are at 2 and 3. There is no halving in this
  // direction, which is what makes the round trip exact.
  AUVXComplex rl = (*back)(2).GetVisible(stokes, 0), lr = (*back)(3).GetVisible(stokes, 0);
  EXPECT_FLOAT_EQ(rl.re, 1);
  EXPECT_FLOAT_EQ(rl.im, 2);
  EXPECT_FLOAT_EQ(lr.re, 1);
  EXPECT_FLOAT_EQ(lr.im, -2);

  // RR = I + V and LL = I - V likewise.
  AUVXStokes iv = block({1, 4});
  std::unique_ptr<AArray<AStokesMix>> hands(toListMix(iv));
  AUVXComplex ivValues[2] = {{3, 1, 1}, {-1, 0.5, 1}};
  // With I = 3 + i and V = -1 + 0.5i the sum is 2 + 1.5i and the difference 4 + 0.5i.
  AUVXComplex rr = (*hands)(2).GetVisible(ivValues, 0), ll = (*hands)(3).GetVisible(ivValues, 0);
  EXPECT_FLOAT_EQ(rr.re, 2);
  EXPECT_FLOAT_EQ(rr.im, 1.5);
  EXPECT_FLOAT_EQ(ll.re, 4);
  EXPECT_FLOAT_EQ(ll.im, 0.5);

  // An unknown combination gives (0, 0, 1).
  AStokesMix bad(7, AStokesItem(0, -3), AStokesItem(1, -4));
  AUVXComplex b = bad.GetVisible(values, 1);
  EXPECT_EQ(b.re, 0);
  EXPECT_EQ(b.im, 0);
  EXPECT_EQ(b.weight, 1);
}

TEST(AStokesMix, IdentifiersAndLabels) {
  EXPECT_EQ(AStokesMix().GetStokesID(), 0);
  // A mix code other than 0 is the identifier itself. For a single it is the code of A, or of B
  // when A has position -1, as the next two lines show.
  EXPECT_EQ(AStokesMix(0, AStokesItem(1, -2), AStokesItem(-1, 0)).GetStokesID(), -2);
  EXPECT_EQ(AStokesMix(0, AStokesItem(-1, 0), AStokesItem(2, -4)).GetStokesID(), -4);
  EXPECT_EQ(AStokesMix(1, AStokesItem(0, -2), AStokesItem(1, -1)).GetStokesID(), 1);

  // The items passed below stay the same for every row, so the label depends on the mix code
  // alone. The backslash in the question marks keeps the compiler from reading them, with the
  // dash, as a trigraph. Code -5 is known as a single product but not as a mix.
  struct Mix { int code; const char* full; const char* brief; } mixes[] = {
      {-4, "LR (Q, U)", "LR"}, {-3, "RL (Q, U)", "RL"}, {-2, "LL (I, V)", "LL"}, {-1, "RR (I, V)", "RR"},
      {1, "I (LL, RR)", "I"},  {2, "Q (LR, RL)", "Q"},  {3, "U (LR, RL)", "U"},  {4, "V (LL, RR)", "V"},
      {7, "?\?-POL", "?\?"},   {-5, "?\?-POL", "?\?"},
  };
  for (const Mix& m : mixes) {
    AStokesMix x(m.code, AStokesItem(0, -1), AStokesItem(1, -2));
    EXPECT_STREQ(x.asString(), m.full) << m.code;
    EXPECT_STREQ(x.asShortString(), m.brief) << m.code;
  }
  // With mix code 0 the label is that of the item that is set, here B.
  EXPECT_STREQ(AStokesMix(0, AStokesItem(-1, 0), AStokesItem(3, -7)).asString(), "XY-POL");
  EXPECT_STREQ(AStokesMix(0, AStokesItem(2, 3), AStokesItem(-1, 0)).asShortString(), "U");

  // A code without a name is printed as its number, while 0 has the name NO.
  struct Item { int code; const char* full; const char* brief; } items[] = {
      {-8, "YX-POL", "YX"}, {-5, "XX-POL", "XX"}, {-1, "RR-POL", "RR"}, {0, "NO-POL", "NO"},
      {1, "I-POL", "I"},    {4, "V-POL", "V"},    {9, "9-POL", "9"},    {-12, "-12-POL", "-12"},
  };
  for (const Item& i : items) {
    EXPECT_STREQ(AStokesItem(0, i.code).asString(), i.full);
    EXPECT_STREQ(AStokesItem(0, i.code).asShortString(), i.brief);
  }
  // A default item has position 1, unlike the items of a default mix, which are stored below with
  // position -1.
  AStokesItem d;
  EXPECT_EQ(d.pos, 1);
  EXPECT_EQ(d.code, 0);
}

TEST(AStokesMix, StoredAsSixBytes) {
  TempDir dir;
  std::string p = dir.path("mix.bin");
  AStokesMix m(3, AStokesItem(2, -3), AStokesItem(5, -4));
  {
    // The inner block ends the life of the writing file before its bytes are read back.
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8101));
    ASSERT_TRUE(m.store(f));
    ASSERT_TRUE(AStokesMix().store(f));
  }
  std::string bytes = readAll(p);
  ASSERT_EQ(bytes.size(), 12u);
  // The code takes two bytes, low byte first, then position and code of A and of B take one signed
  // byte each: 0xfd is -3 and 0xfc is -4. The length is given because the text holds zero bytes
  // and would otherwise end at the first.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x03\x00\x02\xfd\x05\xfc", 6));
  EXPECT_EQ(bytes.substr(6, 6), std::string("\x00\x00\xff\x00\xff\x00", 6));

  AFile f;
  ASSERT_TRUE(f.Open(p.c_str(), 0x8000));
  AStokesMix r;
  ASSERT_TRUE(r.load(f));
  EXPECT_EQ(r, m);
  // From byte 8 of 12 only four are left, too few for a mix. The failed load must leave the object
  // as it was.
  ASSERT_TRUE(f.Seek(8));
  AStokesMix kept = m;
  EXPECT_FALSE(kept.load(f)) << "four bytes left";
  EXPECT_EQ(kept, m);
}

TEST(AStokesMix, WeightAloneIsTheWeightOfTheValue) {
  // The second set has one negative and one zero weight, so the flagged path is covered too.
  const AUVXComplex values[2][2] = {{{1, 2, 0.3f}, {3, -4, 0.7f}}, {{1, 2, -0.3f}, {3, -4, 0}}};
  for (int code : {-4, -3, -2, -1, 0, 1, 2, 3, 4, 7})
    for (const auto& v : values) {
      // The codes run over the single form, every mix and the unknown 7.
      AStokesMix m(code, AStokesItem(0, 1), AStokesItem(1, 2));
      // GetWeight takes no weighting argument, so one answer must match both forms. The comparison
      // is exact: 0.3 and 0.7 have no exact float, so a different way of rounding in either
      // function could show.
      for (int weighted : {0, 1}) EXPECT_EQ(m.GetWeight(v), m.GetVisible(v, weighted).weight) << code;
    }
}

}  // namespace zid_stokes_mix_test
