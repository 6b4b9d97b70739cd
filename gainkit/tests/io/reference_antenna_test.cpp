// The reference antenna of a bandpass solution: the priority list's order over the table's, names trimmed but
// compared case-sensitively, stations missing from the map passed over, and the map's last index otherwise.
#include <gtest/gtest.h>

#include <io/ReferenceAntenna.h>
#include <zid/AUVXAntenns.h>

#include <cstdio>
#include <string>
#include <vector>

namespace io_reference_antenna_test {

namespace {

// Stations keep the order given, which the duplicate-name case depends on. snprintf cuts a name
// that is too long for the field and still terminates it.
AUVXAntenns Table(const std::vector<std::pair<const char*, int>>& stations) {
  AUVXAntenns t;
  for (auto [name, number] : stations) {
    AUVXTlscItem a{};
    std::snprintf(a.name, sizeof a.name, "%s", name);
    a.number = number;
    t.Add(a);
  }
  return t;
}

AArray<int> Map(const std::vector<int>& numbers) {
  AArray<int> m;
  for (int n : numbers) m.Add(n);
  return m;
}

// The wanted value is an index into the map, not a station number: GB has number 7, which sits at
// index 2 of {1, 3, 7}. In the duplicate case the first EF, 5, is not in {3, 2}; the second would
// give 0, but the search moves on to YS, number 2, at index 1.
TEST(ReferenceAntenna, PriorityOverTheTablesOrder) {
  ASSERT_EQ(ReferencePriority().count(), 5);
  EXPECT_EQ(ReferencePriority()(0).str(), "AR");
  EXPECT_EQ(ReferencePriority()(4).str(), "YS");
  const struct {
    std::vector<std::pair<const char*, int>> table;
    std::vector<int> map;
    int want;
    const char* why;
  } cases[] = {
      {{{" EF ", 3}, {"GB", 7}, {"WB", 1}}, {1, 3, 7}, 2, "GB before EF, whatever the table's order"},
      {{{" EF ", 3}, {"WB", 1}}, {1, 3}, 1, "blanks around a name do not hide it"},
      {{{"ar", 4}, {"WB", 1}}, {4, 1}, 1, "lower case does not match AR"},
      {{{"AR", 9}, {"EF", 3}, {"YS", 2}}, {2, 3}, 1, "AR missing from the map: EF"},
      {{{"EF", 5}, {"EF", 3}, {"YS", 2}}, {3, 2}, 1, "only the first EF is tried"},
      {{{"ON", 1}, {"MC", 2}}, {2, 1, 6}, 2, "no code: the last index"},
      {{{"EF", 3}}, {}, -1, "an empty map"},
  };
  for (const auto& c : cases) {
    AUVXAntenns t = Table(c.table);
    AArray<int> m = Map(c.map);
    EXPECT_EQ(GetBestReferenceAntenna(m, t), c.want) << c.why;
  }
  // A number that occurs twice gives its first index, and one that is absent gives -1, as does any
  // lookup in an empty map.
  AArray<int> m = Map({4, 8, 4});
  EXPECT_EQ(IndexInMap(m, 4), 0);
  EXPECT_EQ(IndexInMap(m, 8), 1);
  EXPECT_EQ(IndexInMap(m, 5), -1);
  AArray<int> none;
  EXPECT_EQ(IndexInMap(none, 0), -1);
}

}  // namespace

}  // namespace io_reference_antenna_test
