/*
 * Checks the growth, copying, sorting, searching and stored form of the basic containers. Stored
 * forms are tested in both directions: one helper lets a container write to a temporary file and
 * returns the bytes, another holds a file of given bytes open for a container to load. The
 * expected bytes are spelled out by hand, so a change of the format shows up even if storing and
 * loading still agree with each other. Exact capacities and block addresses are checked too, so a
 * different allocation policy fails here although the contents stay right.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "foundation/AMatrix.h"
#include "foundation/ASort.h"
#include "test_util.h"

namespace foundation_containers_test {

namespace {

// The container's own return value goes to result when the caller wants it, as the bytes alone do
// not show whether Store reported success. The file is closed before it is read back, so the bytes
// are complete.
std::string storeToBytes(const std::function<int(AFile&)>& store, int* result = nullptr) {
  TempDir d;
  std::string p = d.path("s.bin");
  AFile f;
  f.Open(p.c_str(), 0x8101);
  int r = store(f);
  if (result) *result = r;
  f.Close();
  return readAll(p);
}

// Opens a file holding exactly `bytes` for reading; the folder lives as long as the holder.
struct FileWith {
  // Declared before f, so it is destroyed after f and the folder outlives the file object.
  TempDir d;
  AFile f;
  explicit FileWith(const std::string& bytes) {
    std::string p = d.path("l.bin");
    writeAll(p, bytes);
    f.Open(p.c_str(), 0x8000);
  }
};

// Copies the int as it lies in memory, which is the little-endian form on a little-endian host.
std::string le32(int v) { return std::string((const char*)&v, 4); }

// The element type for AObjArray, which stores and loads its items through these two methods. The
// default of -1 differs from the values the tests store, so an item that was not loaded stands
// out.
struct Obj {
  int v = -1;
  int Load(ABFile& f) { return f.Read(&v, 4); }
  int Store(ABFile& f) const { return f.Write(&v, 4); }
};

// Counts the live objects, so a missing or a repeated delete shows as a wrong number.
struct Counted {
  static int alive;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

}  // namespace

// An empty array holds no block. The first item brings room for one step of 256, and the 257th
// adds another step, giving 512.
TEST(AArray, GrowthIsLinearByTheStep) {
  AArray<int> a;
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(a.capacity(), 0);
  EXPECT_EQ(a.growStep(), 256);
  EXPECT_EQ(a.lpArray(), nullptr);
  for (int i = 0; i < 256; ++i) a.Add(i);
  EXPECT_EQ(a.capacity(), 256);
  a.Add(256);
  EXPECT_EQ(a.capacity(), 512);
  for (int i = 0; i <= 256; ++i) ASSERT_EQ(a(i), i);
}

TEST(AArray, InsertDeleteAssignAppend) {
  AArray<char> a;
  a.Add('a');
  a.Add('b');
  EXPECT_EQ(a.InsertAt(0, 'x'), 0);
  EXPECT_EQ(std::string(a.lpArray(), a.count()), "xab");
  // The argument refers to memory inside the array, so Add must cope with a source that lies in
  // its own block.
  a.Add(a(0));  // an element of the array itself
  EXPECT_EQ(std::string(a.lpArray(), a.count()), "xabx");

  AArray<char> b;
  for (char c : std::string("abc")) b.Add(c);
  AArray<char> c1(b), c2(b);
  // DeleteItems takes a start and a number and returns the count left: 3 - 1 = 2.
  EXPECT_EQ(c1.DeleteItems(1, 1), 2);
  EXPECT_EQ(std::string(c1.lpArray(), 2), "ac");
  // Five items from index 1 reach past the end, so only the two that exist are removed and one is
  // left.
  EXPECT_EQ(c2.DeleteItems(1, 5), 1);
  EXPECT_EQ(c2.count(), 1);

  AArray<char> e;
  e = b;
  EXPECT_EQ(e.count(), 3);
  // Assignment allocates exactly what it needs, not a whole step of 256.
  EXPECT_EQ(e.capacity(), 3);
  e = e;
  EXPECT_EQ(std::string(e.lpArray(), 3), "abc");

  AArray<int> full;
  for (int i = 0; i < 256; ++i) full.Add(i);
  AArray<int> two;
  two.Add(-1);
  two.Add(-2);
  // The block is full at 256, and appending two items grows it to exactly 258, where Add would
  // have gone to 512.
  full += two;
  EXPECT_EQ(full.count(), 258);
  EXPECT_EQ(full.capacity(), 258);
  EXPECT_EQ(full(257), -2);
  // Source and target are the same array, so its old count has to be used for the copy: {-1, -2}
  // becomes {-1, -2, -1, -2}.
  two += two;
  EXPECT_EQ(two.count(), 4);
  EXPECT_EQ(two(2), -1);
  EXPECT_EQ(two(3), -2);

  // Despite the name, the argument is the new count, not an increase: 4 items become 10, not 14.
  // Zero releases the block.
  two.GrowBy(10);
  EXPECT_EQ(two.count(), 10);
  EXPECT_EQ(two.capacity(), 10);
  two.GrowBy(0);
  EXPECT_EQ(two.lpArray(), nullptr);
}

// The stored form is a 4-byte count followed by the raw elements, and an empty array is just the
// count 0.
TEST(AArray, FileForm) {
  AArray<int> empty;
  int r = 0;
  EXPECT_EQ(storeToBytes([&](AFile& f) { return empty.Store(f); }, &r), le32(0));
  EXPECT_EQ(r, 1);
  {
    FileWith in(le32(0));
    AArray<int> a(3, 10);
    EXPECT_EQ(a.Load(in.f), 1);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.lpArray(), nullptr);
  }
  std::string hundred = le32(100);
  for (int i = 0; i < 100; ++i) hundred += le32(i);
  {
    FileWith in(hundred);
    // A block that is already large enough is kept, so the capacity stays at 500 for 100 items.
    // The one of 50 below is replaced by exactly 100.
    AArray<int> a(0, 500);
    EXPECT_EQ(a.Load(in.f), 1);
    EXPECT_EQ(a.capacity(), 500);
    EXPECT_EQ(a.count(), 100);
    EXPECT_EQ(a(99), 99);
  }
  {
    FileWith in(hundred);
    AArray<int> a(0, 50);
    EXPECT_EQ(a.Load(in.f), 1);
    EXPECT_EQ(a.capacity(), 100);
  }
  AArray<short> s;
  s.Add(7);
  s.Add(-1);
  EXPECT_EQ(storeToBytes([&](AFile& f) { return s.Store(f); }), le32(2) + std::string("\x07\x00\xff\xff", 4));
}

// A stored count that is negative, or larger than what the file holds, is refused before allocation.
TEST(Load, RefusesImpossibleCounts) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases{{"negative", le32(-5)},
                          {"beyond the file", le32(1 << 30) + le32(1)},
                          {"short", le32(3) + le32(1) + le32(2)},
                          {"no count", std::string("\x01\x00", 2)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      FileWith in(c.bytes);
      AArray<int> a;
      // One item is present beforehand, to show that a failed Load empties the array and does not
      // leave the old content.
      a.Add(1);
      EXPECT_EQ(a.Load(in.f), 0);
      EXPECT_EQ(a.count(), 0);
    }
    {
      FileWith in(c.bytes);
      AObjArray<Obj> a;
      EXPECT_EQ(a.Load(in.f), 0);
      EXPECT_EQ(a.count(), 0);
    }
    if (std::string(c.what) == "short") continue;  // 3 bits fit in what the file holds
    {
      FileWith in(c.bytes);
      ABitArray b(5);
      EXPECT_EQ(b.Load(in.f), 0);
      EXPECT_EQ(b.count(), 0);
    }
    {
      // A matrix starts with two numbers, rows and columns, so the bytes are given twice to put a
      // bad value in front of it.
      FileWith in(c.bytes + c.bytes);
      AMatrix<int> m(2, 2);
      EXPECT_EQ(m.Load(in.f), 0);
      EXPECT_EQ(m.lpMatrix(), nullptr);
    }
    {
      FileWith in(c.bytes + c.bytes);
      ABitMatrix m(2, 2);
      EXPECT_EQ(m.Load(in.f), 0);
      EXPECT_EQ(m.Rows(), 0);
    }
  }
}

TEST(APtrArray, AutoDeleteFlag) {
  {
    APtrArray<Counted*> a;
    a.Add(new Counted);
    // A null entry is allowed and must be passed over when items are deleted.
    a.Add(nullptr);
    a.Add(new Counted);
    EXPECT_EQ(Counted::alive, 2);
    a.DeleteItems(0, 1);
    EXPECT_EQ(Counted::alive, 1);
    a.Free();
    EXPECT_EQ(Counted::alive, 0);
  }
  // This object lives on the stack, so an array that deleted it would be a fatal error. Switching
  // automatic deletion off must therefore hold for Free and for the destructor.
  Counted keep;
  {
    APtrArray<Counted*> a;
    a.SetItemAutoDelete(0);
    a.Add(&keep);
    a.Free();
  }
  EXPECT_EQ(Counted::alive, 1);
  {
    APtrArray<Counted*> a;
    a.Add(new Counted);
    // The copy holds the same pointer as a. Turning deletion off in b leaves a as the only owner;
    // otherwise both destructors would delete one object.
    APtrArray<Counted*> b(a);
    b.SetItemAutoDelete(0);
  }
  EXPECT_EQ(Counted::alive, 1);
}

TEST(AObjArray, GrowKeepAppendAndFileForm) {
  AObjArray<Obj> a;
  for (int i = 0; i < 3; ++i) { Obj o; o.v = i; a.Add(o); }
  // The 1 asks for the existing items to be kept while the count goes to 1000, so item 2 still has
  // its value. The next Add then lands at index 1000.
  a.GrowBy(1000, 1);
  EXPECT_EQ(a.count(), 1000);
  EXPECT_EQ(a.capacity(), 1000);
  EXPECT_EQ(a(2).v, 2);
  Obj o;
  o.v = 42;
  EXPECT_EQ(a.Add(o), 1000);

  AObjArray<Obj> b(3, 3);
  for (int i = 0; i < 3; ++i) b(i).v = i;
  AObjArray<Obj> two(2, 2);
  two(0).v = 10;
  two(1).v = 11;
  b += two;
  ASSERT_EQ(b.count(), 5);
  EXPECT_EQ(b(3).v, 10);
  EXPECT_EQ(b(4).v, 11);
  // Two of the five items go, and the remaining 2, 10 and 11 move to the front.
  EXPECT_EQ(b.DeleteItems(0, 2), 3);
  EXPECT_EQ(b(0).v, 2);

  std::string bytes = storeToBytes([&](AFile& f) { return b.Store(f); });
  EXPECT_EQ(bytes, le32(3) + le32(2) + le32(10) + le32(11));
  FileWith in(bytes);
  AObjArray<Obj> c;
  EXPECT_EQ(c.Load(in.f), 1);
  ASSERT_EQ(c.count(), 3);
  EXPECT_EQ(c(2).v, 11);
}

TEST(AMatrix, ResizeAssignAndFileForm) {
  AMatrix<int> m(4, 5);
  for (unsigned i = 0; i < 20; ++i) m.lpMatrix()[i] = (int)i;
  // The block must start on a 32-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m.lpMatrix()) % 32, 0u);
  int* p = m.lpMatrix();
  // Resizing to the same shape returns the same block, so pointers into it stay valid.
  EXPECT_EQ(m.reSize(4, 5), p);
  EXPECT_EQ(m(3, 4), 19);
  EXPECT_EQ(m(1, 2), 7) << "element (i, j) at C*i + j";

  // 2 x 10 and 4 x 5 are both 20 elements, so the assignment changes the shape but reuses the
  // block.
  AMatrix<int> n(2, 10);
  int* np = n.lpMatrix();
  n = m;
  EXPECT_EQ(n.lpMatrix(), np) << "same element count keeps the block";
  EXPECT_EQ(n.rows(), 4u);
  EXPECT_EQ(n.columns(), 5u);
  EXPECT_EQ(n(3, 4), 19);

  AMatrix<double> d(3, 3);
  // Assigning a number sets the diagonal to it and the rest to 0; it does not fill the matrix.
  d = 2.0;
  EXPECT_EQ(d(1, 1), 2.0);
  EXPECT_EQ(d(0, 1), 0.0);

  AMatrix<int> empty;
  EXPECT_EQ(storeToBytes([&](AFile& f) { return empty.Store(f); }), le32(0) + le32(0));
  FileWith in(le32(0) + le32(0));
  AMatrix<int> e(2, 2);
  EXPECT_EQ(e.Load(in.f), 1);
  EXPECT_EQ(e.lpMatrix(), nullptr);

  std::string bytes = storeToBytes([&](AFile& f) { return m.Store(f); });
  // Two 4-byte dimensions and 20 ints of 4 bytes make 88 bytes.
  ASSERT_EQ(bytes.size(), 8u + 80u);
  FileWith in2(bytes);
  AMatrix<int> back;
  EXPECT_EQ(back.Load(in2.f), 1);
  EXPECT_EQ(back(2, 3), 13);
}

TEST(ASort, SortAndSearch) {
  int v[] = {3, 1, 2};
  ASort<int, int> s(v);
  // Both bounds are inclusive, so the last index is passed and not the count.
  s.Sort(0, 2);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 3);
  // An empty range and a range of one item must be accepted and change nothing.
  s.Sort(1, 0);
  s.Sort(0, 0);

  std::vector<double> big;
  // 1009 is prime and does not divide 7919, so these 1000 values are distinct and well mixed.
  for (int i = 0; i < 1000; ++i) big.push_back((i * 7919) % 1009 - 500.5);
  ASort<double, double> sd(big.data());
  sd.Sort(0, 999);
  for (int i = 1; i < 1000; ++i) ASSERT_LE(big[i - 1], big[i]);

  int w[] = {1, 3, 5, 7};
  ASort<int, int> q(w);
  struct { int key, found, index; } cases[] = {{4, 0, 2}, {5, 1, 2}, {9, 0, 4}, {0, 0, 0}, {1, 1, 0}};
  for (auto c : cases) {
    // Search takes the last index, 3 for four items. A missing key reports where it would be
    // inserted: 4 belongs before the 5 at index 2, and 9 goes to index 4, one past the end.
    int idx = -1;
    EXPECT_EQ(q.Search(3, c.key, idx), c.found) << c.key;
    EXPECT_EQ(idx, c.index) << c.key;
  }
  int idx = -1;
  // A last index of -1 stands for an empty array.
  EXPECT_EQ(q.Search(-1, 5, idx), 0);
  EXPECT_EQ(idx, 0);
}

TEST(QuickSort, RecordsByKey) {
  struct Rec { int key; char tag[12]; };
  std::vector<Rec> r{{5, "e"}, {1, "a"}, {4, "d"}, {2, "b"}, {3, "c"}};
  Rec* b = r.data();
  QuickSort<Rec>(&b, 0, 4, [](const Rec* x, const Rec* y) { return x->key < y->key ? -1 : (x->key > y->key ? 1 : 0); });
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i].key, i + 1);
  // The tag must travel with its key, which shows that whole records are exchanged.
  EXPECT_STREQ(r[4].tag, "e");
}

TEST(ABitArray, BitsAndFileForm) {
  ABitArray b(10);
  EXPECT_EQ(b.byteCount(), 2);
  b(9, 1);
  // Bit 9 is bit 1 of byte 1, counted from the lowest bit, hence 0x02.
  EXPECT_EQ((unsigned char)b.lpArray()[1], 0x02);
  EXPECT_EQ(b.GetMarks(), 1);
  b(0, 1);
  EXPECT_EQ(storeToBytes([&](AFile& f) { return b.Store(f); }), std::string("\x0A\x00\x00\x00\x01\x02", 6));

  ABitArray c(b);
  // Resizing clears the bits even when the size stays the same.
  c.reSize(10);
  EXPECT_EQ(c.GetMarks(), 0);
  c.reSize(17);
  EXPECT_EQ(c.byteCount(), 3);
  // Setting all bits fills whole bytes, so the last one reads 0xFF although only one of its bits
  // is in use. GetMarks still counts 17 and not 24.
  c = 1;
  EXPECT_EQ((unsigned char)c.lpArray()[2], 0xFF);
  EXPECT_EQ(c.GetMarks(), 17);
  c = 2;
  EXPECT_EQ(c.GetMarks(), 0);

  ABitArray z;
  int r = 0;
  EXPECT_EQ(storeToBytes([&](AFile& f) { return z.Store(f); }, &r), le32(0));
  EXPECT_EQ(r, 1);
  FileWith in(le32(0));
  ABitArray l(5);
  EXPECT_EQ(l.Load(in.f), 1);
  EXPECT_EQ(l.count(), 0);
  EXPECT_EQ(l.lpArray(), nullptr);

  FileWith in2(std::string("\x0A\x00\x00\x00\x01\x02", 6));
  ABitArray back(in2.f);
  EXPECT_EQ(back.count(), 10);
  EXPECT_EQ(back(0), 1);
  EXPECT_EQ(back(9), 1);
  EXPECT_EQ(back.GetMarks(), 2);
}

TEST(ABitMatrix, RowsAreBytePaddedAndStored) {
  ABitMatrix m(3, 10);
  EXPECT_EQ(m.BytesPerRow(), 2);
  m(2, 9, 1);
  // Each row of 10 bits takes 2 bytes, so row 2 starts at byte 4 and its bit 9 lies in byte 5.
  EXPECT_EQ((unsigned char)m.lpArray()[5], 0x02);
  m.reSize(3, 10);
  EXPECT_EQ(m(2, 9), 0) << "a resize clears the bits, also to the same shape";
  m(2, 9, 1);
  m.reSize(3, 20);
  EXPECT_EQ(m.BytesPerRow(), 3);
  EXPECT_EQ(m(2, 9), 0);
  m(1, 19, 1);
  std::string bytes = storeToBytes([&](AFile& f) { return m.Store(f); });
  // Two dimensions of 4 bytes and three rows of 3 bytes each.
  EXPECT_EQ(bytes.size(), 8u + 9u);
  FileWith in(bytes);
  ABitMatrix back(in.f);
  EXPECT_EQ(back.Rows(), 3);
  EXPECT_EQ(back(1, 19), 1);

  ABitMatrix e;
  int r = 1;
  EXPECT_EQ(storeToBytes([&](AFile& f) { return e.Store(f); }, &r).size(), 8u);
  // An empty bit matrix writes its two zero dimensions but returns 0, unlike an empty ABitArray,
  // which returns 1.
  EXPECT_EQ(r, 0);
}

TEST(BinarySearch, FoundOrInsertionIndex) {
  int w[] = {1, 3, 5, 7};
  struct { int key, found, index; } cases[] = {{4, 0, 2}, {5, 1, 2}, {9, 0, 4}, {0, 0, 0}, {7, 1, 3}};
  for (auto c : cases) {
    int idx = -1;
    // Here the first argument is the number of items, not the last index as in ASort::Search. The
    // callback returns a negative value when the key comes before item i and a positive one when
    // it comes after.
    EXPECT_EQ(BinarySearch(4, [&](int i) { return c.key < w[i] ? -1 : (c.key > w[i] ? 1 : 0); }, idx), c.found) << c.key;
    EXPECT_EQ(idx, c.index) << c.key;
  }
  int idx = -1;
  // The callback would report a match for any item, so the result 0 shows that an empty range is
  // never probed.
  EXPECT_EQ(BinarySearch(0, [](int) { return 0; }, idx), 0);
  EXPECT_EQ(idx, 0);
}

}  // namespace foundation_containers_test
