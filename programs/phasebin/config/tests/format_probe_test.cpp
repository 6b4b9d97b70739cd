// The format probe over names of every stream family and over names it must refuse.
#include <random>
#include <string>

#include "config/AfxFormatProbe.h"
#include "config_test_util.h"


namespace format_probe_test {
namespace {

// The expected figure is half the sample rate of one channel. Mark5B-512-16-2 spreads 512 Mbit/s
// over 16 channels of 2 bits, so 512e6 / 32 = 16e6 samples/s and a half of 8e6. A trailing /2
// halves the rate again, as 1024e6 / 32 / 2 shows with the same 8e6. ZPW gives the sample rate
// itself, so 64000000 becomes 32000000 whatever follows.
TEST(AfxFormatProbe, HalfRatesOfEveryFamily) {
  const struct {
    const char* name;
    int32_t half;
  } rows[] = {
      {"VDIF_8000-512-4-2", 32000000},   {"vdif_8000-256-4-2", 16000000}, {"VDIFB_8000-512-4-2", 32000000},
      {"Mark5B-512-16-2", 8000000},      {"MARK5B-1024-16-2/2", 8000000}, {"K5_32-32-1-2", 8000000},
      {"K5-64-4-2", 4000000},           {"ZPW_64000000-4-2", 32000000},  {"ZPV_64-4-2", 4000000},
      {"MKIV1_2-256-8-2", 8000000},      {"VLBA1_2-256-8-2", 8000000},    {"VLBN1_2-256-8-2", 8000000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Starts as the opposite of the expected answer, so a probe that never writes the flag fails
    // the test.
    bool ok = false;
    EXPECT_EQ(AfxProbeFormat(r.name, &ok), r.half);
    EXPECT_TRUE(ok);
  }
}

TEST(AfxFormatProbe, RefusedNamesGiveTheDefault) {
  // The names cover missing and surplus fields, a wrong separator, zero and negative numbers, and
  // products too large for 32 bits, such as 2147483647 channels of 2 bits.
  const char* names[] = {"",
                         "NOPE_1-2-3",
                         "VDIF_8000-256-4",
                         "VDIF-8000-256-4-2",
                         "ZPW_32000000-4-2-0",
                         "Mark5B-4096-16-2",
                         "VDIF_0-0-0-0",
                         "VDIF_8000--64-4-2",
                         "K5-0-1-2",
                         "MKIV1_1-99999999-1-1",
                         "ZPW_2147483647-32-32-32",
                         "VLBA1_99-256-8-2",
                         "ZPV_64-0-2",
                         // Channels beyond what the formats' tables hold.
                         "Mark5B-512-32-2",
                         "VLBN1_2147483647-1-2147483647-2",
                         "MKIV1_-2147483648-1-2147483647-2147483647"};
  testing::internal::CaptureStderr();
  for (const char* n : names) {
    SCOPED_TRACE(n);
    bool ok = true;
    EXPECT_EQ(AfxProbeFormat(n, &ok), kAfxDefaultHalfRate);
    EXPECT_FALSE(ok);
  }
  // Both pointers may be null: the caller then gets just the default rate.
  EXPECT_EQ(AfxProbeFormat(nullptr, nullptr), kAfxDefaultHalfRate);
  testing::internal::GetCapturedStderr();
}

TEST(AfxFormatProbe, RandomNamesNeverFault) {
  const char* prefixes[] = {"VLBA1_", "MKIV1_", "Mark5B-", "K5_32-", "K5-", "VDIF_", "VDIFB_", "VLBN1_", "ZPW_", "ZPV_"};
  const char* numbers[] = {"0", "1", "2", "3", "4", "8", "16", "32", "64", "-1", "1024", "8000", "4096",
                           "2147483647", "-2147483648", "99999999999", "", "x"};
  // The fixed seed yields the same 5000 names on each run, so a failure can be repeated.
  std::mt19937 rng(86);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 5000; ++i) {
    // The 10 is the length of prefixes written out and must change with that list.
    std::string name = prefixes[rng() % 10];
    const int parts = 1 + (int)(rng() % 6);
    for (int k = 0; k < parts; ++k) {
      if (k) name += rng() % 5 == 0 ? "/" : "-";
      name += numbers[rng() % (sizeof numbers / sizeof numbers[0])];
    }
    bool ok = false;
    const int32_t half = AfxProbeFormat(name.c_str(), &ok);
    // A positive rate is required of accepted names, which catches a quotient cut to zero or a
    // result wrapped to a negative.
    if (ok) { EXPECT_GT(half, 0) << name; }
    else EXPECT_EQ(half, kAfxDefaultHalfRate) << name;
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace

}  // namespace format_probe_test
