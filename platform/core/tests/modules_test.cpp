// The module chain: registration order, refusals and removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "platcore/modules.h"

namespace modules_test {

// Drives the module chain through registration, repeated and empty names, lookup and removal,
// where 1 means the call took effect and 0 that it was refused.
TEST(ModuleChain, KeepsOrderRefusesDuplicatesAndRemoves) {
  ASSERT_EQ(plat::RegisterModule("test-a"), 1);
  ASSERT_EQ(plat::RegisterModule("test-b"), 1);
  EXPECT_EQ(plat::RegisterModule("test-a"), 0);
  EXPECT_EQ(plat::RegisterModule(""), 0);
  EXPECT_EQ(plat::RegisterModule(nullptr), 0);

  auto names = plat::ModuleChain();
  auto a = std::find(names.begin(), names.end(), "test-a");
  auto b = std::find(names.begin(), names.end(), "test-b");
  ASSERT_NE(a, names.end());
  ASSERT_NE(b, names.end());
  // Compares only relative positions, so other modules in the chain do not disturb the check.
  EXPECT_LT(a, b);
  EXPECT_EQ(std::count(names.begin(), names.end(), "test-a"), 1);

  EXPECT_EQ(plat::UnregisterModule("test-a"), 1);
  EXPECT_EQ(plat::UnregisterModule("test-a"), 0);
  EXPECT_EQ(plat::IsModuleRegistered("test-a"), 0);
  EXPECT_EQ(plat::IsModuleRegistered("test-b"), 1);
  // Removes the remaining name, so the chain keeps nothing of this test.
  EXPECT_EQ(plat::UnregisterModule("test-b"), 1);
}

}  // namespace modules_test
