// Baselines: the sorted "BL" list, one source's set, antenna maps and the table form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "test_util.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXBaseLines.h"
#include "zid_tables_test_util.h"

namespace zid_zid_baselines_test {

using namespace zidtest;

namespace {

// Checks the two sorted baseline lists: AUVXBaseLines, ordered by source and then antenna pair,
// and ABaseLine, which holds the pairs of one source. Lists are filled through checkBase, which
// places each item and merges repeats, and are flattened to vectors so one expectation covers
// order, antennas and flags. Later tests cut a source out, put a changed set back, and take the
// list through its table and its stored form. Antennas are signed bytes throughout, so 200 reads
// as -56 and sorts before 1.
struct Key {
  int source, a1, a2, flag;
};

// The keys go in one by one in the order given, so a test chooses the insertion order while the
// result comes out sorted and merged.
AUVXBaseLines listOf(std::initializer_list<Key> keys) {
  AUVXBaseLines bl;
  for (const Key& k : keys) bl.checkBase(AUVXBaseLineItem(k.source, k.a1, k.a2, k.flag));
  return bl;
}

std::vector<std::vector<int>> contents(const AUVXBaseLines& bl) {
  std::vector<std::vector<int>> v;
  for (int k = 0; k < bl.count(); ++k) v.push_back({bl(k).source, bl(k).tlsc1(), bl(k).tlsc2(), bl(k).flag});
  return v;
}

// One source's set has no source column, so its rows have three numbers instead of four.
std::vector<std::vector<int>> contents(const ABaseLine& bl) {
  std::vector<std::vector<int>> v;
  for (int k = 0; k < bl.count(); ++k) v.push_back({bl(k).tlsc1(), bl(k).tlsc2(), bl(k).flag});
  return v;
}

}  // namespace

TEST(BaseLineItems, ConstructionTextsAndOrder) {
  AUVXGroup g;
  g.flags = 2;
  g.source = 4;
  g.ant1 = 3;
  g.ant2 = 7;
  ABaseLineItem b(g);
  EXPECT_TRUE(b.isValid()) << "bit 0 of flag byte 2 is clear";
  AUVXBaseLineItem u(g);
  EXPECT_FALSE(u.isValid()) << "the whole flag byte counts";
  EXPECT_EQ(u.flag, 2);
  g.flags = 0xFF;
  EXPECT_EQ(AUVXBaseLineItem(g).flag, -1) << "sign-extended";
  // The flag passes through the inner item's signed byte: 200 - 256 = -56.
  EXPECT_EQ(AUVXBaseLineItem(ABaseLineItem(3, 7, 0).setFlag(200), 1).flag, -56);

  EXPECT_EQ(AUVXBaseLineItem(1, 3, 7, 0).asString(), "3-7_1");
  EXPECT_EQ(ABaseLineItem(3, 7, false).asString(), "3-7");
  EXPECT_EQ(ABaseLineItem(200, 3, false).tlsc1(), -56) << "antennas are signed bytes";

  // The result is 1 when the first item sorts before the second, the opposite sign to strcmp.
  // Source outranks the antennas: 1 comes before 2 although 5-6 is above 1-2.
  EXPECT_EQ(fnUVXBLItemCompare(AUVXBaseLineItem(1, 5, 6, 0), AUVXBaseLineItem(2, 1, 2, 0)), 1);
  EXPECT_EQ(fnUVXBLItemCompare(AUVXBaseLineItem(1, 2, 6, 0), AUVXBaseLineItem(1, 2, 5, 0)), -1);
  EXPECT_EQ(fnUVXBLItemCompare(AUVXBaseLineItem(1, 2, 5, 1), AUVXBaseLineItem(1, 2, 5, 0)), 0) << "flag is no key";
  EXPECT_EQ(fnBLItemCompare(ABaseLineItem(-1, 9, 0), ABaseLineItem(1, 2, 0)), 1) << "signed order";
}

TEST(AUVXBaseLines, CheckBaseKeepsOrderAndMergesFlags) {
  EXPECT_EQ(contents(listOf({{2, 1, 2, 0}, {1, 5, 6, 0}, {1, 1, 2, 0}})),
            (std::vector<std::vector<int>>{{1, 1, 2, 0}, {1, 5, 6, 0}, {2, 1, 2, 0}}));
  // A clear flag wins in either order: one unflagged record makes the baseline unflagged, and it
  // stays flagged only if each record was.
  EXPECT_EQ(contents(listOf({{1, 3, 7, 1}, {1, 3, 7, 0}})), (std::vector<std::vector<int>>{{1, 3, 7, 0}}));
  EXPECT_EQ(contents(listOf({{1, 3, 7, 0}, {1, 3, 7, 1}})), (std::vector<std::vector<int>>{{1, 3, 7, 0}}));
  EXPECT_EQ(contents(listOf({{1, 3, 7, 1}, {1, 3, 7, 1}})), (std::vector<std::vector<int>>{{1, 3, 7, 1}}));

  AUVXBaseLines bl = listOf({{1, 1, 2, 0}, {1, 2, 3, 0}, {3, 1, 2, 0}});
  int at = -5;
  // The flag 9 differs from the stored 0 and the item is still found, since only source and
  // antennas are compared.
  EXPECT_EQ(bl.hasBase(AUVXBaseLineItem(1, 2, 3, 9), at), 1);
  EXPECT_EQ(at, 1);
  // Source 2 belongs behind the two items of source 1 and before source 3, hence index 2.
  EXPECT_EQ(bl.hasBase(AUVXBaseLineItem(2, 0, 0, 0), at), 0);
  EXPECT_EQ(at, 2) << "insertion index";
  AUVXBaseLines empty;
  EXPECT_EQ(empty.hasBase(AUVXBaseLineItem(1, 1, 2, 0), at), 0);
  EXPECT_EQ(at, 0);
  // checkBase answers the item's index, the same place hasBase named above.
  EXPECT_EQ(bl.checkBase(AUVXBaseLineItem(2, 4, 4, 0)), 2);
  EXPECT_TRUE(bl.hasSource(3));
  EXPECT_FALSE(bl.hasSource(4));
  // Each source appears once, in ascending order, though source 1 has two baselines. The caller
  // owns the array.
  std::unique_ptr<AArray<short>> map(bl.getSourceMap());
  ASSERT_EQ(map->count(), 3);
  EXPECT_EQ((std::vector<short>{(*map)(0), (*map)(1), (*map)(2)}), (std::vector<short>{1, 2, 3}));
}

TEST(ABaseLine, OneSourceCutOut) {
  // -56 is how antenna 200 is stored. The flag 256 fits the list's item but not the byte of a
  // one-source item.
  AUVXBaseLines bl = listOf({{1, 1, 2, 0}, {2, 1, 2, 0}, {2, 1, 3, 256}, {2, -56, 4, 1}, {3, 1, 2, 1}});
  EXPECT_EQ(ABaseLine(bl, 4).count(), 0);
  EXPECT_EQ(ABaseLine(listOf({{1, 1, 2, 0}, {3, 1, 2, 0}}), 2).count(), 0);
  // An antenna above 127 reads as a negative byte and sorts first; it still belongs to its source.
  EXPECT_EQ(contents(ABaseLine(bl, 2)), (std::vector<std::vector<int>>{{-56, 4, 1}, {1, 2, 0}, {1, 3, 0}}))
      << "the low byte of flag 256 is 0";
  ABaseLine set(bl, 2);
  // Init replaces the earlier contents: the three items of source 2 are gone.
  set.Init(bl, 3);
  EXPECT_EQ(contents(set), (std::vector<std::vector<int>>{{1, 2, 1}}));
  int at = 0;
  EXPECT_EQ(ABaseLine().hasBase(ABaseLineItem(1, 2, 0), at), 0);
  // AUVXBaseLines answers 0 for an empty list, so the two classes' indexes cannot be treated alike
  // when nothing is stored.
  EXPECT_EQ(at, -1) << "an empty set answers -1";
}

TEST(AUVXBaseLines, SetSourceReplacesOneSource) {
  AUVXBaseLines bl = listOf({{1, 1, 2, 0}, {1, 1, 3, 0}, {1, 2, 3, 0}, {2, 1, 2, 0}, {2, 1, 3, 0}});
  ABaseLine two;
  two.checkBase(ABaseLineItem(1, 4, false));
  two.checkBase(ABaseLineItem(2, 4, true));
  // Two items replace three, so the rows of source 2 must move down without loss.
  bl.setSource(two, 1);
  EXPECT_EQ(contents(bl), (std::vector<std::vector<int>>{{1, 1, 4, 0}, {1, 2, 4, 1}, {2, 1, 2, 0}, {2, 1, 3, 0}}));

  ABaseLine three;
  for (int a : {5, 6, 7}) three.checkBase(ABaseLineItem(1, a, false));
  // Now three items replace two and the list has to grow: 3 + 2 = 5.
  bl.setSource(three, 1);
  EXPECT_EQ(bl.count(), 5);
  EXPECT_EQ(bl(2).tlsc2(), 7);
  EXPECT_EQ(bl(3).source, 2) << "the rest shifted up";
  bl.setSource(two, 0);
  EXPECT_EQ(bl(0).source, 0) << "an absent source is inserted in its place";
  EXPECT_EQ(bl.count(), 7);
  bl.setSource(two, 9);
  // Two rows were added for source 0 and two for source 9, 5 + 2 + 2 = 9 in all, so index 8 is the
  // last.
  EXPECT_EQ(bl(8).source, 9) << "and appended behind the last";
  bl.setSource(ABaseLine(), 1);
  EXPECT_FALSE(bl.hasSource(1)) << "an empty set removes the source";
}

TEST(BaseLines, ScopeMaps) {
  AUVXBaseLines bl = listOf({{1, 1, 2, 1}, {1, 2, 3, 0}});
  char ants[256], flags[256];
  ASSERT_EQ(bl.getScopeMap(ants, flags), 3);
  EXPECT_EQ(std::vector<int>(ants, ants + 3), (std::vector<int>{1, 2, 3}));
  // Antenna 1 occurs only in the flagged baseline 1-2 and gets 1. Antenna 2 is also in the clear
  // 2-3, so it counts as unflagged.
  EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{1, 0, 0}));

  ABaseLine set(bl, 1);
  AArray<char> a, f;
  ASSERT_EQ(set.getScopeMap(a, f), 3);
  EXPECT_EQ((std::vector<int>{f(0), f(1), f(2)}), (std::vector<int>{1, 0, 0}));

  // Every antenna a record can name is mapped: no limit at 64.
  AUVXBaseLines many;
  // The chain of 255 baselines from -128 to 127 names 256 antennas, exactly as many as the plain
  // buffers above can hold.
  for (int k = -128; k < 127; ++k) many.checkBase(AUVXBaseLineItem(1, k, k + 1, 0));
  ASSERT_EQ(many.getScopeMap(a, f), 256);
  EXPECT_EQ(a(0), -128);
  EXPECT_EQ(a(255), 127);
  EXPECT_EQ(many.getScopeMap(ants, nullptr), 256) << "flags may be left out";
  // The map ascends from -128, so entry 100 is -128 + 100 = -28.
  EXPECT_EQ(ants[100], -28);
}

TEST(ABaseLine, MarksAndRemovals) {
  ABaseLine set;
  set.checkBase(ABaseLineItem(1, 2, 0));
  set.checkBase(ABaseLineItem(1, 3, 0));
  set.checkBase(ABaseLineItem(1, 4, 0));
  set.checkBase(ABaseLineItem(4, 4, 0));
  set(1).setFlag(1);
  set(3).setFlag(2);
  // Any nonzero flag counts as a mark, 1 and 2 alike.
  EXPECT_EQ(set.GetMarkItem(), 2);
  ABaseLine copy(set);
  // The items with a nonzero flag are the ones that go, here 1-3 and 4-4.
  EXPECT_EQ(copy.deleteUnMarkItem(), 2);
  EXPECT_EQ(contents(copy), (std::vector<std::vector<int>>{{1, 2, 0}, {1, 4, 0}}));

  ABaseLine eq;
  eq.checkBase(ABaseLineItem(4, 4, false));
  eq.checkBase(ABaseLineItem(4, 5, false));
  // Only baselines of an antenna with itself are removed, and their number is returned.
  EXPECT_EQ(eq.DeleteEQBase(), 1);
  EXPECT_EQ(contents(eq), (std::vector<std::vector<int>>{{4, 5, 0}}));
}

TEST(AUVXBaseLines, TableFormAndStoredForm) {
  AUVXBaseLines bl = listOf({{1, 3, 7, 0}, {2, 1, 2, -1}});
  std::unique_ptr<AUVXTable> t(bl.ToZIDTable());
  EXPECT_EQ(t->id(), 0x14C42);
  EXPECT_EQ(t->rowSize(), 6);
  EXPECT_EQ(t->columns(), 3);
  EXPECT_EQ(t->ColumnName(2), "FLAG    ");
  EXPECT_EQ(t->ColumnFormat(1), "1I");
  // The first antenna is the low byte: 3 + 256 * 7 = 1795.
  EXPECT_EQ(t->Number(0, 1), 3 + 256 * 7) << "the antenna bytes as one int16";
  EXPECT_EQ(t->Number(1, 2), -1);

  TempDir dir;
  auto back = throughFile(dir.path("bl.zid"), *t);
  ASSERT_TRUE(back);
  AUVXBaseLines read(*back);
  EXPECT_EQ(contents(read), contents(bl));

  // A table of another row size is no baseline table.
  auto odd = makeTable("BL", {{"SOURCE ID", "", "1J"}, {"BASELINE", "", "1I"}, {"FLAG", "", "1I"}}, 2);
  // The int32 source makes rows of 8 bytes instead of 6. Init answers 0 and also empties the list
  // read just before.
  EXPECT_EQ(read.Init(*odd), 0);
  EXPECT_EQ(read.count(), 0);

  // Rows out of order are put back in order, so the searches hold.
  std::unique_ptr<AUVXTable> shuffled(listOf({{1, 1, 2, 0}, {3, 1, 2, 0}}).ToZIDTable());
  // The rows are swapped as raw bytes, past the list's own sorting, which leaves source 3 ahead of
  // source 1.
  std::swap_ranges(shuffled->row(0), shuffled->row(0) + 6, shuffled->row(1));
  AUVXBaseLines sorted(*shuffled);
  EXPECT_TRUE(sorted.hasSource(1));
  EXPECT_EQ(sorted(0).source, 1);

  {
    AFile f;
    ASSERT_EQ(f.Open(dir.path("bl.bin").c_str(), 0x8101), 1);
    ASSERT_EQ(bl.Store(f), 1);
  }
  // Four bytes stand ahead of the two items of six bytes each, 16 in all.
  EXPECT_EQ(readAll(dir.path("bl.bin")).size(), 4u + 2 * 6);
  AFile f;
  ASSERT_EQ(f.Open(dir.path("bl.bin").c_str(), 0x8000), 1);
  AUVXBaseLines loaded(f);
  EXPECT_EQ(contents(loaded), contents(bl));
}

}  // namespace zid_zid_baselines_test
