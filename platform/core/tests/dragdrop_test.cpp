// Drop handles: the count, lengths and paths a receiver reads, cut to its buffer.
#include <gtest/gtest.h>

#include "platcore/dragdrop.h"

namespace dragdrop_test {

TEST(DragDrop, QueryGivesCountLengthsAndPathsCutToTheBuffer) {
  std::string longPath = "/data/" + std::string(300, 'p') + ".zid";
  HDROP drop = plat::MakeDrop({CString("/a b/x.zid"), CString(longPath.c_str())});
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), longPath.size());
  char small[8];
  EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 7u);
  EXPECT_STREQ(small, "/a b/x.");
  EXPECT_EQ(plat::DroppedFile(drop, 1).str(), longPath) << "whole, however long";
  EXPECT_EQ(DragQueryFile(drop, 2, small, sizeof small), 0u);
  DragFinish(drop);
}

}  // namespace dragdrop_test
