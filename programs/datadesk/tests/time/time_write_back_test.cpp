// The time editor's write-back: bins of records edited in place, checked writes, and the graph points' edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "foundation/AFile.h"
#include "time/AETimePoints.h"
#include "time/AETimeWriteBack.h"
#include "time_fixture.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXVisibility.h"

namespace time_time_write_back_test {

using namespace timefix;

namespace {

constexpr int kUsed = (2 * kChannels + 5) * kStokes;  // the used value: IF 2 channel 5, Stokes 1

// The values of record n (from 0) as the file holds them.
struct Record {
  AUVXGroup g;
  AUVXVisibility v;
};
Record Read(AUVXFile& f, int n) {
  Record r{AUVXGroup(), AUVXVisibility(f)};
  EXPECT_TRUE(f.SeekUVGroup(n) && r.g.load(f) && r.v.load(f)) << "record " << n;
  return r;
}

// The bytes of record n (from 0) of a file image.
std::string RecordBytes(const std::string& image, AUVXFile& f, int n) {
  return image.substr((size_t)f.dataStart() + (size_t)n * f.recSize(), (size_t)f.recSize());
}

class WriteBack : public TimeFileTest {
protected:
  // The loaded point of a baseline slot in the bin that starts at a time.
  AEBFXYRec* PointAt(AEBFXYArray& points, double time, int slot) {
    for (int k = 0; k < points.count(); ++k) {
      AEBFXYRec& p = points(k);
      if ((double)p.time == time && Slot(p.ant1, p.ant2) == slot) return &p;
    }
    ADD_FAILURE() << "no point at " << time << " slot " << slot;
    return nullptr;
  }
  int Store(AEBFXYArray& points, int part = kPartRe) {
    return StoreGraphEdits(points, last, *sel, file, 1, 1, part, nullptr, error);
  }
  CString error;
};

// A descriptor file whose writes fail after a number of them.
class FailingFile : public AFile {
public:
  int left = 0;
  int Write(const void* buf, int count) override { return left-- > 0 ? AFile::Write(buf, count) : 0; }
};

}  // namespace

TEST_F(WriteBack, BinsVisitOnlyTheirSourceAndSetupAndUnflaggedRecords) {
  // Record 7 is flagged as a whole; setup 2's records (90..134) lie inside the first bin's range.
  Open([](int n, AUVXGroup& g, AUVXVisibility&) {
    if (n == 7) g.flags = 1;
  });
  const std::string before = ddtest::FileBytes(path);
  // Two bins: records 1..120 and 121..150 (lastRecord).
  const uint32_t firsts[] = {1, 1, 121};
  std::vector<int> seen;
  AETimeWriteBackItems items;
  items.count = 3;
  items.first = [&](int i) { return firsts[i]; };
  items.edit = [&](int begin, int end, const AUVXGroup& g, AUVXVisibility& v) {
    EXPECT_EQ(g.fqSel, 1);
    EXPECT_EQ(g.flags, 0);
    seen.push_back(begin * 10 + end);
    v(0, 0).re = 1000;
    return g.ant1 == 1;  // only baselines of antenna 1 are written
  };
  std::vector<int> written;
  items.written = [&](int begin, int end) { written.push_back(begin * 10 + end); };
  ASSERT_EQ(WriteBackTimeBins(file, 1, 1, 150, items, nullptr, error), kWriteBackOK);
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(written, (std::vector<int>{2, 23}));
  // Records 91..120 and 121..135 are setup 2's.
  ASSERT_EQ(seen.size(), (size_t)(120 - 30 - 1 + 15));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 120 - 30 - 1);
  const std::string after = ddtest::FileBytes(path);
  ASSERT_EQ(after.size(), before.size());
  for (int n = 0; n < file.count(); ++n) {
    Record r = Read(file, n);
    const bool changed = n < 150 && n != 7 && r.g.fqSel == 1 && r.g.ant1 == 1;
    if (changed)
      EXPECT_EQ(r.v(0, 0).re, 1000.0f) << "record " << n;
    else
      EXPECT_EQ(RecordBytes(after, file, n), RecordBytes(before, file, n)) << "record " << n;
  }
  // Of the header only the value ranges change: the real parts' now reach the values written.
  const size_t ranges = AUVXFile::ZID_OFS_MNMX(), rangesEnd = ranges + sizeof(AUVXMinMax);
  EXPECT_EQ(after.substr(0, ranges), before.substr(0, ranges));
  EXPECT_EQ(after.substr(rangesEnd, file.dataStart() - rangesEnd), before.substr(rangesEnd, file.dataStart() - rangesEnd));
  AUVXHeader h(file);
  EXPECT_EQ(h.mnmx.re().max, 1000.0);
}

TEST_F(WriteBack, AFailedWriteStopsThePassAndKeepsWhatWasWritten) {
  path = dir.path("f.zid");
  ASSERT_EQ(WriteFixture(path), 1);
  const std::string before = ddtest::FileBytes(path);
  FailingFile raw;
  ASSERT_TRUE(raw.Open(path.c_str(), 0x8001));
  raw.left = 5;
  AUVXFile f;
  ASSERT_TRUE(f.Attach(&raw, 0, 0));
  const uint32_t firsts[] = {1, 4};
  int written = 0;
  AETimeWriteBackItems items;
  items.count = 2;
  items.first = [&](int i) { return firsts[i]; };
  items.edit = [](int, int, const AUVXGroup&, AUVXVisibility& v) {
    v(0, 0).re = -5;
    return true;
  };
  items.written = [&](int, int) { ++written; };
  ASSERT_EQ(WriteBackTimeBins(f, 1, 1, 10, items, nullptr, error), kWriteBackFailed);
  EXPECT_STREQ((const char*)error, "Record 6 could not be written; the records before it keep their changes.");
  EXPECT_EQ(written, 1) << "the second bin is not whole";
  f.Close();
  raw.Close();

  AUVXFile back;
  ASSERT_TRUE(back.Open(path.c_str(), 0)) << "still a valid file";
  const std::string after = ddtest::FileBytes(path);
  for (int n = 0; n < back.count(); ++n) {
    if (n < 5)
      EXPECT_EQ(Read(back, n).v(0, 0).re, -5.0f) << "record " << n;
    else
      EXPECT_EQ(RecordBytes(after, back, n), RecordBytes(before, back, n)) << "record " << n;
  }
}

TEST_F(WriteBack, FlagThenUnflagLeavesTheFileByteIdentical) {
  Open();
  const std::string before = ddtest::FileBytes(path);
  sel->interval = 30;
  AEBFXYArray points;
  ASSERT_EQ(Load(points), kLoadOK);
  for (int k = 0; k < points.count(); k += 3) {
    FlagPoint(points(k).flags);
    UnflagPoint(points(k).flags);
  }
  ASSERT_EQ(Store(points), kWriteBackOK);
  EXPECT_TRUE(ddtest::FileBytes(path) == before);
}

TEST_F(WriteBack, FlaggingAllValuesNegatesEveryWeightOfEveryRecordOfTheBin) {
  // Record 3 is flagged as a whole: it is neither loaded nor changed.
  Open([](int n, AUVXGroup& g, AUVXVisibility&) {
    if (n == RecordAt(1, 3)) g.flags = 2;
  });
  sel->interval = 100;  // bin 0 holds times 0..100: setup 2's records lie inside its range
  AEBFXYArray points;
  ASSERT_EQ(Load(points), kLoadOK);
  AEBFXYRec* p = PointAt(points, 0, 3);
  ASSERT_TRUE(p);
  EXPECT_EQ((uint32_t)p->count, 6u + 2u - 1u) << "times 0..50 and 90, 100 less the flagged record";
  FlagAllValues(p->flags);
  const std::string before = ddtest::FileBytes(path);
  ASSERT_EQ(Store(points), kWriteBackOK);
  for (int k = 0; k < points.count(); ++k) EXPECT_FALSE(NeedsWrite(points(k).flags));
  const std::string after = ddtest::FileBytes(path);
  int flagged = 0;
  for (int n = 0; n < file.count(); ++n) {
    Record r = Read(file, n);
    const bool inBin = r.g.fqSel == 1 && r.g.time <= 100 && Slot(r.g.ant1, r.g.ant2) == 3 && r.g.flags == 0;
    if (!inBin) {
      EXPECT_EQ(RecordBytes(after, file, n), RecordBytes(before, file, n)) << "record " << n;
      continue;
    }
    ++flagged;
    for (int k = 0; k < kIFs * kChannels * kStokes; ++k) EXPECT_LT(r.v.lpArray()[k].weight, 0) << "record " << n;
  }
  EXPECT_EQ(flagged, 7);
}

TEST_F(WriteBack, ASecondSetupRecordInsideABinIsNotTakenForItsBaseline) {
  Open();
  sel->interval = 100;
  AEBFXYArray points;
  ASSERT_EQ(Load(points), kLoadOK);
  for (int k = 0; k < points.count(); ++k) FlagAllValues(points(k).flags);
  const std::string before = ddtest::FileBytes(path);
  ASSERT_EQ(Store(points), kWriteBackOK);
  const std::string after = ddtest::FileBytes(path);
  for (int n = 90; n < 135; ++n) EXPECT_EQ(RecordBytes(after, file, n), RecordBytes(before, file, n)) << "record " << n;
  EXPECT_LT(Read(file, 89).v.lpArray()[0].weight, 0);
  EXPECT_LT(Read(file, 135).v.lpArray()[0].weight, 0);
}

TEST_F(WriteBack, AnOffsetOnAnAveragedPointWritesTheShiftedMeanIntoEveryRecord) {
  Open();
  sel->interval = 30;
  AEBFXYArray points;
  ASSERT_EQ(Load(points), kLoadOK);
  AEBFXYRec* p = PointAt(points, 0, 4);
  ASSERT_TRUE(p);
  const float re = p->re + 2.5f, im = p->im - 1;
  p->re = re;
  p->im = im;
  p->flags |= kValueEdited;
  ASSERT_EQ(Store(points), kWriteBackOK);
  for (int step = 0; step < 5; ++step) {
    Record r = Read(file, RecordAt(step, 4));
    const AUVXComplex& c = r.v.lpArray()[kUsed];
    if (step < 4) {
      EXPECT_EQ(c.re, re) << "step " << step;
      EXPECT_EQ(c.im, im);
      EXPECT_EQ(c.weight, 1.0f) << "the weight stays";
      EXPECT_EQ(r.v.lpArray()[kUsed + 1].re, (float)(RecordAt(step, 4) + 0.37)) << "the other Stokes stays";
    } else {
      EXPECT_EQ(c.re, (float)(RecordAt(step, 4) + 0.37)) << "the next bin stays";
    }
  }
}

TEST_F(WriteBack, EditsReachTheUsedValueByPart) {
  // At the native interval: a phase turn of 10 degrees keeps the amplitude; a weight replaced on a flagged
  // point is stored negative; a single flag and unflag change the used weight only.
  struct Case {
    int part;
    uint16_t flags;
    bool turn;
    float weight;  // expected used weight
  } cases[] = {
      {kPartPhase, kValueEdited, true, 1},
      {kPartWeight, kValueEdited | kPointFlagged, false, -3.5f},
      {kPartRe, kFlagToggled | kPointFlagged, false, -1},
  };
  for (const Case& c : cases) {
    Open([](int n, AUVXGroup&, AUVXVisibility& v) {
      if (n == 22) v.lpArray()[kUsed].weight = -1;
    });
    AEBFXYArray points;
    ASSERT_EQ(Load(points, c.part), kLoadOK);
    AEBFXYRec* p = PointAt(points, 0, 2);
    AEBFXYRec* q = PointAt(points, 10, 7);  // record 22, flagged at load
    ASSERT_TRUE(p && q);
    const double a0 = std::hypot(p->re, p->im);
    if (c.turn) {
      const double t = 10 * M_PI / 180, re = p->re, im = p->im;
      p->re = (float)(re * std::cos(t) - im * std::sin(t));
      p->im = (float)(re * std::sin(t) + im * std::cos(t));
    }
    if (c.part == kPartWeight) p->re = 3.5f;
    p->flags = c.flags;
    UnflagPoint(q->flags);
    ASSERT_EQ(Store(points, c.part), kWriteBackOK);
    Record r = Read(file, 2);
    const AUVXComplex& v = r.v.lpArray()[kUsed];
    EXPECT_EQ(v.weight, c.weight) << "part " << c.part;
    if (c.turn) {
      EXPECT_NEAR(std::hypot(v.re, v.im), a0, 1e-4);
      EXPECT_NEAR(std::atan2(v.im, v.re) - std::atan2(-37.0, 2.37), 10 * M_PI / 180, 1e-5);
    }
    for (int k = 0; k < kIFs * kChannels * kStokes; ++k)
      if (k != kUsed) { EXPECT_EQ(r.v.lpArray()[k].weight, 1.0f + k % 2) << "value " << k; }
    EXPECT_EQ(Read(file, 22).v.lpArray()[kUsed].weight, 1.0f) << "unflagged";
    file.Close();
  }
}

// Flags saved into a copy of the sample observation: the header's ranges then hold the negative weights, and
// the check of the file from its bytes passes on the sample and on the flagged copy.
TEST(WriteBackRanges, FlaggedSampleCopyPassesTheFileCheck) {
  const std::string sample = std::string(SUITE_TESTDATA) + "/sample/sample.zid";
  zidsim::TempDir dir;
  const std::string copy = dir.path("flagged.zid"), report = dir.path("check.txt");
  std::ofstream(copy, std::ios::binary) << ddtest::FileBytes(sample);
  float weight = 0;
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(copy.c_str(), 0));
    int flagged = 0;
    AETimeWriteBackItems items;
    items.count = 1;
    items.first = [](int) { return 1u; };
    items.edit = [&](int, int, const AUVXGroup&, AUVXVisibility& v) {
      if (flagged == 23) return false;
      ++flagged;
      for (int k = 0; k < v.count(); ++k) v.lpArray()[k].weight = -std::fabs(weight = v.lpArray()[k].weight);
      return true;
    };
    CString error;
    ASSERT_EQ(WriteBackTimeBins(f, 1, 1, f.count(), items, nullptr, error), kWriteBackOK) << error.str();
    EXPECT_EQ(flagged, 23);
    ASSERT_TRUE(f.Close());
  }
  AUVXFile f;
  ASSERT_TRUE(f.Open(copy.c_str(), 0));
  AUVXHeader h(f);
  EXPECT_EQ(h.mnmx.weight().min, -weight);
  EXPECT_EQ(h.mnmx.weight().max, weight);
  const std::string cmd = "/usr/bin/python3 '" + std::string(SUITE_SOURCE_DIR) + "/scripts/check_zid.py' '" + sample +
                          "' '" + copy + "' > '" + report + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << ddtest::FileBytes(report);
}

}  // namespace time_time_write_back_test
