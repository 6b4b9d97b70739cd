// Tracker records: exact sizes, the fields they carry back, creation by class name, the array files, and the
// files the arrays refuse while keeping what they had.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <foundation/AMemFile.h>

#include "interaction/dialogs/AAreaArray.h"
#include "interaction/trackers/AAreaTracker.h"
#include "interaction/trackers/AEllipseTracker.h"
#include "interaction/trackers/ARectTracker.h"
#include "interaction/trackers/ATrackerArray.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"
#include "tracker_test_util.h"

namespace interaction_tracker_records_test {

using namespace trktest;

namespace {

// Stores trackers and arrays as bytes, loads them back and compares sizes, fields and raw doubles,
// then feeds damaged bytes to Load and checks that the target is unchanged. Most tests go through
// storedBytes and loadBytes, which use real files in a TempDir; a result of 1 means loaded and 0
// refused. World array files are a head of current index and count, then a 32-byte class name
// before each record, which lets tests assemble bad files by hand. Polygons from worldPolygon
// belong to the caller and use fractions without an exact binary form, so lost precision shows up.
ARPAreaTracker* worldPolygon(int n) {
  auto* t = new ARPAreaTracker;
  for (int i = 0; i < n; ++i) t->corners.Add(APoint<double>(0.1 * i + 1.0 / 3.0, -2.0 / 7.0 * i));
  t->style |= TRK_READY;
  return t;
}

TEST(TrackerRecords, EachTrackerStoresItsExactRecord) {
  TempDir dir;
  ARectTracker rect;
  AAreaTracker area;
  area.points.Add(CPoint(1, 2));
  area.points.Add(CPoint(3, 4));
  area.points.Add(CPoint(5, 6));
  ARotateRectTracker rot;
  AEllipseTracker ell;
  ARPRectTracker rpRect;
  ARPRotateRectTracker rpRot;
  ARPEllipseTracker rpEll;
  // worldPolygon returns a raw new object, so the pointer is held here for deletion.
  std::unique_ptr<ARPAreaTracker> rpArea(worldPolygon(5));
  ARectTrackerInAxis inAxis;
  // The polygon records are 56 common bytes, a 4-byte vertex count and the vertices: 8 bytes for a
  // pixel point, 16 for a world point. Five world corners therefore take 60 + 80 = 140 bytes.
  const struct {
    std::string bytes;
    size_t size;
    const char* what;
  } cases[] = {
      {storedBytes(rect, dir), 84, "ARectTracker"},
      {storedBytes(area, dir), 60 + 8 * 3, "AAreaTracker"},
      {storedBytes(rot, dir), 92, "ARotateRectTracker"},
      {storedBytes(ell, dir), 92, "AEllipseTracker"},
      {storedBytes(rpRect, dir), 100, "ARPRectTracker"},
      {storedBytes(rpRot, dir), 112, "ARPRotateRectTracker"},
      {storedBytes(rpEll, dir), 112, "ARPEllipseTracker"},
      {storedBytes(*rpArea, dir), 60 + 16 * 5, "ARPAreaTracker"},
      {storedBytes(inAxis, dir), 100, "ARectTrackerInAxis"},
  };
  // storedBytes returns an empty string when Store fails, so a failed write shows up here as size
  // 0.
  for (const auto& c : cases) EXPECT_EQ(c.bytes.size(), c.size) << c.what;
}

TEST(TrackerRecords, TheValidRectangleIsStoredTwiceAndReadBackFromItsSecondCopy) {
  TempDir dir;
  ARPRectTracker t;
  t.validRect = CRect(1, 2, 3, 4);
  t.clipRect = CRect(5, 6, 7, 8);
  std::string b = storedBytes(t, dir);
  // Must stop the test on a short record, because the copy below reads up to byte 56.
  ASSERT_EQ(b.size(), 100u);
  int32_t v[12];
  // The twelve integers cover bytes 8 to 55: the valid rectangle at 8, its second copy at 24 and
  // the clip rectangle at 40.
  std::memcpy(v, b.data() + 8, sizeof v);
  EXPECT_EQ(std::vector<int32_t>(v, v + 12), (std::vector<int32_t>{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8}));
  // A different second copy wins.
  const int32_t second[4] = {10, 20, 30, 40};
  std::memcpy(b.data() + 24, second, sizeof second);
  ARPRectTracker back;
  ASSERT_EQ(loadBytes(back, b, dir), 1);
  EXPECT_EQ(back.validRect, CRect(10, 20, 30, 40));
  EXPECT_EQ(back.clipRect, CRect(5, 6, 7, 8));
}

TEST(TrackerRecords, ScreenTrackersComeBackWithTheirFields) {
  TempDir dir;
  // Left is greater than right on purpose: the rectangle must come back turned over, not
  // normalized.
  CRect r(10, 20, 5, 40);
  ARectTracker rect(r, TRK_DOTTED_LINE | TRK_READY);
  rect.minSize = CSize(7, 9);
  rect.allowInvert = 1;
  rect.handleSize = 5;
  ARectTracker rectBack;
  ASSERT_EQ(loadBytes(rectBack, storedBytes(rect, dir), dir), 1);
  EXPECT_EQ(rectBack.rect, r);
  EXPECT_EQ(rectBack.style, (UINT)(TRK_DOTTED_LINE | TRK_READY));
  EXPECT_EQ(rectBack.minSize, CSize(7, 9));
  EXPECT_EQ(rectBack.allowInvert, 1);
  EXPECT_EQ(rectBack.handleSize, 5);

  AEllipseTracker ell;
  ell.rect = CRect(1, 2, 41, 22);
  ell.angle = 0.123456789;
  ell.angleStep = 5;
  AEllipseTracker ellBack;
  ASSERT_EQ(loadBytes(ellBack, storedBytes(ell, dir), dir), 1);
  EXPECT_EQ(ellBack.rect, ell.rect);
  // Exact comparison is right here, because the double is stored in binary and never passes
  // through text.
  EXPECT_EQ(ellBack.angle, ell.angle);
  EXPECT_EQ(ellBack.angleStep, 5);

  AAreaTracker area;
  area.points.Add(CPoint(-3, 4));
  area.points.Add(CPoint(7, 8));
  AAreaTracker areaBack;
  // A leftover point shows that Load replaces the list. If it appended, the count would be 3.
  areaBack.points.Add(CPoint(99, 99));
  ASSERT_EQ(loadBytes(areaBack, storedBytes(area, dir), dir), 1);
  ASSERT_EQ(areaBack.points.count(), 2);
  EXPECT_EQ(areaBack.points(0), CPoint(-3, 4));
  EXPECT_EQ(areaBack.points(1), CPoint(7, 8));
}

// A turned rectangle or ellipse beyond a window's 16-bit pixels is refused: the ellipse's outline takes a point for
// every pixel of its larger half axis (2^31 pixels asked for gigabytes).
TEST(TrackerRecords, TurnedShapesBeyondWindowPixelsAreRefused) {
  // 32767 is the last half width accepted. Store writes all three sizes, so the limit is enforced
  // on loading alone.
  for (int far : {32767, 32768, 2147483647}) {
    AEllipseTracker e;
    e.rect = CRect(-far, 0, far, 10);
    AMemFile out;
    ASSERT_TRUE(e.Store(out));
    AMemFile in(out.bytes());
    AEllipseTracker back;
    EXPECT_EQ(back.Load(in), far <= 32767 ? 1 : 0) << far;
  }
}

TEST(TrackerRecords, EveryTrackerClassIsCreatedByItsName) {
  for (const char* name : {"ABaseTracker", "ARectTracker", "AAreaTracker", "ARotateRectTracker", "AEllipseTracker",
                           "ABTracker", "ARPRectTracker", "ARPRotateRectTracker", "ARPEllipseTracker",
                           "ARPAreaTracker", "ARectTrackerInAxis", "ARotateRectTrackerInAxis",
                           "AEllipseTrackerInAxis", "AAreaTrackerInAxis"}) {
    // Array files depend on this lookup: they hold only a class name before each record, and
    // loading has to build the object from it.
    std::unique_ptr<CObject> o(CRuntimeClass::CreateObject(name));
    ASSERT_TRUE(o) << name;
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, name);
    EXPECT_EQ(o->GetRuntimeClass()->m_wSchema, 1u) << name;
  }
}

// One tracker of each world kind, with values that show any change of their doubles.
struct WorldSet {
  WorldSet() {
    ARect<double> r(-1.0 / 3, 2.0 / 3, 1e-7, -5.5);
    auto* rect = new ARectTrackerInAxis;
    rect->rect = r;
    rect->style = TRK_SOLID_LINE | TRK_HANDLES | TRK_READY;
    // A plain world class sits among the axis classes, so the array has to keep each tracker's own
    // class.
    auto* rot = new ARPRotateRectTracker;
    rot->rect = ARect<double>(0.1, 0.2, 0.3, 0.4);
    rot->angle = 1.0 / 7;
    rot->noMinSize = 1;
    auto* ell = new AEllipseTrackerInAxis;
    ell->rect = ARect<double>(-3, 2, 3, -2);
    ell->angle = -M_PI / 9;
    ell->style = TRK_DOTTED_LINE | TRK_ACTIVE | TRK_READY;
    array.Add(rect, 0);
    array.Add(rot, 0);
    array.Add(ell, 0);
    array.Add(worldPolygon(6), 0);
    // Comes after the Add calls because an index outside the array would be set to -1.
    array.SetCurItemNo(2);
  }
  ATrackerArrayInAxis array;
};

TEST(TrackerArrayFile, AWorldArrayStoresNamesAndRecordsAndLoadsThemBackExactly) {
  TempDir dir;
  WorldSet set;
  const std::string bytes = storedBytes(set.array, dir);
  // Adds up to 616 bytes: 8 for the head, 128 for four names and 480 for the records.
  EXPECT_EQ(bytes.size(), 8u + 4 * 32 + 100 + 112 + 112 + (60 + 16 * 6));
  EXPECT_EQ(bytes.substr(8, 32), className32("ARectTrackerInAxis"));

  // Loaded into the base array type on purpose: the file does not depend on the array's class, and
  // the axis trackers still come back as axis trackers through their stored names.
  ARPTrackerArray back;
  ASSERT_EQ(loadBytes(back, bytes, dir), 1);
  ASSERT_EQ(back.count(), 4);
  EXPECT_EQ(back.current, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back(i)->GetRuntimeClass(), set.array(i)->GetRuntimeClass()) << i;
    EXPECT_EQ(back(i)->style, set.array(i)->style) << i;
  }
  auto* rect = static_cast<ARPRectTracker*>(back(0));
  auto* srcRect = static_cast<ARPRectTracker*>(set.array(0));
  // Compares bits instead of values, so even a change in the last digit of a double fails.
  EXPECT_EQ(std::memcmp(&rect->rect, &srcRect->rect, sizeof(ARect<double>)), 0);
  auto* ell = static_cast<ARPEllipseTracker*>(back(2));
  EXPECT_EQ(ell->angle, static_cast<ARPEllipseTracker*>(set.array(2))->angle);
  EXPECT_EQ(static_cast<ARPRotateRectTracker*>(back(1))->noMinSize, 1);
  auto* poly = static_cast<ARPAreaTracker*>(back(3));
  auto* srcPoly = static_cast<ARPAreaTracker*>(set.array(3));
  // Guards the comparison below, which reads six corners from both arrays.
  ASSERT_EQ(poly->corners.count(), 6);
  // The first corner's y is -2/7 times 0, which is negative zero. An == comparison would not tell
  // it from plain zero, but the bytes do.
  EXPECT_EQ(std::memcmp(poly->corners.lpArray(), srcPoly->corners.lpArray(), 6 * sizeof(APoint<double>)), 0);
  // Stored again, the bytes are the same.
  EXPECT_EQ(storedBytes(back, dir, "again.bin"), bytes);
}

TEST(TrackerArrayFile, AScreenArrayComesBackWithItsPlotAndTrackers) {
  TempDir dir;
  ATrackerArray a;
  CRect r(1, 2, 30, 40);
  a.Add(new ARectTracker(r, TRK_DEFAULT_STYLE), 0);
  auto* area = new AAreaTracker;
  area->points.Add(CPoint(5, 5));
  a.Add(area, 1);
  a.plotRect = CRect(0, 0, 200, 100);
  a.range.x = TMnMx(-1, 1);
  a.range.y = TMnMx(0, 5);
  a.xDirection = -1;
  a.yDirection = 1;
  const std::string bytes = storedBytes(a, dir);
  // Comes to 300 bytes: an 84-byte head, two names, the 84-byte rectangle and a polygon of 60 + 8.
  EXPECT_EQ(bytes.size(), 84u + 2 * 32 + 84 + (60 + 8));
  ATrackerArray back;
  ASSERT_EQ(loadBytes(back, bytes, dir), 1);
  ASSERT_EQ(back.count(), 2);
  EXPECT_STREQ(back(1)->GetRuntimeClass()->m_lpszClassName, "AAreaTracker");
  // SetCurItemNo is not called in this test, so the index comes from the Add calls alone.
  EXPECT_EQ(back.current, 1);
  EXPECT_EQ(back.plotRect, a.plotRect);
  EXPECT_EQ(back.range.y.max, 5);
  EXPECT_EQ(back.xDirection, -1);
  EXPECT_EQ(static_cast<ARectTracker*>(back(0))->rect, r);
}

// Bytes of a world array file with the given trackers after its head.
std::string worldFile(int current, int count, const std::string& body) {
  // The count is written as given and need not match the body, which is how files that promise too
  // much are made.
  std::string s;
  putValue<int32_t>(s, current);
  putValue<int32_t>(s, count);
  return s + body;
}

TEST(TrackerArrayFile, BadFilesAreRefusedAndTheArrayKeepsItsTrackers) {
  TempDir dir;
  WorldSet good;
  const std::string bytes = storedBytes(good.array, dir);
  ARPRectTracker one;
  const std::string rectRecord = storedBytes(one, dir, "one.bin");
  // The first 56 bytes are common to the world trackers, so a rectangle's record can supply the
  // polygon's head. The vertex count comes next. 2^30 corners of 16 bytes would need 16 GB, while
  // only 64 bytes follow.
  std::string hugePolygon = className32("ARPAreaTracker") + storedBytes(one, dir, "head.bin").substr(0, 56);
  putValue<int32_t>(hugePolygon, 1 << 30);
  hugePolygon += std::string(64, '\0');

  // The file cut by 10 bytes still holds three complete records, so Load may not hand over
  // trackers one by one: it has to succeed as a whole or leave the array alone.
  const struct {
    std::string file;
    const char* what;
  } cases[] = {
      {worldFile(0, 1, className32("CWnd") + rectRecord), "a class that is not a tracker"},
      {worldFile(0, 1, className32("ARectTracker") + std::string(84, '\0')), "a screen tracker in a world array"},
      {worldFile(0, 1, className32("NoSuchClass") + rectRecord), "an unknown class"},
      {bytes.substr(0, bytes.size() - 10), "cut inside the last record"},
      {worldFile(0, 1, className32("ARPRectTracker") + rectRecord.substr(0, 90)), "cut inside the first record"},
      {bytes.substr(0, 6), "cut inside the head"},
      {worldFile(0, 1, hugePolygon), "a vertex count of 2^30"},
      {worldFile(0, 100000, className32("ARPRectTracker") + rectRecord), "more trackers than the file holds"},
      {worldFile(0, -1, ""), "a negative count"},
  };
  for (const auto& c : cases) {
    // A fresh array for each case keeps damage done by one file from showing up in the next.
    WorldSet set;
    // A mode set before loading lets the last check notice a refused file that still resets it.
    set.array.mode = TRK_MODE_RECT;
    // Expecting exactly 0 matters, since loadBytes gives -1 when the file cannot be opened.
    EXPECT_EQ(loadBytes(set.array, c.file, dir), 0) << c.what;
    ASSERT_EQ(set.array.count(), 4) << c.what;
    EXPECT_STREQ(set.array(0)->GetRuntimeClass()->m_lpszClassName, "ARectTrackerInAxis") << c.what;
    EXPECT_EQ(set.array.current, 2) << c.what;
    EXPECT_EQ(set.array.mode, TRK_MODE_RECT) << c.what;
  }
}

TEST(TrackerArrayFile, AStoredCurrentIndexOutsideTheTrackersLoadsAsNone) {
  TempDir dir;
  ARPRectTracker one;
  const std::string rec = className32("ARPRectTracker") + storedBytes(one, dir, "one.bin");
  // With two trackers, 2 is the first index past the end, 7 is well beyond it and -5 lies below.
  // The file is still accepted; only the index is dropped.
  for (int stored : {7, 2, -5}) {
    ARPTrackerArray a;
    ASSERT_EQ(loadBytes(a, worldFile(stored, 2, rec + rec), dir), 1);
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a.current, -1) << stored;
    EXPECT_EQ(a.GetCurItem(), nullptr);
  }
  ARPTrackerArray a;
  // The setter follows the same rule: the array is empty, so 3 becomes -1.
  a.SetCurItemNo(3);
  EXPECT_EQ(a.current, -1);
}

TEST(TrackerArrayFile, AScreenArrayRefusesWorldTrackers) {
  TempDir dir;
  ARPRectTracker world;
  std::string file;
  // Builds the 84-byte head of a screen array: the current index, 76 zero bytes and the count at
  // offset 80. The head is valid, so the refusal has to come from the tracker's class.
  putValue<int32_t>(file, 0);
  file += std::string(80 - 4, '\0');  // directions, range, plot, direction again
  putValue<int32_t>(file, 1);
  file += className32("ARPRectTracker") + storedBytes(world, dir, "w.bin");
  ATrackerArray a;
  CRect r(0, 0, 5, 5);
  a.Add(new ARectTracker(r, TRK_DEFAULT_STYLE), 1);
  EXPECT_EQ(loadBytes(a, file, dir), 0);
  EXPECT_EQ(a.count(), 1);
}

TEST(AreaFiles, PolygonListsRoundTripAndBadCountsAreRefused) {
  TempDir dir;
  CPoint tri[3] = {CPoint(0, 0), CPoint(4, 0), CPoint(0, 4)};
  // Both polygons live on the stack, so the list that gets their addresses must not delete them.
  APolyPoints a(tri, 3), empty;
  AAreaArray list;
  list.Add(&a);
  list.Add(&empty);
  const std::string bytes = storedBytes(list, dir);
  // Comes to 36 bytes: the list's count, then 4 + 3 * 8 for the triangle and a bare count of 0 for
  // the empty polygon.
  EXPECT_EQ(bytes.size(), 4u + (4 + 24) + 4);

  AAreaArray back;
  ASSERT_EQ(loadBytes(back, bytes, dir), 1);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back(0)->count(), 3);
  EXPECT_EQ((*back(0))(2), CPoint(0, 4));
  EXPECT_EQ(back(1)->count(), 0);
  // Load creates the polygons with new and the list does not delete them, so the test has to.
  for (int i = 0; i < back.count(); ++i) delete back(i);

  // One polygon that claims 2^30 points, with bytes for just two of them.
  std::string huge;
  putValue<int32_t>(huge, 1);
  putValue<int32_t>(huge, 1 << 30);
  huge += std::string(16, '\0');
  // Cutting 6 of the 36 bytes removes the empty polygon's count and the last 2 bytes of the
  // triangle. The third file promises five polygons and ends there; its length is passed
  // explicitly because a C string would stop at the first zero byte.
  for (const std::string& bad : {bytes.substr(0, bytes.size() - 6), huge, std::string("\x05\x00\x00\x00", 4)}) {
    AAreaArray kept;
    kept.Add(&a);
    EXPECT_EQ(loadBytes(kept, bad, dir), 0);
    ASSERT_EQ(kept.count(), 1);
    // The same pointer must still be there, not an equal copy.
    EXPECT_EQ(kept(0), &a);
  }
  APolyPoints p(tri, 3);
  std::string negative;
  // A single polygon's file starts directly with its point count.
  putValue<int32_t>(negative, -2);
  EXPECT_EQ(loadBytes(p, negative, dir), 0);
  EXPECT_EQ(p.count(), 3);
}

}  // namespace

namespace {

// An ellipse's turn from any angle a stored array holds: whole turns drop out, and an angle beyond every
// integer still gives a finite turn and the outline of its remainder.
TEST(TrackerRecords, EllipseTurnTakesAnyAngle) {
  const CRect r(0, 0, 40, 20);
  const double quarter = M_PI / 2;
  // The first two are a quarter turn plus or minus whole turns; the last two are finite but far
  // too large to convert to an integer.
  for (double angle : {quarter + 2 * M_PI * 3, quarter - 2 * M_PI * 1e6, 3.1e306, -1e300}) {
    AArray<CPoint> got, want;
    ATrackerEllipse e(r, angle, &got);
    // The remainder, between -pi and pi, is taken from the rounded angle and not from quarter.
    // Digits lost in subtracting a million turns therefore affect both ellipses alike.
    const double rest = std::remainder(angle, 2 * M_PI);
    ATrackerEllipse f(r, rest, &want);
    EXPECT_GE(e.turn, -1800) << angle;
    EXPECT_LE(e.turn, 1800) << angle;
    EXPECT_EQ(e.turn, f.turn) << angle;
    // The outlines are compared only after both Draw calls, which write to the arrays given to the
    // constructors.
    e.Draw();
    f.Draw();
    ASSERT_EQ(got.count(), want.count());
    for (int k = 0; k < got.count(); ++k) EXPECT_EQ(got(k), want(k)) << angle << " " << k;
  }
}

}  // namespace

}  // namespace interaction_tracker_records_test
