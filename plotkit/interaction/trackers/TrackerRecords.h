// The file records of the trackers and tracker arrays, little-endian and packed, each read or written in one
// transfer; a short read is a failure.
#pragma once
#include <bit>
#include <cstdint>

#include <foundation/AFile.h>
#include <foundation/Geometry.h>
#include <platcore/geometry.h>
#include <zid/TMnMx.h>

static_assert(std::endian::native == std::endian::little, "tracker records are little-endian");

#pragma pack(push, 1)
// Common head of every tracker: style, handle size, the valid rectangle twice, the clip rectangle.
struct TrackerBaseRecord {
  uint32_t style;
  int32_t handleSize;
  RECT valid;
  RECT validAgain;
  RECT clip;
};
// Window-pixel shapes.
struct RectTrackerRecord {
  RECT rect;
  SIZE minSize;
  int32_t allowInvert;
};
struct RotateRectTrackerRecord {
  RECT rect;
  double angle;
  SIZE minSize;
  int32_t angleStep;
};
// World-coordinate shapes.
struct RPRectTrackerRecord {
  ARect<double> rect;
  SIZE minSize;
  int32_t allowInvert;
};
struct RPRotateRectTrackerRecord {
  ARect<double> rect;
  double angle;
  SIZE minSize;
  int32_t angleStep;
  int32_t noMinSize;
};
// Heads of the arrays: the window-pixel array with its plot, the world array.
struct TrackerArrayRecord {
  int32_t current;
  int32_t xDirection;
  int32_t yDirection;
  TMinMax range;
  RECT plot;
  int32_t xDirectionAgain;
  int32_t count;
};
struct RPTrackerArrayRecord {
  int32_t current;
  int32_t count;
};
#pragma pack(pop)

static_assert(sizeof(TrackerBaseRecord) == 56);
static_assert(sizeof(TrackerBaseRecord) + sizeof(RectTrackerRecord) == 84);
static_assert(sizeof(TrackerBaseRecord) + sizeof(RotateRectTrackerRecord) == 92);
static_assert(sizeof(TrackerBaseRecord) + sizeof(RPRectTrackerRecord) == 100);
static_assert(sizeof(TrackerBaseRecord) + sizeof(RPRotateRectTrackerRecord) == 112);
static_assert(sizeof(TrackerArrayRecord) == 84);
static_assert(sizeof(RPTrackerArrayRecord) == 8);
static_assert(sizeof(APoint<double>) == 16 && sizeof(POINT) == 8);

// Each tracker of an array is stored under its run-time class name in a zero-terminated field of this size.
constexpr int kTrackerClassNameSize = 32;

template <class T>
int ReadRecord(ABFile& f, T& r) {
  return f.ReadL(&r, (int64_t)sizeof(T)) ? 1 : 0;
}
template <class T>
int WriteRecord(ABFile& f, const T& r) {
  return f.WriteL(&r, (int64_t)sizeof(T)) ? 1 : 0;
}

// The head of a tracker of either family (t has style, handleSize, validRect and clipRect).
template <class T>
int ReadTrackerHead(ABFile& f, T& t) {
  TrackerBaseRecord r;
  if (!ReadRecord(f, r)) return 0;
  t.style = r.style;
  t.handleSize = r.handleSize;
  t.validRect = r.validAgain;
  t.clipRect = r.clip;
  return 1;
}
template <class T>
int WriteTrackerHead(ABFile& f, const T& t) {
  const TrackerBaseRecord r{t.style, t.handleSize, t.validRect, t.validRect, t.clipRect};
  return WriteRecord(f, r);
}

#include <platcore/CObject.h>
#include <platcore/CString.h>

// Writes the run-time class name of o into its 32-byte field; names of 32 characters or more are refused.
int WriteTrackerClassName(ABFile& f, const CObject& o);
// Reads a 32-byte class name field; the name ends at its first zero (or at the field's end).
int ReadTrackerClassName(ABFile& f, CString& name);

// An object of the named class when that class derives from Base, loaded from f; null when the class is
// unknown, of another kind, or its record cannot be read.
template <class Base>
Base* CreateTrackerByName(const CString& name, ABFile& f) {
  CRuntimeClass* rc = CRuntimeClass::FromName(name);
  if (!rc || !rc->IsDerivedFrom(RUNTIME_CLASS(Base))) return nullptr;
  CObject* o = rc->CreateObject();
  if (!o) return nullptr;
  Base* t = static_cast<Base*>(o);
  if (!t->Load(f)) {
    delete t;
    return nullptr;
  }
  return t;
}
