// Generic ZID tables: block form, typed access, row operations, and tables inside a file.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "test_util.h"
#include "zid_test_util.h"

namespace zid_zid_table_test {

using namespace zidtest;

namespace {

// The sample tables number their rows upward in the first column, so this list shows which rows
// are left and in what order.
std::vector<int> firstColumn(const AUVXTable& t) {
  std::vector<int> v;
  for (int r = 0; r < t.rows(); ++r) v.push_back((int)t.Number(r, 0));
  return v;
}

AArray<int> listOf(std::initializer_list<int> xs) {
  AArray<int> a;
  for (int x : xs) a.Add(x);
  return a;
}

// Serialises a table into a file and reads it back.
std::unique_ptr<AUVXTable> roundTrip(AUVXTable& t, const std::string& path) {
  {
    // The writing file goes out of scope before the same path is opened for reading.
    AFile f;
    EXPECT_EQ(f.Open(path.c_str(), 0x8101), 1);
    EXPECT_EQ(t.store(f), 1);
  }
  AFile f;
  EXPECT_EQ(f.Open(path.c_str(), 0x8000), 1);
  auto back = std::make_unique<AUVXTable>();
  EXPECT_EQ(back->Load(f), 1);
  return back;
}

}  // namespace

TEST(AUVXTable, SizesNamesAndCodes) {
  AUVXTable t;
  // An empty table still has 18 bytes: 4 for the id, 2 for the keyword count and 4 each for rows,
  // columns and row size.
  EXPECT_EQ(t.GetSize(), 18);
  t.AddColumn("A", "", "1J");
  t.AddColumn("B", "", "1E");
  t.AddColumn("C", "", "2D");
  EXPECT_EQ(t.rowSize(), 24);
  ASSERT_EQ(t.SetRows(10), 1);
  // Each of the three columns costs a 36-byte description, 108 in all, and ten rows of 4 + 4 + 16
  // = 24 bytes make 240.
  EXPECT_EQ(t.GetSize(), 18 + 108 + 240);

  // The first letter is the low byte, the second counts 256 times and the version starts at
  // 0x10000.
  EXPECT_EQ(AUVXTable::toHash("NX", 1), 0x10000 + 'N' + 'X' * 256);
  EXPECT_EQ(AUVXTable::toHash("", 0), 0);
  t.SetID(AUVXTable::toHash("NX", 1));
  EXPECT_EQ(t.IDtoStr(), "Qel  NX");
  t.SetID(AUVXTable::toHash("FQ", 0) | 0x200000);
  EXPECT_EQ(t.IDtoStr(), "FITS FQ");
}

// The last character is taken as the type and the leading digits as the repeat count, 1 if there
// are none. That is why "1PE(9)" yields the type ')', which is unknown and has width -1. Bits are
// rounded up to whole bytes, so 12X takes 2. A repeat count that is too large turns into -1, and
// so does the width.
TEST(AUVXTable, ParseFormat) {
  struct Case { const char* format; char type; int repeat; int width; } cases[] = {
      {"1E", 'E', 1, 4}, {"E", 'E', 1, 4}, {"16A", 'A', 16, 16}, {"2D", 'D', 2, 16}, {"3I", 'I', 3, 6},
      {"1L", 'L', 1, 1}, {"12X", 'X', 12, 2}, {"0J", 'J', 0, 0}, {"1K", 'K', 1, -1}, {"1PE(9)", ')', 1, -1},
      {"99999J", 'J', -1, -1},
  };
  for (const Case& c : cases) {
    AUVXTable t;
    t.AddColumn("X", "", "1J");
    // Formats as they may come from other files, set behind the builder's check.
    AUVXTableManual& m = const_cast<AUVXTableManual&>(t.manual(0));
    // Clearing all 8 bytes first ends the shorter text with zeros, since the copy brings no
    // terminator.
    std::memset(m.format, 0, 8);
    std::memcpy(m.format, c.format, std::strlen(c.format));
    AXTblFormat f = t.ParseFormat(0);
    EXPECT_EQ(f.type, c.type) << c.format;
    EXPECT_EQ(f.repeat, c.repeat) << c.format;
    EXPECT_EQ(t.ColumnSize(0), c.width) << c.format;
  }
  AUVXTable t;
  // A refused column must leave the table as it was, so neither the column count nor the row size
  // may grow.
  EXPECT_EQ(t.AddColumn("BAD", "", "1K"), -1) << "unknown types are not built";
  EXPECT_EQ(t.columns(), 0);
  EXPECT_EQ(t.rowSize(), 0);
}

TEST(AUVXTable, TypedAccessAndColumnLookup) {
  AUVXTable t;
  t.SetID(AUVXTable::toHash("SU", 1));
  EXPECT_EQ(t.AddKeyWord("ARRAYX", "1234.5", 1), 0);
  EXPECT_EQ(t.AddKeyWord("AVERYLONGKEYWORD", "a value that is far too long for its field", 0), 1);
  EXPECT_EQ(t.AddColumn("ID. NO. ", "", "1J"), 0);
  EXPECT_EQ(t.AddColumn("SOURCE  ", "", "16A"), 1);
  EXPECT_EQ(t.AddColumn("FLAGS", "", "2I"), 2);
  EXPECT_EQ(t.AddColumn("RAEPO", "DEGREES", "1D"), 3);
  EXPECT_EQ(t.AddColumn("BITS", "", "9X"), 4);
  // Nine bits need 2 bytes, which makes 34. Columns follow each other without padding, so the
  // double starts at 4 + 16 + 4 = 24 and the bits at 32.
  EXPECT_EQ(t.rowSize(), 4 + 16 + 4 + 8 + 2);
  ASSERT_EQ(t.SetRows(2), 1);
  EXPECT_EQ(t.CheckLayout(), 1);
  EXPECT_EQ(t.ColumnOffset(3), 24);
  EXPECT_EQ(t.ColumnOffset(4), 32);

  EXPECT_EQ(t.FindColumn("SOURCE"), 1);
  EXPECT_EQ(t.FindColumn("source"), -1) << "case-sensitive";
  // The lookup accepts a part of the name, so a short search text can hit an unintended column.
  // "O" would already match "ID. NO. " from column 0 on, while from column 2 it passes FLAGS and
  // stops at RAEPO.
  EXPECT_EQ(t.FindColumn("EPO"), 3);
  EXPECT_EQ(t.FindColumn("O", 2), 3) << "from the given column on";
  EXPECT_EQ(t.FindKeyWord("ARRAY"), 0);
  EXPECT_EQ(t.KeyWordValue(0), "1234.5");
  EXPECT_EQ(t.KeyWordName(1), "AVERYLONGK") << "cut to the field, which it fills";
  // The 42 characters given are cut to the 32 of the field. Reading must stop there by length, as
  // a full field has no terminator.
  EXPECT_EQ(t.KeyWordValue(1).GetLength(), 32);

  EXPECT_EQ(t.SetNumber(1, 0, 0, 42), 1);
  EXPECT_EQ(t.SetText(1, 1, "3C273"), 1);
  EXPECT_EQ(t.SetNumber(1, 2, 1, -7), 1);
  EXPECT_EQ(t.SetNumber(1, 3, 0, 187.25), 1);
  // The setters answer 0 for an impossible row, element or type, and 1 when a value was stored,
  // even if it had to be clamped.
  EXPECT_EQ(t.SetNumber(1, 2, 2, 1), 0) << "element beyond the repeat count";
  EXPECT_EQ(t.SetNumber(2, 0, 0, 1), 0) << "row beyond the table";
  EXPECT_EQ(t.SetNumber(1, 1, 0, 1), 0) << "a text column holds no number";
  EXPECT_EQ(t.SetNumber(1, 2, 0, 1e9), 1) << "clamped to the type";
  EXPECT_EQ(t.Number(1, 2, 0), 32767);
  EXPECT_EQ(t.GetText(1, 1), "3C273           ");
  const char* r = t.row(1);
  EXPECT_EQ(std::string(r + 4, 16), "3C273           ") << "blank-padded, no terminator";
  int32_t id;
  // Copying the bytes avoids reading an integer through a pointer into packed row data.
  std::memcpy(&id, r, 4);
  EXPECT_EQ(id, 42);

  TempDir dir;
  auto back = roundTrip(t, dir.path("typed.bin"));
  EXPECT_EQ(back->GetText(1, 1), "3C273           ");
  EXPECT_EQ(back->Number(1, 3), 187.25);
  EXPECT_EQ(back->Number(1, 2, 1), -7);
  EXPECT_EQ(back->KeyWordValue(0), "1234.5");
  // The unary plus makes a plain integer of the field, so gtest compares and prints a number and
  // takes no reference to the member itself.
  EXPECT_EQ(+back->keyWord(0).type, 1);
}

TEST(AUVXTable, BlockRoundTripAndDamagedBlocks) {
  TempDir dir;
  std::unique_ptr<AUVXTable> t(sampleTable("AN", 6, 3));
  auto back = roundTrip(*t, dir.path("t.bin"));
  EXPECT_EQ(back->id(), t->id());
  EXPECT_EQ(back->keyWords(), 1);
  EXPECT_EQ(back->columns(), 3);
  EXPECT_EQ(back->ColumnName(2), "POS");
  EXPECT_EQ(back->ColumnUnit(1), "JY");
  EXPECT_EQ(back->rows(), 6);
  // Six rows of 24 bytes must come back bit for bit.
  EXPECT_EQ(std::memcmp(back->data(), t->data(), 6 * 24), 0);

  // An empty table writes only its fixed part.
  AUVXTable empty;
  back = roundTrip(empty, dir.path("e.bin"));
  EXPECT_EQ(readAll(dir.path("e.bin")).size(), 18u);
  EXPECT_EQ(back->rows(), 0);

  const std::string good = readAll(dir.path("t.bin"));
  // The offsets follow from the block form: the keyword count stands at 4 behind the id, and the
  // single keyword takes 46 bytes from 6 on. Rows, columns and row size then stand at 52, 56 and
  // 60. The last case aims at overflow: 2^30 rows of 24 bytes are 6 * 2^32, which wraps to exactly
  // 0 in 32 bits and would look harmless.
  struct Damage { const char* what; size_t at; int32_t value; int width; } cases[] = {
      {"negative keyword count", 4, -1, 2},
      {"keywords past the end", 4, 1000, 2},
      {"negative rows", 52, -1, 4},
      {"negative columns", 56, -2, 4},
      {"negative row size", 60, -24, 4},
      {"rows past the end", 52, 7, 4},
      {"row size past the end", 60, 1 << 20, 4},
      {"huge product", 52, 1 << 30, 4},
  };
  for (const Damage& d : cases) {
    std::string b = good;
    if (d.width == 2) put<int16_t>(b, d.at, (int16_t)d.value);
    else put<int32_t>(b, d.at, d.value);
    writeAll(dir.path("d.bin"), b);
    AFile f;
    ASSERT_EQ(f.Open(dir.path("d.bin").c_str(), 0x8000), 1);
    AUVXTable x;
    EXPECT_EQ(x.Load(f), 0) << d.what;
    // A failed load must leave an empty table, not counts without the data that belongs to them.
    EXPECT_EQ(x.rows(), 0) << d.what;
    EXPECT_EQ(x.columns(), 0) << d.what;
    EXPECT_EQ(x.data(), nullptr) << d.what;
  }
  AFile f;
  ASSERT_EQ(f.Open(dir.path("t.bin").c_str(), 0x8000), 1);
  AUVXTable small;
  // The second argument limits the size of the block. The file holds every byte, yet a limit one
  // byte short is enough for a refusal.
  EXPECT_EQ(small.Load(f, good.size() - 1), 0) << "a block larger than its directory entry";
}

TEST(AUVXTable, LayoutChecksAgainstTheRowSize) {
  std::unique_ptr<AUVXTable> t(sampleTable("XX", 2));
  ASSERT_EQ(t->CheckLayout(), 1);
  // The same columns over rows too short for them, as a damaged file may give.
  std::vector<char> bytes(2 * 20, 0);
  // SetData accepts rows that do not fit the columns; only the checks afterwards notice. The
  // columns need 4 + 4 + 16 = 24 bytes and the rows have 20, so column 2, from 8 to 24, runs over
  // the end.
  ASSERT_EQ(t->SetData(2, 20, bytes.data()), 1);
  EXPECT_EQ(t->CheckLayout(), 0);
  EXPECT_EQ(t->ColumnOffset(1), 4);
  EXPECT_EQ(t->ColumnOffset(2), -1) << "runs past the row";
  double v;
  EXPECT_EQ(t->GetNumber(0, 2, 1, v), 0);
  // Column 1 ends at byte 8 and stays readable. One bad column blocks access to itself, whereas
  // the byte reversal refuses the table as a whole.
  EXPECT_EQ(t->GetNumber(0, 1, 0, v), 1);
  EXPECT_EQ(t->Data_PC_UNIX(), 0);
  EXPECT_EQ(std::vector<char>(t->data(), t->data() + 40), bytes) << "nothing reversed";
}

TEST(AUVXTable, DeleteRows) {
  std::unique_ptr<AUVXTable> t(sampleTable("XX", 10));
  AArray<int> none;
  t->DeleteRows(none);
  EXPECT_EQ(t->rows(), 10);
  AArray<int> some = listOf({2, 3, 7});
  t->DeleteRows(some);
  EXPECT_EQ(firstColumn(*t), (std::vector<int>{0, 1, 4, 5, 6, 8, 9}));
  // The old row 9 is now row 6, and its last element, -90, must have come along with the first
  // column.
  EXPECT_EQ(t->Number(6, 2, 1), -90.0) << "whole rows move";
  // Index 6 is now the last row, so there is nothing behind it to move up.
  AArray<int> last = listOf({6});
  t->DeleteRows(last);
  EXPECT_EQ(firstColumn(*t), (std::vector<int>{0, 1, 4, 5, 6, 8}));
  // The repeated 0 may remove only one row; taken twice, it would also cost the row that moved
  // into its place, the one numbered 1.
  AArray<int> wild = listOf({-1, 40, 0, 0});
  t->DeleteRows(wild);
  EXPECT_EQ(firstColumn(*t), (std::vector<int>{1, 4, 5, 6, 8})) << "impossible indexes are ignored";
}

// The list names the sources to keep. The number in each row is rounded before it is looked up, so
// 3.4 stays as source 3, and 0.4 becomes 0 and goes.
TEST(AUVXTable, CheckSources) {
  AArray<short> list;
  list.Add(1);
  list.Add(3);

  std::unique_ptr<AUVXTable> plain(new AUVXTable);
  plain->AddColumn("TIME", "DAYS", "1E");
  plain->SetRows(3);
  plain->CheckSources(&list);
  EXPECT_EQ(plain->rows(), 3) << "no source column: nothing happens";

  AUVXTable t;
  t.AddColumn("TIME", "DAYS", "1D");
  t.AddColumn("SOURCE_ID", "", "1E");
  t.SetRows(5);
  const double ids[] = {1.0, 2.0, 2.6, 3.4, 0.4};
  for (int r = 0; r < 5; ++r) {
    t.SetNumber(r, 0, 0, r);
    t.SetNumber(r, 1, 0, ids[r]);
  }
  t.CheckSources(&list);
  EXPECT_EQ(firstColumn(t), (std::vector<int>{0, 2, 3})) << "2.0 goes, 2.6 rounds to 3 and stays";

  // In a source table the first SOURCE column is the name; the number is ID. NO.
  AUVXTable su;
  // The table id decides which column is read here. Taking the first match for SOURCE would
  // compare names with numbers.
  su.SetID(AUVXTable::toHash("SU", 1));
  su.AddColumn("ID. NO. ", "", "1J");
  su.AddColumn("SOURCE  ", "", "16A");
  su.SetRows(4);
  for (int r = 0; r < 4; ++r) {
    su.SetNumber(r, 0, 0, r + 1);
    su.SetText(r, 1, "NAME");
  }
  su.CheckSources(&list);
  EXPECT_EQ(firstColumn(su), (std::vector<int>{1, 3}));

  AArray<short> empty;
  t.CheckSources(&empty);
  EXPECT_EQ(t.rows(), 0) << "an empty list removes every row";
}

TEST(AUVXTable, ByteOrderReversal) {
  AUVXTable t;
  t.AddColumn("N", "", "4A");
  t.AddColumn("I", "", "2I");
  t.AddColumn("J", "", "1J");
  t.AddColumn("D", "", "1D");
  t.AddColumn("X", "", "12X");
  t.SetRows(2);
  t.SetText(0, 0, "ABCD");
  t.SetNumber(0, 1, 0, 0x0102);
  t.SetNumber(0, 1, 1, 0x0304);
  t.SetNumber(0, 2, 0, 0x01020304);
  t.SetNumber(1, 3, 0, 1.0);
  t.row(0)[20] = 0x11;
  t.row(0)[21] = 0x22;
  std::vector<char> before(t.data(), t.data() + 2 * t.rowSize());
  ASSERT_EQ(t.Data_PC_UNIX(), 1);
  const unsigned char* r = (const unsigned char*)t.row(0);
  EXPECT_EQ(std::string((const char*)r, 4), "ABCD");
  EXPECT_EQ(r[4], 0x01);
  EXPECT_EQ(r[5], 0x02);
  EXPECT_EQ(r[6], 0x03);
  EXPECT_EQ(r[8], 0x01);
  EXPECT_EQ(r[11], 0x04);
  EXPECT_EQ(r[20], 0x22) << "the bit block turns as one unit";
  EXPECT_EQ(r[21], 0x11);
  EXPECT_EQ(((const unsigned char*)t.row(1))[12], 0x3F) << "the double's high byte first";
  // Reversing twice gives the starting bytes again, so the call keeps no record of the current
  // order; callers must know whether it was already applied.
  ASSERT_EQ(t.Data_PC_UNIX(), 1);
  EXPECT_EQ(std::vector<char>(t.data(), t.data() + 2 * t.rowSize()), before);
}

// Tables inside a ZID file.
namespace {

// Each test starts with a new sample file that has records but no tables yet. blockBytes takes
// offset and size from the open file but the bytes from disk, so a change has to reach the disk
// without a Close to be seen.
class ZidTables : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(writeSample(path(), Shape{1, 1, 4, 3}), 1); }
  std::string path() const { return dir.path("t.zid"); }
  std::string blockBytes(AUVXFile& f, int k) {
    AUVXTableHeader d(f);
    std::string b = readAll(path());
    return b.substr((size_t)d(k).offset(), (size_t)d(k).size());
  }
  TempDir dir;
};

}  // namespace

TEST_F(ZidTables, TheHundredAndTwentyNinthTableIsRefused) {
  AUVXFile f;
  ASSERT_EQ(f.Open(path().c_str(), 0), 1);
  for (int k = 0; k < 128; ++k) {
    // The codes run from AA to EX, so ZZ below is new and cannot pass as a replacement. The table
    // number k is also the first value in the table, which identifies it after reopening.
    char code[3] = {(char)('A' + k / 26), (char)('A' + k % 26), 0};
    std::unique_ptr<AUVXTable> t(sampleTable(code, 1, k));
    f.AddTable(*t);
  }
  ASSERT_EQ(f.Failed(), 0);
  AUVXTableHeader d(f);
  EXPECT_EQ(d.count(), 128);
  const std::string before = readAll(path());
  std::unique_ptr<AUVXTable> extra(sampleTable("ZZ", 1));
  f.AddTable(*extra);
  // The two ways of reporting differ: ErrorText is set for the refusal, while Failed stays 0 and
  // the file can still be closed normally. The directory and the data must not change by a single
  // byte.
  EXPECT_FALSE(f.ErrorText().IsEmpty());
  EXPECT_EQ(f.Failed(), 0) << "a refusal, not a failed write";
  EXPECT_EQ(readAll(path()), before);
  ASSERT_EQ(f.Close(), 1);

  AUVXFile r;
  ASSERT_EQ(r.Open(path().c_str(), 0), 1);
  std::unique_ptr<AUVXTable> last(r.GetTable("EX"));  // table 127: 'A' + 4, 'A' + 23
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Number(0, 0), 127);
  EXPECT_EQ(r.GetTable("ZZ"), nullptr);
}

TEST_F(ZidTables, LookupByCode) {
  AUVXFile f;
  ASSERT_EQ(f.Open(path().c_str(), 0), 1);
  EXPECT_EQ(f.GetTable("NX"), nullptr) << "no tables yet";
  std::unique_ptr<AUVXTable> fits(sampleTable("FQ", 2, 1)), suite(sampleTable("FQ", 3, 2));
  fits->SetID(AUVXTable::toHash("FQ", 0) | 0x200000);
  // AddTable appends even when the code is already there; replacing is left to store.
  f.AddTable(*fits).AddTable(*suite);  // two entries with the same letters
  std::unique_ptr<AUVXTable> got(f.GetTable("FQ"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->id(), fits->id()) << "the earlier entry is found";
  EXPECT_EQ(got->rows(), 2);
  // The code must match in full length, unlike the partial matches of FindColumn.
  EXPECT_EQ(f.GetTable("FQX"), nullptr);
  EXPECT_EQ(f.GetTable("F"), nullptr);
  AUVXTableHeader d(f);
  EXPECT_EQ(d.HasTable("FQ"), 0);
  // Entry 0 has version 0 and the FITS bit, yet a search with version 1 finds it, so only the two
  // letters count.
  EXPECT_EQ(d.HasTable(AUVXTable::toHash("FQ", 1)), 0);
  EXPECT_EQ(d.HasTable("NX"), -1);
}

// Storing a table replaces the entry with the same code and keeps its place in the directory. A
// block that is not larger is written in place, and so is a larger one if it lies last in the
// file. Any other larger block moves to the end, so it never runs into its neighbour.
TEST_F(ZidTables, ReplacingTables) {
  std::unique_ptr<AUVXTable> a(sampleTable("AN", 4, 1)), b(sampleTable("NX", 5, 2)), c(sampleTable("SU", 2, 3));
  AUVXFile f;
  ASSERT_EQ(f.Open(path().c_str(), 0), 1);
  f.AddTable(*a).AddTable(*b).AddTable(*c);
  const std::string aBytes = blockBytes(f, 0), cBytes = blockBytes(f, 2);
  // This copy of the directory keeps the first layout for the comparisons below; later states are
  // read into copies of their own.
  AUVXTableHeader d0(f);

  // Same code, same size: the same entry, in place.
  std::unique_ptr<AUVXTable> b2(sampleTable("NX", 5, 20));
  b2->store(f);
  AUVXTableHeader d1(f);
  EXPECT_EQ(d1.count(), 3);
  EXPECT_EQ(d1(1).offset(), d0(1).offset());
  std::unique_ptr<AUVXTable> got(f.GetTable("NX"));
  EXPECT_EQ(firstColumn(*got), (std::vector<int>{20, 21, 22, 23, 24}));

  // Larger and not the last: a new block behind the last one; the others unchanged.
  std::unique_ptr<AUVXTable> b3(sampleTable("NX", 9, 30));
  b3->store(f);
  AUVXTableHeader d2(f);
  EXPECT_EQ(d2.count(), 3);
  // Entry 1 now lies physically behind entry 2, so directory order and file order differ from here
  // on.
  EXPECT_EQ(d2(1).offset(), d0(2).offset() + d0(2).size());
  EXPECT_EQ(d2(1).size(), b3->GetSize());
  EXPECT_EQ(blockBytes(f, 0), aBytes);
  EXPECT_EQ(blockBytes(f, 2), cBytes);
  got.reset(f.GetTable("NX"));
  EXPECT_EQ(got->rows(), 9);
  EXPECT_EQ(got->Number(8, 0), 38);

  // A new table goes behind the moved block, not behind the last entry.
  std::unique_ptr<AUVXTable> e(sampleTable("SL", 3, 4));
  f.AddTable(*e);
  AUVXTableHeader d3(f);
  // NX now starts exactly where SU ends. Placing the new block behind the last entry, SU, would
  // overwrite it, so the end has to be taken from the block that reaches furthest.
  EXPECT_EQ(d3(3).offset(), d2(1).offset() + d2(1).size());
  const std::string nxBytes = blockBytes(f, 1);

  // The last block grows in place.
  std::unique_ptr<AUVXTable> e2(sampleTable("SL", 6, 5));
  e2->store(f);
  AUVXTableHeader d4(f);
  // SL doubles from 3 to 6 rows but keeps its offset, because nothing lies behind it.
  EXPECT_EQ(d4(3).offset(), d3(3).offset());
  EXPECT_EQ(blockBytes(f, 1), nxBytes);

  // A smaller block in place; a new code through store is added.
  std::unique_ptr<AUVXTable> a2(sampleTable("AN", 1, 6)), g(sampleTable("GC", 1, 7));
  a2->store(f);
  g->store(f);
  ASSERT_EQ(f.Close(), 1);

  AUVXFile r;
  ASSERT_EQ(r.Open(path().c_str(), 0), 1);
  const char* codes[] = {"AN", "NX", "SU", "SL", "GC"};
  const int firsts[] = {6, 30, 3, 5, 7};
  const int rows[] = {1, 9, 2, 6, 1};
  for (int k = 0; k < 5; ++k) {
    std::unique_ptr<AUVXTable> t(r.GetTable(codes[k]));
    ASSERT_TRUE(t) << codes[k];
    EXPECT_EQ(t->rows(), rows[k]) << codes[k];
    EXPECT_EQ(t->Number(0, 0), firsts[k]) << codes[k];
  }
  // SU was never stored again, so its bytes must have survived all the moves around it.
  EXPECT_EQ(blockBytes(r, 2), cBytes);
}

TEST_F(ZidTables, DamagedBlockIsRefusedAtOpen) {
  std::unique_ptr<AUVXTable> a(sampleTable("AN", 4, 1));
  {
    AUVXFile f;
    ASSERT_EQ(f.Open(path().c_str(), 0), 1);
    f.AddTable(*a);
  }
  std::string b = readAll(path());
  AUVXFile probe;
  ASSERT_EQ(probe.Open(path().c_str(), 0), 1);
  AUVXTableHeader d(probe);
  // The file is opened once just to learn where the block starts, and closed again before its
  // bytes are changed.
  const size_t block = (size_t)d(0).offset();
  probe.Close();
  // The row count follows the 4-byte id, the 2-byte keyword count and the one keyword of 46 bytes.
  // The directory entry is left alone, so the two sizes now differ by one row.
  put<int32_t>(b, block + 6 + 46, 5);  // one row more than the entry holds
  writeAll(path(), b);
  AUVXFile f;
  EXPECT_EQ(f.Open(path().c_str(), 0), 0);
  EXPECT_NE(f.ErrorText().Find("its directory entry says"), -1) << f.ErrorText().GetString();
  // After a refused open the file object must still answer, with no table rather than the damaged
  // one.
  EXPECT_EQ(f.GetTable("AN"), nullptr);
}

}  // namespace zid_zid_table_test
