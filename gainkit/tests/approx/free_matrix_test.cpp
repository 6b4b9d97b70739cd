// The n-dimensional matrix: shape and index, the block kept or replaced by GrowBy, fills, copies, the stored form
// (the 12-byte empty one, round trips, truncated forms refused), and the bandpass polynomial fit on it.
#include <gtest/gtest.h>

#include <approx/ADPolyApr.h>
#include <approx/AFreeMatrix.h>

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/AFile.h"
#include "test_util.h"

namespace approx_free_matrix_test {

namespace {

using cf = std::complex<float>;

// The sizes are a list ended by 0, so (2, 3, 4, 0) makes three dimensions and 2 x 3 x 4 = 24
// elements. A matrix whose sizes are not followed by 0 has no end to its list.
TEST(AFreeMatrix, ShapeIndexAndTheBlockGrowByKeeps) {
  AFreeMatrix<int> m(2, 3, 4, 0);
  EXPECT_EQ(m.GetDims(), 3);
  EXPECT_EQ(m.count(), 24u);
  EXPECT_EQ(m.GetDim(1), 3u);
  EXPECT_EQ(m.SIZEOF(), 96u);
  // The last index runs fastest: (1 x 3 + 2) x 4 + 3 = 23, the last element of the block.
  EXPECT_EQ(m.Index(1, 2, 3), 23u);
  EXPECT_EQ(m.Index(1, 0, 0), 12u);
  EXPECT_EQ((uintptr_t)m.lpArray() % 32, 0u);
  for (unsigned k = 0; k < 24; ++k) m.lpArray()[k] = (int)k;
  EXPECT_EQ(m(1, 2, 3), 23);
  m(0, 1, 2) = -6;
  EXPECT_EQ(m.lpArray()[6], -6);

  // GrowBy compares element counts, not shapes. 4 x 6 is again 24, so the block stays and old
  // element 23 is now read at (3, 5), since 3 x 6 + 5 = 23.
  int* block = m.lpArray();
  EXPECT_EQ(m.GrowBy(4, 6, 0), 24u);
  EXPECT_EQ(m.lpArray(), block) << "the same count keeps the block";
  EXPECT_EQ(m(3, 5), 23) << "and its contents";
  EXPECT_EQ(m.GetDims(), 2);
  // 25 elements no longer match the 24 held, so nothing is expected here of the block's address or
  // contents.
  EXPECT_EQ(m.GrowBy(5, 5, 0), 25u);
  EXPECT_EQ(m.GetDims(), 2);
  EXPECT_EQ(m.Index(4, 4), 24u);
  m.Free();
  EXPECT_EQ(m.GetDims(), 0);
  EXPECT_EQ(m.count(), 0u);
  EXPECT_EQ(m.lpArray(), nullptr);

  AFreeMatrix<int> none;
  EXPECT_EQ(none.count(), 0u);
  // The 0 ends the list before any size, which gives the same empty state as Free.
  AFreeMatrix<int> zero(0);
  EXPECT_EQ(zero.GetDims(), 0);
  EXPECT_EQ(zero.lpArray(), nullptr);
}

TEST(AFreeMatrix, FillsAndCopies) {
  AFreeMatrix<cf> a(3, 2, 0);
  a.Fill(cf(1, -2));
  EXPECT_EQ(a(2, 1), cf(1, -2));
  a.ZeroFill();
  EXPECT_EQ(a(1, 1), cf(0, 0));
  // Assigning a single value fills all the elements and keeps the shape. The next line then makes
  // one element differ, so that a copy can be checked at two places.
  a = cf(4, 5);
  a(0, 0) = cf(9, 9);
  AFreeMatrix<cf> b(a);
  EXPECT_NE(b.lpArray(), a.lpArray());
  EXPECT_EQ(b(0, 0), cf(9, 9));
  EXPECT_EQ(b(2, 1), cf(4, 5));
  // It starts with another shape and count, so the assignment has to replace both.
  AFreeMatrix<cf> c(7, 0);
  c = a;
  EXPECT_EQ(c.count(), 6u);
  EXPECT_EQ(c.GetDim(0), 3u);
  a(0, 0) = cf(0, 0);
  EXPECT_EQ(c(0, 0), cf(9, 9)) << "copies own their elements";
}

TEST(AFreeMatrix, StoredForm) {
  TempDir dir;
  auto store = [&](auto& m, const char* name) {
    AFile f;
    EXPECT_TRUE(f.Open(dir.path(name).c_str(), 0x8000 | 0x0100 | 0x0001));
    EXPECT_EQ(m.Store(f), 1);
    f.Close();
    return readAll(dir.path(name));
  };
  AFreeMatrix<int> empty;
  EXPECT_EQ(store(empty, "empty").size(), 12u);

  AFreeMatrix<int> m(2, 3, 4, 0);
  for (unsigned k = 0; k < 24; ++k) m.lpArray()[k] = (int)(k * 7) - 50;
  const std::string bytes = store(m, "int");
  // The number of dimensions (4 bytes), three sizes (12), an 8-byte part that begins with the
  // element count, and 24 ints (96). The empty matrix has no sizes and no elements, which leaves 4
  // + 8 = 12.
  EXPECT_EQ(bytes.size(), 4u + 12 + 8 + 96);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x03\0\0\0\x02\0\0\0", 8));
  {
    AFile f;
    ASSERT_TRUE(f.Open(dir.path("int").c_str(), 0x8000));
    AFreeMatrix<int> back(f);
    EXPECT_EQ(back.GetDims(), 3);
    EXPECT_EQ(back.GetDim(2), 4u);
    ASSERT_EQ(back.count(), 24u);
    for (unsigned k = 0; k < 24; ++k) EXPECT_EQ(back.lpArray()[k], m.lpArray()[k]);
  }
  AFreeMatrix<cf> z(2, 2, 0);
  z(0, 0) = cf(1, 2), z(0, 1) = cf(3, 4), z(1, 0) = cf(-1, 0.5f), z(1, 1) = cf(0, -8);
  store(z, "cf");
  {
    AFile f;
    ASSERT_TRUE(f.Open(dir.path("cf").c_str(), 0x8000));
    AFreeMatrix<cf> back;
    ASSERT_EQ(back.Load(f), 1);
    EXPECT_EQ(back(1, 0), cf(-1, 0.5f));
    EXPECT_EQ(back(1, 1), cf(0, -8));
  }
  // Every cut of the stored form, and a count that is not the product of the sizes, is refused.
  std::vector<std::string> bad;
  // Cuts at 0, 5, ... 115 of the 120 bytes; the whole form is not among them.
  for (size_t n = 0; n < bytes.size(); n += 5) bad.push_back(bytes.substr(0, n));
  std::string wrongCount = bytes;
  // Offset 16 follows the dimension count and the three sizes. It is the low byte of the element
  // count, changed from 24 to 25.
  wrongCount[16] = 25;
  bad.push_back(wrongCount);
  // Three dimensions, a first size of 2^31 - 1 and then the end of the file.
  std::string huge = bytes.substr(0, 4) + std::string("\xff\xff\xff\x7f", 4);
  bad.push_back(huge);
  for (const std::string& b : bad) {
    writeAll(dir.path("bad"), b);
    AFile f;
    ASSERT_TRUE(f.Open(dir.path("bad").c_str(), 0x8000));
    AFreeMatrix<int> back;
    EXPECT_EQ(back.Load(f), 0) << b.size() << " bytes";
  }
}

TEST(ADPolyApr, LinesAndTheStatusOfAFit) {
  std::vector<double> x, y;
  // x runs from -1 to 1 in 16 points, and y takes the x just added.
  for (int k = 0; k < 16; ++k) x.push_back(-1 + k / 7.5), y.push_back(0.3 - 2 * x.back());
  // The argument is the number of coefficients, not the degree: 2 for a line.
  ADPolyApr line(2);
  EXPECT_EQ(line.Fit(x.data(), y.data(), 0, 15), 0);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(line.Value(x[(size_t)k]), y[(size_t)k], 1e-12);
  ADPolyApr wide(16);
  EXPECT_EQ(wide.Fit(x.data(), y.data(), 0, 15), 0) << "16 coefficients over 16 points";
  // The last index is included, so 0 to 14 is 15 points, one fewer than the coefficients.
  EXPECT_EQ(wide.Fit(x.data(), y.data(), 0, 14), 3) << "over 15 points";
  std::vector<double> same(4, 0.5);
  ADPolyApr two(2);
  // Four points at the same x cannot fix a slope. Value gives 0 after this failed fit.
  EXPECT_EQ(two.Fit(same.data(), y.data(), 0, 3), 4);
  EXPECT_EQ(two.Value(0.5), 0.0);
}

}  // namespace

}  // namespace approx_free_matrix_test
