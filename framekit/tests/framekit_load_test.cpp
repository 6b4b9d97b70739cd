#include <gtest/gtest.h>
#include <platgui/resources.h>

namespace framekit_load_test {

// The library registers its resource module when it is loaded.
TEST(Framekit, RegistersItsResources) { EXPECT_NE(plat::res::FindModule("framekit"), nullptr); }

}  // namespace framekit_load_test
